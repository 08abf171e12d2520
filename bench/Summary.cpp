#include "Benchmarks.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <string>

namespace bench {
namespace {

std::optional<double> value(const std::string &key) {
    const auto found = results().values.find(key);
    if (found == results().values.end())
        return std::nullopt;
    return found->second;
}

const DeletionFigures *deletion(bool https, int delayMs, const std::string &variant,
                                int rows = 200) {
    const auto found = results().deletions.find(deletionKey(https, delayMs, variant, rows));
    return found == results().deletions.end() ? nullptr : &found->second;
}

void heading(const char *text) {
    std::printf("\n== %s ==\n", text);
}

// One line per target: what it asks, what was measured, and whether it holds.
void target(const char *what, std::optional<double> measured, bool holds, const char *format,
            const std::string &note = {}) {
    if (!measured) {
        std::printf("  [ -- ] %-56s not measured\n", what);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, format, *measured);
    std::printf("  [%s] %-56s %-10s%s\n", holds ? " ok " : "MISS", what, text, note.c_str());
}

void printDeletions() {
    heading("Bulk deletion of 200 checked rows through the list window (floor: 200 x d)");
    std::printf("  %-6s %4s  %-10s %9s %8s %10s %10s %10s %6s %5s %7s\n", "scheme", "d ms",
                "variant", "wall ms", "x floor", "x service", "wall", "client CPU", "conns", "full",
                "resumed");
    std::printf("  %-6s %4s  %-10s %9s %8s %10s %10s %10s %6s %5s %7s\n", "", "", "", "", "(200 d)",
                "time", "us/req", "us/req", "", "TLS", "TLS");
    for (const bool https : {false, true}) {
        for (const int delay : {0, 5}) {
            for (const char *variant :
                 {"program", "requests", "no-reuse", "curl-1-proc", "curl-loop"}) {
                const DeletionFigures *f = deletion(https, delay, variant);
                if (!f)
                    continue;
                char floor[16] = "-";
                if (delay > 0)
                    std::snprintf(floor, sizeof floor, "%.3f", f->wallMs / (200.0 * delay));
                char cpu[16] = "-";
                if (std::string(variant).rfind("curl", 0) != 0)
                    std::snprintf(cpu, sizeof cpu, "%.0f", f->cpuUsPerRequest);
                std::printf("  %-6s %4d  %-10s %9.1f %8s %10.3f %10.0f %10s %6.0f %5.0f %7.0f\n",
                            https ? "https" : "http", delay, variant, f->wallMs, floor,
                            f->wallMs / f->serviceMs, f->wallMs * 1000 / 200, cpu,
                            f->connectionsOpened, f->fullHandshakes, f->resumedHandshakes);
            }
        }
    }
    std::printf("  x service time: wall against the service's own measured time answering the 200\n"
                "  requests. Client CPU: the GUI thread's CPU time per request. Connections and\n"
                "  handshakes count the whole session, sign-in and deletion.\n");

    heading("Deletion time against checked rows (https, d = 5 ms)");
    std::printf("  %5s %10s %12s %10s\n", "rows", "reuse ms", "no reuse ms", "floor ms");
    for (const int rows : {1, 10, 50, 100, 200}) {
        const DeletionFigures *on = deletion(true, 5, "program", rows);
        const DeletionFigures *off = deletion(true, 5, "no-reuse", rows);
        if (on && off)
            std::printf("  %5d %10.1f %12.1f %10.1f\n", rows, on->wallMs, off->wallMs, rows * 5.0);
    }
}

void printSignIn() {
    heading("Signing in with a full page of 200 messages");
    if (const auto kB = value("sign-in.page_kB"))
        std::printf("  page size                                  %8.1f kB\n", *kB);
    const auto program = value("sign-in.check_reader_rows_ms");
    const auto bare = value("sign-in.bare_parse_ms");
    if (program)
        std::printf("  check + reader + 200 rows                  %8.3f ms\n", *program);
    if (bare)
        std::printf("  bare libxml2 parse of the same bytes       %8.3f ms\n", *bare);
    if (program && bare)
        std::printf("  ratio                                      %8.2f x\n", *program / *bare);
    const auto click = value("sign-in.click_ms");
    const auto request = value("sign-in.request_ms");
    if (click)
        std::printf("  Authenticate click to filled list, d = 0   %8.3f ms\n", *click);
    if (request)
        std::printf("  its list request alone                     %8.3f ms\n", *request);
    if (click && request)
        std::printf("  the program's time beyond the request      %8.3f ms\n", *click - *request);
}

void printStartUp() {
    heading("Start-up to the first window shown (offscreen), medians of 21 launches");
    std::printf("  Peak RSS: the process's VmHWM when its window is shown.\n");
    const auto q = value("start-up.quillory_ms");
    const auto m = value("start-up.minimal_ms");
    const auto l = value("start-up.minimal_label_ms");
    if (!q || !m || !l)
        return;
    const double qp = *value("start-up.quillory_peak_MB");
    const double mp = *value("start-up.minimal_peak_MB");
    const double lp = *value("start-up.minimal_label_peak_MB");
    std::printf("  %-34s %9s %6s %12s %6s\n", "", "shown ms", "ratio", "peak RSS MB", "ratio");
    std::printf("  %-34s %9.1f %6.2f %12.1f %6.2f\n", "quillory", *q, *q / *m, qp, qp / mp);
    std::printf("  %-34s %9.1f %6.2f %12.1f %6.2f\n", "minimal Qt Widgets, empty window", *m, 1.0,
                mp, 1.0);
    std::printf("  %-34s %9.1f %6.2f %12.1f %6.2f\n", "minimal Qt Widgets, one label", *l, *l / *m,
                lp, lp / mp);
}

void printSoak() {
    heading("Soak: sign-in and delete-all cycles in one process (https, d = 0)");
    const auto cycles = value("soak.cycles");
    if (!cycles)
        return;
    std::printf("  %.0f cycles of %.0f messages in %.1f s\n", *cycles, *value("soak.messages"),
                *value("soak.seconds"));
    std::printf("  resident memory: %.1f MB before, %.1f MB after 100 cycles, %.1f MB at the end\n",
                *value("soak.start_MB"), *value("soak.after100_MB"), *value("soak.end_MB"));
    std::printf("  growth after the first 100 cycles: %+.2f MB\n",
                *value("soak.end_MB") - *value("soak.after100_MB"));
}

void printTargets() {
    heading("Targets");
    const DeletionFigures *https5 = deletion(true, 5, "program");
    const DeletionFigures *curl5 = deletion(true, 5, "curl-loop");
    std::optional<double> floorRatio, fullTls, connections, curlRatio;
    if (https5) {
        floorRatio = https5->wallMs / 1000.0;
        fullTls = https5->fullHandshakes;
        connections = https5->connectionsOpened;
    }
    if (https5 && curl5)
        curlRatio = curl5->wallMs / https5->wallMs;
    std::string serviceNote;
    if (https5) {
        char text[64];
        std::snprintf(text, sizeof text, " (%.3f x the service's measured time)",
                      https5->wallMs / https5->serviceMs);
        serviceNote = text;
    }
    target("https d=5 deletion within 1.05 x its floor (200 x d)", floorRatio,
           floorRatio && *floorRatio <= 1.05, "%.3f x", serviceNote);
    target("https d=5 session on one connection", connections, connections && *connections == 1,
           "%.0f");
    target("https d=5 session with one full TLS handshake", fullTls, fullTls && *fullTls == 1,
           "%.0f");
    target("https d=5 at least 2.5 x faster than the curl loop", curlRatio,
           curlRatio && *curlRatio >= 2.5, "%.2f x");

    std::optional<double> signIn;
    if (value("sign-in.check_reader_rows_ms") && value("sign-in.bare_parse_ms"))
        signIn = *value("sign-in.check_reader_rows_ms") / *value("sign-in.bare_parse_ms");
    target("full-page sign-in within 3 x the bare parse", signIn, signIn && *signIn <= 3, "%.2f x");

    std::optional<double> startUp, peak;
    if (value("start-up.quillory_ms") && value("start-up.minimal_ms")) {
        startUp = *value("start-up.quillory_ms") / *value("start-up.minimal_ms");
        peak = *value("start-up.quillory_peak_MB") / *value("start-up.minimal_peak_MB");
    }
    target("start-up within 1.3 x the minimal Qt program", startUp, startUp && *startUp <= 1.3,
           "%.2f x");
    target("peak memory within 1.3 x the minimal Qt program", peak, peak && *peak <= 1.3, "%.2f x");

    std::optional<double> growth;
    if (value("soak.end_MB"))
        growth = *value("soak.end_MB") - *value("soak.after100_MB");
    target("soak: no growth beyond 1 MB after the first 100 cycles", growth,
           growth && *growth <= 1.0, "%+.2f MB");
}

void writeSweep(const Context &context) {
    if (context.outputDir.isEmpty())
        return;
    QDir().mkpath(context.outputDir);
    QFile file(QDir(context.outputDir).filePath(QStringLiteral("deletion-sweep.csv")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << "rows,reuse_ms,no_reuse_ms,floor_ms\n";
    for (const int rows : {1, 10, 50, 100, 200}) {
        const DeletionFigures *on = deletion(true, 5, "program", rows);
        const DeletionFigures *off = deletion(true, 5, "no-reuse", rows);
        if (on && off)
            out << rows << ',' << on->wallMs << ',' << off->wallMs << ',' << rows * 5 << '\n';
    }
}

} // namespace

void printSummary(const Context &context) {
    printDeletions();
    printSignIn();
    printStartUp();
    printSoak();
    printTargets();
    writeSweep(context);
    std::fflush(stdout);
}

} // namespace bench
