// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Benchmarks.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {
namespace {

// Rows in a full page. It is the default size for deletion() and the divisor that turns a whole
// session's time into time per request, so it must match the size the deletion bench ran. The 200
// in printSignIn's wording is literal text and does not follow it.
constexpr int kPage = 200;
// The service's delay per request, in milliseconds, at which the deletion targets are held. With
// kPage it gives their floor: 200 x 5 ms = 1000 ms.
constexpr int kDelayMs = 5;

// Looks a figure up with find, so that asking for a missing one does not create it as zero. An
// empty result travels on into Target::measured and comes out as "not measured". Several printers
// test one key of a group and then dereference the others, so a bench must store the figures of
// such a group together.
std::optional<double> value(const std::string &key) {
    const auto found = results().values.find(key);
    if (found == results().values.end())
        return std::nullopt;
    return found->second;
}

// Points into the shared results, so nothing is copied and the pointer lasts as long as the entry
// does. Null means that this combination of delay, variant and rows has no figures, and each
// caller has to test for it.
const DeletionFigures *deletion(int delayMs, const std::string &variant, int rows = kPage) {
    const auto found = results().deletions.find(deletionKey(delayMs, variant, rows));
    return found == results().deletions.end() ? nullptr : &found->second;
}

// A missing operand, or a divisor of zero or less, gives no ratio. The target then reads "not
// measured" and fails the run, where an infinite or negative quotient could be judged against the
// limit as if it were a figure.
std::optional<double> ratio(std::optional<double> a, std::optional<double> b) {
    if (!a || !b || *b <= 0)
        return std::nullopt;
    return *a / *b;
}

// The format must hold exactly one conversion, for a double. It usually arrives through
// Target::format, where the compiler cannot check it against the argument. Text past 95 characters
// is cut off.
std::string formatted(const char *format, double number) {
    char text[96];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

void heading(const char *text) {
    std::printf("\n== %s ==\n", text);
}

// A guard is a figure already reached, held to its limit with a margin to spare: a regression
// past the limit fails the run. A goal is a figure not reached yet: it is printed with the gap
// still to go and fails nothing, so that an open goal never hides a regression of a reached
// figure. Which targets are goals is written here, not taken from the run: a goal becomes a guard
// once its figure holds, with a margin, run after run.
enum class Kind { Guard, Goal };

// One line of the final tables. The limit and the measured figure share a unit, since the same
// format prints both of them and the margin between them.
struct Target {
    Kind kind;
    std::string what;
    // Empty when the bench left no figure. That fails the run for either kind, so it must not be
    // replaced by a zero, which would pass any "at most" limit here.
    std::optional<double> measured;
    double limit;
    // True when the figure must not exceed the limit, false when it must not fall below it.
    // holds() and margin() both depend on it.
    bool atMost;
    // A printf format for one double with its unit, such as "%.3f x". It is stored as a string and
    // passed to formatted() for the measured figure, the limit and the margin.
    std::string format;
    // Shown at the end of the console line only; the Markdown tables leave it out. It starts with
    // its own space or punctuation, because nothing is put before it.
    std::string note;
};

// Filled by printTargets and printReadingTargets, then read by both table writers. Targets appear
// in the order they were added, within their kind. printSummary empties it first, so that a second
// summary does not repeat the first one's lines.
std::vector<Target> targets;
// Lines that set a figure in context, printed under the guards or the goals.
std::vector<std::string> guardContext;
std::vector<std::string> goalContext;

// The median of the ratios taken round by round, and the note that gives their interquartile
// range and count.
std::optional<double> perRound(const std::string &key, std::string &note) {
    // With no rounds recorded the note is left as the caller passed it, and the empty result marks
    // the target as not measured. The emptiness test also keeps quantile and median from being
    // asked about no values.
    const auto found = results().ratios.find(key);
    if (found == results().ratios.end() || found->second.empty())
        return std::nullopt;
    char text[96];
    std::snprintf(text, sizeof text, " IQR %.3f-%.3f over %zu rounds",
                  quantile(found->second, 0.25), quantile(found->second, 0.75),
                  found->second.size());
    // The range goes in front of what the note already holds, so a caller can put its own remark
    // there beforehand and have it follow. It also means that a note reused for another figure has
    // to be cleared first.
    note = text + note;
    return median(found->second);
}

// Adds a guard: outside its limit it counts as a failure in printTargetTable. Nothing is judged or
// printed at this point.
void target(const std::string &what, std::optional<double> measured, double limit, bool atMost,
            const char *format, const std::string &note = {}) {
    targets.push_back({Kind::Guard, what, measured, limit, atMost, format, note});
}

// For figures whose kind is set by a constant, such as kWaitTargets, so that they change from goal
// to guard together and in one place.
void targetOfKind(Kind kind, const std::string &what, std::optional<double> measured, double limit,
                  bool atMost, const char *format, const std::string &note = {}) {
    targets.push_back({kind, what, measured, limit, atMost, format, note});
}

// The two figures of a request's wait: goals while the wait ran the event loop between slices of
// libcurl's poll; guards since it sleeps on Qt's own dispatcher.
constexpr Kind kWaitTargets = Kind::Guard;

// Adds a goal: missing its limit only leaves it open, but having no figure at all still fails the
// run.
void goal(const std::string &what, std::optional<double> measured, double limit, bool atMost,
          const char *format, const std::string &note = {}) {
    targets.push_back({Kind::Goal, what, measured, limit, atMost, format, note});
}

// The label is padded to 70 characters, as in printTargetTable, so the figure lands in the
// "measured" column. The prefix takes 80 of the buffer's 96 bytes. The figure is appended to the
// string afterwards and so is not cut by the buffer.
void beside(std::vector<std::string> &lines, const std::string &what, const std::string &figure) {
    char text[96];
    std::snprintf(text, sizeof text, "  [ -- ] %-70s ", what.c_str());
    lines.push_back(text + figure);
}

void besideGoals(const std::string &what, const std::string &figure) {
    beside(goalContext, what, figure);
}

void besideGuards(const std::string &what, const std::string &figure) {
    beside(guardContext, what, figure);
}

// A figure exactly on its limit holds. One that was not measured does not, and the test for it
// comes first so that the dereference is never reached without a value.
bool holds(const Target &t) {
    return t.measured && (t.atMost ? *t.measured <= t.limit : *t.measured >= t.limit);
}

// How far inside its limit the figure is; negative when outside, the gap still to go.
double margin(const Target &t) {
    // The figure must have been measured: both table writers skip the others before they call
    // this. For an "at most" limit of 1.10, a measured 1.04 gives 0.06 and a measured 1.20 gives
    // -0.10.
    return t.atMost ? t.limit - *t.measured : *t.measured - t.limit;
}

// One line per target: what it asks, what was measured, the limit, and the margin a guard holds
// or the gap a goal has to go. A figure that could not be taken fails the run, a goal's too: the
// bench itself is broken then.
int printTargetTable(Kind kind) {
    // Counts what fails the run in this table: guards outside their limit, and targets of either
    // kind without a figure.
    int failed = 0;
    std::printf("  %-6s %-70s %-10s %-10s %s\n", "", "", "measured", "limit",
                kind == Kind::Guard ? "margin" : "gap");
    for (const Target &t : targets) {
        if (t.kind != kind)
            continue;
        // Must come before holds() and margin() are used for the line, since margin() dereferences
        // the figure.
        if (!t.measured) {
            ++failed;
            std::printf("  [ -- ] %-70s not measured\n", t.what.c_str());
            continue;
        }
        const bool ok = holds(t);
        if (kind == Kind::Guard && !ok)
            ++failed;
        // Each mark is four characters wide, the padding included, which keeps the columns after
        // it in line.
        const char *mark = kind == Kind::Guard ? (ok ? " ok " : "FAIL") : (ok ? "met " : "open");
        // A guard shows its margin with the sign, so a failed one reads negative. An open goal
        // shows the same distance with the sign turned: measured 1.30 against 1.20 has a margin of
        // -0.10 and prints a gap of 0.10. A goal that is met has no gap and shows a dash.
        const std::string spare = kind == Kind::Guard ? formatted(t.format.c_str(), margin(t))
                                  : ok                ? std::string("-")
                                                      : formatted(t.format.c_str(), -margin(t));
        std::printf("  [%s] %-70s %-10s %-10s %-10s%s\n", mark, t.what.c_str(),
                    formatted(t.format.c_str(), *t.measured).c_str(),
                    formatted(t.format.c_str(), t.limit).c_str(), spare.c_str(), t.note.c_str());
    }
    return failed;
}

// The same tables in Markdown, for the performance page when its figures are renewed on purpose.
void writeTargetTables(const Context &context) {
    // Without an output folder the tables are only printed. writeSweep follows the same rule.
    if (context.outputDir.isEmpty())
        return;
    QDir().mkpath(context.outputDir);
    QFile file(QDir(context.outputDir).filePath(QStringLiteral("targets.md")));
    // A file that cannot be opened is passed over without a message and does not change the count
    // of failures, which was settled in printTargets before this runs.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    // Guards and goals go into two tables of five columns each, in the same order as on the
    // console.
    for (const Kind kind : {Kind::Guard, Kind::Goal}) {
        out << (kind == Kind::Guard ? "| guard | measured | limit | margin | |\n"
                                    : "| goal | measured | target | gap | |\n")
            << "|---|---:|---:|---:|---|\n";
        for (const Target &t : targets) {
            if (t.kind != kind)
                continue;
            // Points into the target's own string, which stays valid here because the list is not
            // changed while it is walked.
            const char *format = t.format.c_str();
            out << "| " << QString::fromStdString(t.what) << " | ";
            if (!t.measured) {
                // The label and this text fill two cells, and the three empty ones complete the
                // row's five columns.
                out << "not measured | | | |\n";
                continue;
            }
            const bool ok = holds(t);
            const std::string spare = kind == Kind::Guard ? formatted(format, margin(t))
                                      : ok                ? std::string("-")
                                                          : formatted(format, -margin(t));
            out << QString::fromStdString(formatted(format, *t.measured)) << " | "
                << QString::fromStdString(formatted(format, t.limit)) << " | "
                << QString::fromStdString(spare) << " | "
                << (kind == Kind::Guard ? (ok ? "holds" : "**fails**") : (ok ? "met" : "open"))
                << " |\n";
        }
        // The blank line ends the Markdown table; without it the goals' header would be read as
        // another row of the guards.
        out << '\n';
    }
}

// Prints what the deletion bench left for each delay, size and variant, then the same figures per
// request. It judges nothing: the limits on these figures are set in printTargets.
void printDeletions() {
    heading("Bulk deletion through the list window, HTTPS, service in its own process");
    std::printf("  floor: rows x d; service: the service's time answering, at its connections\n");
    std::printf("  %4s %5s %-14s %9s %8s %9s %11s %10s %9s %6s %5s\n", "d ms", "rows", "variant",
                "wall ms", "floor ms", "x floor", "service ms", "x service", "CPU us/r", "conns",
                "TLS");
    for (const int delay : {0, kDelayMs}) {
        for (const int rows : {1, 10, 50, 100, kPage}) {
            for (const char *variant : {"program", "service-method", "request-object", "libcurl",
                                        "socket", "curl-command"}) {
                const DeletionFigures *f = deletion(delay, variant, rows);
                // Not every combination has to have been run. Those without figures leave no line,
                // and the others keep their order.
                if (!f)
                    continue;
                // The time the service's delays alone would take if the rows went one after
                // another: 50 rows at 5 ms make 250 ms. At d = 0 the floor is zero, so the ratio
                // column keeps its dash and no division is made.
                const double floorMs = double(rows) * delay;
                char floorRatio[16] = "-";
                if (floorMs > 0)
                    std::snprintf(floorRatio, sizeof floorRatio, "%.4f", f->wallMs / floorMs);
                // The command loop's work is in the processes it starts, not in this one.
                char cpu[16] = "-";
                // The conversion to std::string makes this a comparison of the text; two const
                // char pointers would be compared by address.
                if (std::string(variant) != "curl-command")
                    std::snprintf(cpu, sizeof cpu, "%.0f", f->cpuUsPerRequest);
                std::printf("  %4d %5d %-14s %9.1f %8.0f %9s %11.1f %10.4f %9s %6.0f %5.0f\n",
                            delay, rows, variant, f->wallMs, floorMs, floorRatio, f->serviceMs,
                            f->wallMs / f->serviceMs, cpu, f->connections, f->handshakes);
            }
        }
    }
    std::printf("  service-method: the program's delete method in a loop, no windows;\n"
                "  request-object: its request object alone, the answers not checked.\n"
                "  CPU: the client process's CPU time per deletion request. Connections and TLS\n"
                "  handshakes (full or resumed) count the whole session, the list request "
                "included.\n");
    // Only the full page is looked up here, the default of deletion(), so dividing by kPage is
    // right. A session with 1100 ms of service time gives 1100 x 1000 / 200 = 5500 us per request.
    for (const int delay : {0, kDelayMs}) {
        if (const DeletionFigures *p = deletion(delay, "program"))
            std::printf("  the service's time per request at d = %d: %.1f us at its connection, of "
                        "which %.1f us in its handler, the delay included\n",
                        delay, p->serviceMs * 1000 / kPage, p->handlerMs * 1000 / kPage);
    }
    for (const int delay : {0, kDelayMs}) {
        const DeletionFigures *p = deletion(delay, "program");
        // The curl command is left out of this comparison; printTargets gives its ratio to the
        // program as a line of context instead.
        for (const char *other : {"service-method", "request-object", "libcurl", "socket"}) {
            const DeletionFigures *o = deletion(delay, other);
            // A positive figure means the program took longer: 1040 ms against 1000 ms over 200
            // rows is +200.0 us per request. The sign is forced in the format so that the
            // direction shows.
            if (p && o)
                std::printf("  the program's time per request over %-14s at d = %d: %+7.1f us\n",
                            other, delay, (p->wallMs - o->wallMs) * 1000 / kPage);
        }
    }
}

// The mappings whose resident memory differs most between two moments or two programs.
void printLargestDifferences(const std::map<std::string, std::pair<double, double>> &mappings,
                             const char *first, const char *second, std::size_t count) {
    // The difference is the second less the first, and it is put first in the pair because it is
    // what the sort compares. The name leads back to both figures in the map.
    std::vector<std::pair<double, std::string>> differences;
    for (const auto &[name, kB] : mappings)
        differences.push_back({kB.second - kB.first, name});
    // Ordered by size without the sign, so a mapping that shrank by 500 kB comes before one that
    // grew by 300 kB.
    std::sort(differences.begin(), differences.end(),
              [](const auto &a, const auto &b) { return std::abs(a.first) > std::abs(b.first); });
    std::printf("    %-44s %9s %9s %9s\n", "resident kB by mapping (largest differences)", first,
                second, "diff");
    // Stops at the shorter of the list and the count asked for. The names came from the same map,
    // so the lookup with at() finds each of them.
    for (std::size_t i = 0; i < differences.size() && i < count; ++i) {
        const auto &kB = mappings.at(differences[i].second);
        std::printf("    %-44s %9.0f %9.0f %+9.0f\n", differences[i].second.c_str(), kB.first,
                    kB.second, differences[i].first);
    }
}

// Goes from the warm turns to the cold first sign-in. The warm lines appear one by one as their
// figures exist, while the cold part stands or falls with a single key.
void printSignIn() {
    heading("Signing in with a full page");
    if (const auto kB = value("sign-in.page_kB"))
        std::printf("  page: %.0f messages with their user objects, %.1f kB\n",
                    *value("sign-in.messages"), *kB);
    const auto reader = value("sign-in.check_reader_ms");
    const auto fill = value("sign-in.fill_ms");
    const auto bare = value("sign-in.bare_parse_ms");
    if (reader)
        std::printf("  warm, medians of %.0f turns:\n", *value("sign-in.turns"));
    if (reader)
        std::printf("  warm: check + reader, 200 rows appended       %8.3f ms\n", *reader);
    if (fill)
        std::printf("  warm: the 200 rows alone (list fill)          %8.3f ms\n", *fill);
    // Subtracting the list fill leaves the checking and reading. Both are medians taken
    // separately, so the result is a difference of medians, not the median of the differences.
    if (reader && fill)
        std::printf("  warm: check + reader without the rows         %8.3f ms\n", *reader - *fill);
    if (bare)
        std::printf("  warm: one parse of the same bytes, the program's options %7.3f ms\n", *bare);

    if (value("sign-in.request_program_ms") && value("sign-in.request_libcurl_ms"))
        std::printf("  warm: the list request alone, d = 0: the program's request object %.3f ms,"
                    " one libcurl easy handle %.3f ms\n",
                    *value("sign-in.request_program_ms"), *value("sign-in.request_libcurl_ms"));
    if (value("sign-in.warm_click_ms"))
        std::printf("  warm: the whole command, offscreen, boxes answered at once: click -> "
                    "filled list %.3f ms, of which the service %.3f ms\n",
                    *value("sign-in.warm_click_ms"), *value("sign-in.warm_click_service_ms"));
    // This key stands for the whole first sign-in: without it the function ends here. The lines
    // below dereference the other first-sign-in figures on the strength of it, so a bench that
    // stores this one has to store those as well.
    const auto toBox = value("first-sign-in.enter_to_box_ms");
    if (!toBox)
        return;
    std::printf("  cold, first sign-in in a fresh process under X, median of %.0f:\n",
                *value("first-sign-in.runs"));
    std::printf("    Enter -> count box on the screen            %8.3f ms\n", *toBox);
    std::printf("    count box OK -> list window on the screen   %8.3f ms\n",
                *value("first-sign-in.ok_to_list_ms"));
    std::printf("    both                                        %8.3f ms\n",
                *value("first-sign-in.total_ms"));
    std::printf("    the service's own time answering the list   %8.3f ms\n",
                *value("first-sign-in.service_ms"));
    std::printf("    (each in a private mount namespace whose /etc/ssl/certs holds the system's\n"
                "    certificates and the loopback one, hashed, with their bundle: the system\n"
                "    store; or the loopback certificate alone: the single certificate)\n");
    std::printf("    %-40s %11s %11s %11s %9s\n", "medians", "Enter->box", "OK->list", "both",
                "RSS list");
    // The prefix goes between "first-sign-in." and the figure's name. The program's own figures
    // have an empty one, so the first row reads first-sign-in.total_ms and the third reads
    // first-sign-in.peer.system.total_ms.
    for (const auto &[label, prefix] : std::vector<std::pair<const char *, std::string>>{
             {"program, system store", ""},
             {"program, single certificate", "program.single."},
             {"plain peer, system store", "peer.system."},
             {"plain peer, system store, hashed folder", "peer.hashed."},
             {"plain peer, single certificate", "peer.single."}}) {
        // Unlike most lookups here, a missing figure becomes 0, so a variant that was not run
        // shows a row of zeros. These rows are for reading only; the targets use the ratios taken
        // round by round.
        const auto at = [&](const char *key) {
            return value("first-sign-in." + prefix + key).value_or(0);
        };
        std::printf("    %-40s %8.3f ms %8.3f ms %8.3f ms %6.1f MB\n", label, at("enter_to_box_ms"),
                    at("ok_to_list_ms"), at("total_ms"), at("rss_list_MB"));
    }
    if (value("long-page.runs"))
        std::printf("    200 messages of 100 KB (%.1f MB body), system store, medians of %.0f: "
                    "the program %.1f ms and %.1f MB, the plain peer %.1f ms and %.1f MB;\n"
                    "    resident MB added per MB of body over the full page: the program %.2f, "
                    "the peer %.2f\n",
                    *value("long-page.body_MB"), *value("long-page.runs"),
                    *value("long-page.program_ms"), *value("long-page.program_rss_MB"),
                    *value("long-page.peer_ms"), *value("long-page.peer_rss_MB"),
                    *value("long-page.program_MB_per_MB"), *value("long-page.peer_MB_per_MB"));
    std::printf("    a second sign-in in the same process: Enter -> box %.3f ms, OK -> list %.3f "
                "ms\n",
                *value("first-sign-in.second_enter_to_box_ms"),
                *value("first-sign-in.second_ok_to_list_ms"));
    // The parse and the fill are the work that cannot be left out. printTargets uses this same sum
    // as the floor of the cold sign-in's goal.
    if (bare && fill)
        std::printf("    floor: one parse with the program's options + the list fill, from the "
                    "warm turns %.3f ms\n",
                    *bare + *fill);
    std::printf("    the same floor taken between the launches          %.3f ms\n",
                *value("first-sign-in.floor_ms"));
    std::printf("    %-44s %9s %9s\n", "where the time goes (medians)", "first", "second");
    // A null key marks the second half of a label too long for one line. It is printed without
    // figures, and it has to be caught before the key is appended to a string.
    for (const auto &[label, key] : std::vector<std::pair<const char *, const char *>>{
             {"Enter -> caption painted", "enter_to_caption_ms"},
             {"caption -> list window loads (request, check,", "caption_to_load_ms"},
             {"  parse, first ID)", nullptr},
             {"list window loads -> count box shows", "load_to_box_show_ms"},
             {"count box shows -> on the screen", "box_show_to_frame_ms"},
             {"OK -> list window shows (rows, hiding login)", "ok_to_list_show_ms"},
             {"list window shows -> on the screen", "list_show_to_frame_ms"}}) {
        if (key == nullptr) {
            std::printf("    %s\n", label);
            continue;
        }
        // stretch0 is the first sign-in of the process and stretch1 the second. A stretch missing
        // from either is left out, since the line exists to compare the two.
        const auto first = value(std::string("first-sign-in.stretch0.") + key);
        const auto second = value(std::string("first-sign-in.stretch1.") + key);
        if (first && second)
            std::printf("    %-44s %9.3f %9.3f\n", label, *first, *second);
    }
    std::printf("    resident memory %.1f MB at the first frame, %.1f MB with the list shown\n",
                *value("first-sign-in.rss_frame_MB"), *value("first-sign-in.rss_list_MB"));
    std::printf("    heap in use     %.1f MB at the first frame, %.1f MB with the list shown\n",
                *value("first-sign-in.heap_frame_MB"), *value("first-sign-in.heap_list_MB"));
    // Each pair holds the first frame and then the shown list, in the order of the two headings,
    // so a positive difference is memory added by signing in.
    if (!results().firstSignInMappings.empty())
        printLargestDifferences(results().firstSignInMappings, "frame", "list", 12);
}

// Each hostile answer read within 2 s, its peak within 10 x its size above resting memory, and
// no more than 20 MB of it kept once its document is gone.
void printReading() {
    heading("Reading hostile answers: check and list reader, each in a process of its own");
    std::printf("  %-28s %9s %9s %10s %9s %9s\n", "answer", "MB", "ms", "peak MB", "kept MB",
                "messages");
    for (const std::string &name : hostileAnswerNames()) {
        const std::string key = "reading." + name;
        const auto mb = value(key + ".MB");
        const auto ms = value(key + ".ms");
        const auto peak = value(key + ".peak_MB");
        const auto kept = value(key + ".kept_MB");
        const auto messages = value(key + ".messages");
        // An incomplete answer gets no row here, but it does not go unnoticed: printReadingTargets
        // adds its targets whether or not it was measured.
        if (!mb || !ms || !peak || !kept || !messages)
            continue;
        std::printf("  %-28s %9.2f %9.1f %10.1f %9.1f %9.0f\n", name.c_str(), *mb, *ms, *peak,
                    *kept, *messages);
    }
}

// Adds three guards for each hostile answer, by name and not by what was measured, so an answer
// whose bench did not finish fails the run as "not measured".
void printReadingTargets() {
    for (const std::string &name : hostileAnswerNames()) {
        const std::string key = "reading." + name;
        const auto mb = value(key + ".MB");
        target(name + ": read within 2 s", value(key + ".ms"), 2000, true, "%.1f ms");
        // The limit grows with the answer but does not go below 2 MB: an answer of 0.1 MB is
        // allowed 2 MB, one of 4.6 MB is allowed 46 MB. If the size is missing the limit is 0, so
        // a peak above that fails.
        const auto peak = value(key + ".peak_MB");
        // A small answer's parse costs what any parse costs: the parser's own tables, the first
        // pages of nodes.
        target(name + ": peak within 10 x its size, or 2 MB", peak,
               mb ? std::max(2.0, 10 * *mb) : 0, true, "%.1f MB");
        target(name + ": at most 20 MB kept", value(key + ".kept_MB"), 20, true, "%.1f MB");
    }
    // Names chosen to collide cost no more than as many ordinary ones.
    for (const char *kind : {"names", "prefixes"}) {
        // The key is put together from the kind, as in reading.names_colliding_4.6MB.ms, and has
        // to match the names the reading bench stores. Both answers of a pair have the same size,
        // so the ratio shows the cost of the collisions alone.
        const auto colliding = value(std::string("reading.") + kind + "_colliding_4.6MB.ms");
        const auto ordinary = value(std::string("reading.") + kind + "_ordinary_4.6MB.ms");
        target(std::string(kind) + " colliding / ordinary, 4.6 MB: within 2 x",
               colliding && ordinary ? std::optional<double>(*colliding / *ordinary) : std::nullopt,
               2, true, "%.2f x");
    }
}

void printStartUp() {
    heading("Start-up to the first frame on an X display (Xvfb), programs in turns");
    const auto q = value("start-up.quillory_ms");
    const auto s = value("start-up.same_widgets_ms");
    const auto e = value("start-up.empty_window_ms");
    // startUp stores its figures for the three programs together, and only after all rounds
    // succeeded. With the three times present, the peaks and the launch count dereferenced below
    // are there too.
    if (!q || !s || !e)
        return;
    std::printf("  medians of %.0f launches each (the targets: medians of the per-round ratios);\n"
                "  peak RSS: VmHWM at the first frame\n",
                *value("start-up.launches"));
    const double qp = *value("start-up.quillory_peak_MB");
    const double sp = *value("start-up.same_widgets_peak_MB");
    const double ep = *value("start-up.empty_window_peak_MB");
    std::printf("  %-40s %9s %6s %12s %6s\n", "", "frame ms", "ratio", "peak RSS MB", "ratio");
    // These are ratios of the medians, with the same-widgets program as 1. The guards in
    // printTargets use the median of the ratios within each round, so the two may differ slightly.
    std::printf("  %-40s %9.1f %6.3f %12.2f %6.3f\n", "quillory (the program as built)", *q,
                *q / *s, qp, qp / sp);
    std::printf("  %-40s %9.1f %6.3f %12.2f %6.3f\n", "plain Qt Widgets, the same form", *s, 1.0,
                sp, 1.0);
    std::printf("  %-40s %9.1f %6.3f %12.2f %6.3f\n", "plain Qt Widgets, an empty window", *e,
                *e / *s, ep, ep / sp);
    const auto &byProgram = results().startUpMappings;
    // Asked with count first because at() throws for a program that has no entry.
    if (byProgram.count("quillory") && byProgram.count("same_widgets")) {
        std::map<std::string, std::pair<double, double>> mappings;
        // The subscript creates a missing mapping with both figures at zero. One that only a
        // single program has therefore still counts: 300 kB found only in quillory shows as 0, 300
        // and +300.
        for (const auto &[name, kB] : byProgram.at("same_widgets"))
            mappings[name].first = kB;
        for (const auto &[name, kB] : byProgram.at("quillory"))
            mappings[name].second = kB;
        std::printf("  at the first frame of the last launch:\n");
        printLargestDifferences(mappings, "same form", "program", 10);
    }
}

void printSoak() {
    heading("Soak: sign-in and delete-all cycles, HTTPS, d = 0, service in its own process");
    // soak() copies its figures into the results only when its child process completed and sent
    // them. Without a cycle count there is nothing from the soak to print.
    const auto cycles = value("soak.cycles");
    if (!cycles)
        return;
    // The cycle count leaves out the one that warms up, but the seconds include it: runSoakCycles
    // starts its clock before that first cycle. Dividing one by the other does not give the exact
    // time of a cycle.
    std::printf("  %.0f cycles of %.0f messages after one to warm up, in %.1f s\n", *cycles,
                *value("soak.messages"), *value("soak.seconds"));
    std::printf("  (a process of its own, the allocator's per-thread cache off)\n");
    std::printf("  heap in use: %.1f kB before, %.1f kB after 10 cycles, %.1f kB after 100, "
                "%.1f kB at the end\n",
                *value("soak.start_heap_kB"), *value("soak.after10_heap_kB"),
                *value("soak.after100_heap_kB"), *value("soak.end_heap_kB"));
    std::printf("  resident:    %.2f MB before, %.2f MB after 10 cycles, %.2f MB after 100, "
                "%.2f MB at the end\n",
                *value("soak.start_MB"), *value("soak.after10_MB"), *value("soak.after100_MB"),
                *value("soak.end_MB"));
}

void printListScrolling() {
    heading("Scrolling a list of 200 messages of 150 KB, offscreen in this process");
    // The number of presses stands for the whole bench: when it is there, the medians and maxima
    // of the three keys are expected too.
    const auto presses = value("list-scroll.presses");
    if (!presses)
        return;
    std::printf("  %.0f presses of each key, in turns; from the key press to the list painted\n",
                *presses);
    std::printf("  %-10s %10s %10s\n", "key", "median ms", "max ms");
    for (const auto &[label, key] : std::vector<std::pair<const char *, std::string>>{
             {"End", "end"}, {"Page Up", "page_up"}, {"Home", "home"}})
        std::printf("  %-10s %10.2f %10.2f\n", label, *value("list-scroll." + key + "_ms"),
                    *value("list-scroll." + key + "_max_ms"));
}

void printWait() {
    heading("A request's wait: the program on X with its accessibility on, in its own process");
    // As with the other printers, one figure decides for the group. Without it only the heading is
    // printed, and the two wait targets report the figures as not measured.
    const auto rounds = value("wait.rounds");
    if (!rounds)
        return;
    std::printf("  %.0f rounds; a list row's name over the accessibility bus, from this process, "
                "medians of each round's 21:\n",
                *rounds);
    std::printf("    idle %8.3f ms, inside a held deletion %8.3f ms\n", *value("wait.name_idle_ms"),
                *value("wait.name_held_ms"));
    std::printf("  the event dispatcher's wake-ups inside a held deletion, nothing arriving: "
                "%.1f a second (median)\n",
                *value("wait.wakes_per_s"));
}

// Collects every target first and prints afterwards, since the guards and goals are added in mixed
// order but shown in two tables. The result is the number of failures, which printSummary hands on
// to its caller.
int printTargets() {
    const DeletionFigures *program = deletion(kDelayMs, "program");
    const DeletionFigures *libcurl = deletion(kDelayMs, "libcurl");
    const DeletionFigures *socket = deletion(kDelayMs, "socket");
    const DeletionFigures *command = deletion(kDelayMs, "curl-command");
    // Turns a null pointer into an empty figure, so that ratio() can deal with a variant that was
    // not run.
    const auto wall = [](const DeletionFigures *f) {
        return f ? std::optional<double>(f->wallMs) : std::nullopt;
    };
    // Stays empty when the program's deletion was not measured. Otherwise a wall time of 1040 ms
    // gives 1.0400 x the floor of 200 x 5 ms.
    std::string floorNote;
    if (program) {
        char text[96];
        std::snprintf(text, sizeof text, " (%.4f x the floor %d x %d ms)",
                      program->wallMs / (kPage * kDelayMs), kPage, kDelayMs);
        floorNote = text;
    }
    // Held to the median of the ratios within each round; the ratio of the medians beside it.
    const auto paired = [](const char *what, const char *peer, std::string &note) {
        // The key is formed by the same deletionKey as a single variant's, with the two names
        // joined by a slash in place of the variant: "program/libcurl" at 5 ms and a full page.
        return perRound(deletionKey(kDelayMs, std::string(what) + peer, kPage), note);
    };
    const auto medians = [&](const DeletionFigures *peer) {
        char text[64];
        const auto r = ratio(wall(program), wall(peer));
        // Shows 0.0000 when either wall time is missing. This is only a remark in the note and is
        // not held to a limit.
        std::snprintf(text, sizeof text, "; ratio of the medians %.4f", r ? *r : 0.0);
        return std::string(text);
    };
    // The note starts with the floor, and perRound puts the range in front of it. The line then
    // reads as the IQR, the number of rounds, and the multiple of the floor.
    std::string note = floorNote;
    auto measured = paired("program-at-service/", "libcurl", note);
    goal("deletion, https d=5, at the service: within 1.015 x the libcurl loop", measured, 1.015,
         true, "%.4f x", note);
    note = medians(libcurl);
    measured = paired("program/", "libcurl", note);
    // A line of context is left out when it has no figure. It is not a target, so its absence does
    // not count as a failure.
    if (measured)
        besideGoals("(context) deletion as the user sees it, over the libcurl loop",
                    formatted("%.4f x  ", *measured) + note);
    // Emptied before the next figure because perRound adds to what it finds; otherwise the remark
    // about the previous figure would trail behind this one. The same holds for the clears further
    // down.
    note.clear();
    measured = paired("program-cpu/", "libcurl", note);
    goal("deletion, https d=5: CPU per request within 1.5 x the libcurl loop's", measured, 1.5,
         true, "%.3f x", note);
    note = medians(socket);
    measured = paired("program/", "socket", note);
    goal("deletion, https d=5: within 1.03 x the hand-written socket client", measured, 1.03, true,
         "%.4f x", note);
    // A count is held to a limit like any other figure. It goes in as an optional so that a
    // session that was not run fails as not measured and does not pass with zero connections.
    target("deletion, https d=5: one connection for the session",
           program ? std::optional<double>(program->connections) : std::nullopt, 1, true, "%.0f");
    // Earlier sessions in this process leave a TLS session to resume: a handshake is one, full or
    // resumed.
    target("deletion, https d=5: at most one TLS handshake for the session",
           program ? std::optional<double>(program->handshakes) : std::nullopt, 1, true, "%.0f");
    if (command && program)
        besideGoals("(context) the curl command loop takes",
                    formatted("%.2f x", command->wallMs / program->wallMs));

    note.clear();
    measured = perRound("start-up.frame", note);
    target("start-up: within 1.10 x the same-widgets program", measured, 1.10, true, "%.3f x",
           note);
    note.clear();
    measured = perRound("start-up.peak", note);
    target("peak RSS at the first frame: within 1.05 x the same-widgets program", measured, 1.05,
           true, "%.3f x", note);

    note.clear();
    measured = perRound("sign-in.check_reader/bare", note);
    goal("check + reader (rows appended): within 1.2 x one parse, same options", measured, 1.2,
         true, "%.3f x", note);

    // Against the peer with the same trust: what the peer's reading of the bundle costs depends on
    // the machine's disk, not on either program.
    for (const auto &[key, what] : std::vector<std::pair<const char *, const char *>>{
             {"first-sign-in.single/peer-single", "cold first sign-in, single certificate"},
             {"first-sign-in.system/peer-hashed",
              "cold first sign-in, system store (hashed folder)"}}) {
        // One measurement serves twice, as a guard at 1.0 and as a goal at 0.7. A median of 0.80
        // holds the guard with a margin of 0.20 and leaves the goal open with a gap of 0.10.
        note.clear();
        measured = perRound(key, note);
        target(std::string(what) + ": within 1.0 x the plain peer", measured, 1.0, true, "%.3f x",
               note);
        goal(std::string(what) + ": within 0.7 x the plain peer", measured, 0.7, true, "%.3f x",
             note);
    }
    note.clear();
    measured = perRound("first-sign-in.system/peer", note);
    if (measured)
        besideGuards("(context) cold first sign-in, system store, over the peer on its bundle",
                     formatted("%.3f x  ", *measured) + note);
    note.clear();
    // Both sides are the program itself, so this guards what the larger certificate store adds to
    // a first sign-in, whatever the plain peer does.
    measured = perRound("first-sign-in.system/single", note);
    target("cold first sign-in: system store within 1.15 x the single certificate", measured, 1.15,
           true, "%.3f x", note);
    note.clear();
    measured = perRound("first-sign-in.memory/peer", note);
    target("memory with the list shown: within 1.0 x the plain peer", measured, 1.0, true, "%.3f x",
           note);
    target("memory per MB of list body: at most 4 MB", value("long-page.program_MB_per_MB"), 4,
           true, "%.2f MB",
           value("long-page.peer_MB_per_MB")
               ? formatted(" (the plain peer %.2f MB)", *value("long-page.peer_MB_per_MB"))
               : std::string());
    note.clear();
    measured = perRound("long-page.program/peer", note);
    target("sign-in of 200 messages of 100 KB: within 0.5 x the plain peer", measured, 0.5, true,
           "%.3f x", note);

    // Both stay empty unless their parts were measured, and ratio() then returns nothing, which
    // makes the goal "not measured".
    std::optional<double> cold, floor;
    // The service's own time is taken off because the client cannot shorten it. With 30 ms in
    // total, 2 ms of service, 8 ms of parse and 4 ms of fill, the figure is 28 / 12 = 2.33 against
    // the limit of 2.
    if (value("first-sign-in.total_ms"))
        cold = *value("first-sign-in.total_ms") - *value("first-sign-in.service_ms");
    // The stricter of the two floors: the warm turns', taken in a quiet process.
    if (value("sign-in.bare_parse_ms") && value("sign-in.fill_ms"))
        floor = *value("sign-in.bare_parse_ms") + *value("sign-in.fill_ms");
    goal("cold first sign-in, less the service's time: within 2 x (parse + fill)",
         ratio(cold, floor), 2.0, true, "%.3f x");
    goal("memory after the first sign-in: within 1.3 x that at the first frame",
         ratio(value("first-sign-in.rss_list_MB"), value("first-sign-in.rss_frame_MB")), 1.3, true,
         "%.3f x");

    // Measured from the mark set after the warm-up cycle, so that what is filled once is not taken
    // for growth. A heap that ended smaller gives a negative figure, which holds the limit.
    std::optional<double> growth;
    if (value("soak.end_heap_kB"))
        growth = *value("soak.end_heap_kB") - *value("soak.start_heap_kB");
    // The label names the number of cycles actually run, because 100 kB means little without it.
    // With no soak figures it reads "over the cycles" and the target is not measured.
    const std::string soakWhat =
        "soak: heap growth at most 100 kB over " +
        (value("soak.cycles") ? std::to_string(int(*value("soak.cycles"))) : std::string("the")) +
        " cycles";
    target(soakWhat, growth, 100, true, "%+.1f kB");

    note.clear();
    measured = perRound("wait.name_held/idle", note);
    targetOfKind(kWaitTargets, "a row's name over the bus inside a held request: within 1.5 x idle",
                 measured, 1.5, true, "%.2f x", note);
    targetOfKind(kWaitTargets,
                 "wake-ups inside a held request, nothing arriving: at most 5 a second",
                 value("wait.wakes_per_s"), 5, true, "%.1f /s");

    target("list of 200 rows of 150 KB: End, Page Up, Home each within 50 ms",
           value("list-scroll.slowest_key_ms"), 50, true, "%.2f ms", " (the slowest median)");
    // Has to come before the tables are printed, since it adds guards to the same list.
    printReadingTargets();

    heading("Guards: figures reached; one past its limit fails the run");
    int failed = printTargetTable(Kind::Guard);
    for (const std::string &line : guardContext)
        std::printf("%s\n", line.c_str());
    // A short soak could keep within the heap limit simply by having had no time to grow, so it
    // fails as a separate check. A soak that did not run at all is already counted through its
    // missing growth figure.
    if (value("soak.cycles") && *value("soak.cycles") < 1000) {
        ++failed;
        std::printf("  [FAIL] the soak ran fewer than 1,000 cycles\n");
    }
    // These are the benches that stopped with an exception. In spite of the mark each one counts
    // as a failure, and the targets it left without a figure are counted again on their own.
    for (const std::string &failure : results().failures) {
        ++failed;
        std::printf("  [SKIP] %s\n", failure.c_str());
    }
    heading("Goals: not reached yet; printed with the gap to go, they fail nothing");
    // Only goals without a figure add to the count here; open ones do not.
    failed += printTargetTable(Kind::Goal);
    for (const std::string &line : goalContext)
        std::printf("%s\n", line.c_str());
    // A goal that was not measured does not hold either, so it appears among the open ones as well
    // as in the failures.
    const auto open = std::count_if(targets.begin(), targets.end(), [](const Target &t) {
        return t.kind == Kind::Goal && !holds(t);
    });
    std::printf("\n%d guard%s failed or not measured; %ld goal%s open\n", failed,
                failed == 1 ? "" : "s", long(open), open == 1 ? "" : "s");
    return failed;
}

// Writes how the deletion's time grows with the number of rows, at the 5 ms delay only, in a form
// that can be plotted.
void writeSweep(const Context &context) {
    if (context.outputDir.isEmpty())
        return;
    QDir().mkpath(context.outputDir);
    QFile file(QDir(context.outputDir).filePath(QStringLiteral("deletion-sweep.csv")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << "rows,program_ms,libcurl_ms,socket_ms,service_ms,floor_ms\n";
    for (const int rows : {1, 10, 50, 100, kPage}) {
        const DeletionFigures *p = deletion(kDelayMs, "program", rows);
        const DeletionFigures *l = deletion(kDelayMs, "libcurl", rows);
        const DeletionFigures *s = deletion(kDelayMs, "socket", rows);
        // A row is written only when all three clients were measured at that size, so no column is
        // ever left blank. The last one is the floor: 50 rows give 250.
        if (p && l && s)
            out << rows << ',' << p->wallMs << ',' << l->wallMs << ',' << s->wallMs << ','
                << p->serviceMs << ',' << rows * kDelayMs << '\n';
    }
}

} // namespace

// The order matters: printTargets fills the list that writeTargetTables reads, so the file is
// written after it. The printers before it only read the results. The returned count is zero when
// every guard held, every target had a figure and no bench reported a failure.
int printSummary(const Context &context) {
    targets.clear();
    guardContext.clear();
    goalContext.clear();
    printDeletions();
    printSignIn();
    printReading();
    printStartUp();
    printSoak();
    printListScrolling();
    printWait();
    const int failed = printTargets();
    writeSweep(context);
    writeTargetTables(context);
    // Pushes out what is still in the output buffer, so the tables are complete even if the
    // process later ends without the usual closing of its streams.
    std::fflush(stdout);
    return failed;
}

} // namespace bench
