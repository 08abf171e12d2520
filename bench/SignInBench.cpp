// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Signing in with a full page of 200 messages in the service's list format, each with its sender
// and recipient user objects. Warm, in this process: the authentication check and the list reader
// from the response to the filled list, against one expat parse of the same bytes with the
// document object's options and handlers that keep nothing; and the
// list fill alone. Cold, in a fresh process on the X display (tools/first_sign_in.cpp): Enter to
// the count box on the screen, and its OK to the list window on the screen.
#include "bench/Benchmarks.h"

#include "bench/Peers.h"
#include "bench/TrustStores.h"

#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"
#include "platform/net/XmlHttpRequest.h"
#include "platform/xml/ExpatParser.h"
#include "platform/xml/XmlDocument.h"
#include "service/Module1.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/WindowDriver.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPage = 200;
constexpr int kLongTextBytes = 100000;
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A service process with a full received page, and that page's response as it arrived.
struct FullPage {
    std::unique_ptr<ServiceProcess> service;
    std::string response;
    std::vector<QString> texts;

    explicit FullPage(const Context &context)
        : service(std::make_unique<ServiceProcess>(context, 0)) {
        service->fill(kPage);
        const platform::RequestSettingsScope scope;
        platform::requestSettings().extraCaFile = loopbackCertificate().certFile().toStdString();
        platform::XmlHttpRequest request;
        request.open(QStringLiteral("GET"),
                     service->root() + QStringLiteral("/direct_messages.xml?count=200"), false,
                     QStringLiteral("alice"), QStringLiteral("wonderland"));
        request.send();
        if (request.status() != 200)
            throw std::runtime_error("the list request failed");
        response = request.takeResponseBody();
        for (const std::int64_t id : filledIds(kPage))
            texts.push_back(QStringLiteral("Message %1").arg(id));
        results().values["sign-in.page_kB"] = double(response.size()) / 1000;
        results().values["sign-in.messages"] = kPage;
    }
};

std::unique_ptr<FullPage> &sharedPage() {
    static std::unique_ptr<FullPage> page;
    return page;
}

FullPage &fullPage(const Context &context) {
    if (!sharedPage())
        sharedPage() = std::make_unique<FullPage>(context);
    return *sharedPage();
}

void XMLCALL ignoreStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL ignoreEnd(void *, const XML_Char *) {}
void XMLCALL ignoreText(void *, const XML_Char *, int) {}

// The parser as the document object sets it up, with its limits and the same kinds of handler,
// each of which keeps nothing: what any reading of elements, attributes and text with these
// options pays, and so the floor of the program's. A parser with no handler at all would be
// lower, but it skips the attribute processing every reading of elements needs.
bool bareParse(const std::string &bytes) {
    const platform::expat::Parser parser = platform::expat::createParser();
    if (!parser)
        return false;
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_ALWAYS);
    XML_SetElementHandler(parser.get(), ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser.get(), ignoreText);
    return platform::expat::feed(parser.get(), std::string_view(bytes));
}

void failed(benchmark::State &state, const std::string &name, const std::string &why) {
    results().failures.push_back(name + ": " + why);
    state.SkipWithError(why.c_str());
}

// The check and the reader as the sign-in command runs them, on one answer as it arrived; the 200
// rows alone, appended to the empty list as the reader appends them; and one bare expat parse of
// the same bytes. The three take turns, so that the machine's load weighs on each alike.
void readingThePage(benchmark::State &state, const Context &context) {
    try {
        const std::string &bytes = fullPage(context).response;
        testing_support::MessageBoxRecorder boxes;
        Program program(fullPage(context).service->root());
        program.start();
        Form1 &form1 = program.form1();
        // The list window loads once; each run starts from its empty list.
        Form2 &form2 = program.form2().get();
        std::vector<double> reader, fill, bare;
        std::vector<double> &ratios = results().ratios["sign-in.check_reader/bare"];
        ratios.clear();
        for (auto _ : state) {
            form2.DM_List().clear();
            // A body of its own each turn, as each sign-in has: nothing learnt of the last one.
            const platform::ResponseBody response = platform::ResponseBody::fromBytes(bytes);
            auto start = Clock::now();
            bool accepted = false;
            {
                const platform::XmlParseReuse oneParse;
                accepted = form1.CheckAuthenticationStatus(response);
                form1.ReadXMLFile(response);
            }
            reader.push_back(millisecondsSince(start));
            if (!accepted || form2.DM_List().ListCount() != kPage)
                throw std::runtime_error("the page was not read");

            form2.DM_List().clear();
            start = Clock::now();
            for (const QString &text : fullPage(context).texts)
                form2.AddItem(text);
            fill.push_back(millisecondsSince(start));
            if (form2.DM_List().ListCount() != kPage)
                throw std::runtime_error("the rows were not appended");

            start = Clock::now();
            const bool parsed = bareParse(bytes);
            bare.push_back(millisecondsSince(start));
            if (!parsed)
                throw std::runtime_error("expat did not parse the page");
            ratios.push_back(reader.back() / bare.back());
            state.SetIterationTime((reader.back() + fill.back() + bare.back()) / 1000);
        }
        results().values["sign-in.check_reader_ms"] = median(reader);
        results().values["sign-in.fill_ms"] = median(fill);
        results().values["sign-in.bare_parse_ms"] = median(bare);
        results().values["sign-in.turns"] = double(reader.size());
        state.counters["check_reader_ms"] = median(reader);
        state.counters["fill_ms"] = median(fill);
        state.counters["bare_parse_ms"] = median(bare);
    } catch (const std::exception &error) {
        failed(state, "reading the page", error.what());
    }
}

// The list request alone, warm, through the program's request object and through one libcurl
// easy handle, in turns: what the program's transport adds to a full page's transfer.
void listRequest(benchmark::State &state, const Context &context) {
    try {
        ServiceProcess &service = *fullPage(context).service;
        PeerTarget target;
        target.root = service.root().toStdString();
        target.caFile = loopbackCertificate().certFile().toStdString();
        LibcurlSession libcurl(target);
        const platform::RequestSettingsScope scope;
        platform::requestSettings().extraCaFile = loopbackCertificate().certFile().toStdString();
        const QString url = service.root() + QStringLiteral("/direct_messages.xml?count=200");
        std::vector<double> program, peer;
        for (auto _ : state) {
            auto start = Clock::now();
            platform::XmlHttpRequest request;
            request.open(QStringLiteral("GET"), url, false, QStringLiteral("alice"),
                         QStringLiteral("wonderland"));
            request.send();
            // As the list request takes its answer: the bytes, undecoded.
            const std::size_t length = request.takeResponseBody().size();
            program.push_back(millisecondsSince(start));
            start = Clock::now();
            const long status = libcurl.perform("GET", "/direct_messages.xml?count=200");
            peer.push_back(millisecondsSince(start));
            if (request.status() != 200 || status != 200 || length == 0)
                throw std::runtime_error("the list request failed");
            state.SetIterationTime((program.back() + peer.back()) / 1000);
        }
        results().values["sign-in.request_program_ms"] = median(program);
        results().values["sign-in.request_libcurl_ms"] = median(peer);
        state.counters["program_ms"] = median(program);
        state.counters["libcurl_ms"] = median(peer);
    } catch (const std::exception &error) {
        failed(state, "list request", error.what());
    }
}

// The whole sign-in command, warm, in this process with its windows offscreen and the boxes
// answered by the recorder: from the click on "Authenticate" to the filled list window, and that
// click's list request at the service's connection.
void warmSignIn(benchmark::State &state, const Context &context) {
    try {
        ServiceProcess &service = *fullPage(context).service;
        const platform::RequestSettingsScope scope;
        platform::requestSettings().extraCaFile = loopbackCertificate().certFile().toStdString();
        testing_support::MessageBoxRecorder boxes;
        Program program(service.root());
        program.start();
        window_driver::signIn(program); // the connection, the TLS session, the windows' first use
        program.form2().get().Unload();
        settleWindows();
        std::vector<double> click, served;
        for (auto _ : state) {
            window_driver::type(program.form1(), "username", QStringLiteral("alice"));
            window_driver::type(program.form1(), "password", QStringLiteral("wonderland"));
            const ServiceStats before = service.stats();
            const auto start = Clock::now();
            window_driver::click(program.form1(), "login_to_twitter");
            click.push_back(millisecondsSince(start));
            served.push_back(service.stats().connectionMs - before.connectionMs);
            if (!program.form2().isLoaded() || program.form2().get().DM_List().ListCount() != kPage)
                throw std::runtime_error("the sign-in did not list the page");
            program.form2().get().Unload();
            settleWindows();
            state.SetIterationTime(click.back() / 1000);
        }
        results().values["sign-in.warm_click_ms"] = median(click);
        results().values["sign-in.warm_click_service_ms"] = median(served);
        state.counters["click_ms"] = median(click);
    } catch (const std::exception &error) {
        failed(state, "warm sign-in", error.what());
    }
}

// Starts a first sign-in tool under X with that trust, and returns the lines it printed and the
// service's time answering meanwhile.
QStringList launchSignIn(const Context &context, ServiceProcess &service,
                         const QStringList &command, double &serviceMs) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), context.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const ServiceStats before = service.stats();
    tool.start(command.front(), command.mid(1));
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        throw std::runtime_error("a first sign-in did not reach its list");
    serviceMs = service.stats().connectionMs - before.connectionMs;
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        throw std::runtime_error("a first sign-in printed nothing");
    return lines;
}

std::map<std::string, double> namedWords(const QString &line) {
    const QStringList words = line.trimmed().split(QLatin1Char(' '));
    std::map<std::string, double> named;
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        named[words[i].toStdString()] = words[i + 1].toDouble();
    return named;
}

// The plain peer's first sign-in (tools/plain_sign_in.cpp); with `hashedFolder` it trusts the
// hashed folder alone, as the program does, and reads no bundle file.
std::map<std::string, double> plainSignIn(const Context &context, ServiceProcess &service,
                                          Trust trust, bool hashedFolder = false) {
    double serviceMs = 0;
    QStringList arguments{service.root()};
    if (hashedFolder)
        arguments.prepend(QStringLiteral("--hashed-folder"));
    const QStringList lines = launchSignIn(
        context, service,
        underTrust(trust, context.tool("quillory-bench-plain-sign-in"), arguments), serviceMs);
    std::map<std::string, double> named = namedWords(lines.front());
    if (named.size() != 8 || named["rows"] != kPage)
        throw std::runtime_error("the plain sign-in did not list the page");
    std::map<std::string, double> figures;
    figures["enter_to_box_ms"] = (named["box"] - named["enter"]) / 1e6;
    figures["ok_to_list_ms"] = (named["list"] - named["ok"]) / 1e6;
    figures["total_ms"] = figures["enter_to_box_ms"] + figures["ok_to_list_ms"];
    figures["service_ms"] = serviceMs;
    figures["rss_frame_MB"] = named["rss_frame_kB"] / 1024;
    figures["rss_list_MB"] = named["rss_list_kB"] / 1024;
    return figures;
}

// The program's first sign-in and a second one in the same process (tools/first_sign_in.cpp).
std::map<std::string, double> firstSignIn(const Context &context, ServiceProcess &service,
                                          Trust trust) {
    double serviceMs = 0;
    const QStringList lines = launchSignIn(
        context, service,
        underTrust(trust, context.tool("quillory-bench-first-sign-in"), {service.root()}),
        serviceMs);
    // Where the resident memory went between the two moments, from the latest run.
    std::map<std::string, std::pair<double, double>> &mappings = results().firstSignInMappings;
    mappings.clear();
    std::map<std::string, double> moments;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList rss = lines[i].split(QLatin1Char(' '));
        if (rss.size() == 10 && rss[0] == QStringLiteral("moments")) {
            for (qsizetype w = 2; w + 1 < rss.size(); w += 2)
                moments[rss[w].toStdString() + rss[1].toStdString()] = rss[w + 1].toDouble();
        }
        if (rss.size() >= 4 && rss[0] == QStringLiteral("rss"))
            mappings[rss.mid(3).join(QLatin1Char(' ')).toStdString()] = {rss[1].toDouble(),
                                                                         rss[2].toDouble()};
    }
    std::map<std::string, double> named = namedWords(lines.front());
    if (named.size() != 14 || named["rows"] != kPage)
        throw std::runtime_error("the first sign-in did not list the page");
    std::map<std::string, double> figures;
    figures["enter_to_box_ms"] = (named["box"] - named["enter"]) / 1e6;
    figures["ok_to_list_ms"] = (named["list"] - named["ok"]) / 1e6;
    figures["total_ms"] = figures["enter_to_box_ms"] + figures["ok_to_list_ms"];
    figures["second_enter_to_box_ms"] = (named["box2"] - named["enter2"]) / 1e6;
    figures["second_ok_to_list_ms"] = (named["list2"] - named["ok2"]) / 1e6;
    // The stretches between the moments seen from outside (tools/first_sign_in.cpp), per sign-in.
    for (const char *run : {"0", "1"}) {
        const auto at = [&](const char *name) { return moments[std::string(name) + run]; };
        const std::string enter = run[0] == '0' ? "enter" : "enter2";
        const std::string ok = run[0] == '0' ? "ok" : "ok2";
        const std::string box = run[0] == '0' ? "box" : "box2";
        const std::string list = run[0] == '0' ? "list" : "list2";
        const std::string prefix = std::string("stretch") + run + ".";
        figures[prefix + "enter_to_caption_ms"] = (at("caption") - named[enter]) / 1e6;
        figures[prefix + "caption_to_load_ms"] = (at("load") - at("caption")) / 1e6;
        figures[prefix + "load_to_box_show_ms"] = (at("box_show") - at("load")) / 1e6;
        figures[prefix + "box_show_to_frame_ms"] = (named[box] - at("box_show")) / 1e6;
        figures[prefix + "ok_to_list_show_ms"] = (at("list_show") - named[ok]) / 1e6;
        figures[prefix + "list_show_to_frame_ms"] = (named[list] - at("list_show")) / 1e6;
    }
    // Both sign-ins' list requests, at the service's connections: half is one's.
    figures["service_ms"] = serviceMs / 2;
    figures["rss_frame_MB"] = named["rss_frame_kB"] / 1024;
    figures["rss_list_MB"] = named["rss_list_kB"] / 1024;
    figures["heap_frame_MB"] = named["heap_frame_kB"] / 1024;
    figures["heap_list_MB"] = named["heap_list_kB"] / 1024;
    return figures;
}

// Cold first sign-ins, each in a fresh process in a private mount namespace: the program with
// the system's store and with the single certificate, and the plain peer with each, and with the
// system store read as the program reads it (the hashed folder, no bundle), in an order that
// turns with each round; per round, the program's figures over the peer's with the same trust,
// over the peer's on its defaults, and over its own with the single certificate.
void coldFirstSignIn(benchmark::State &state, const Context &context) {
    std::map<std::string, std::vector<double>> runs;
    const std::vector<std::string> ratioKeys{
        "first-sign-in.system/peer", "first-sign-in.system/single", "first-sign-in.memory/peer",
        "first-sign-in.single/peer-single", "first-sign-in.system/peer-hashed"};
    for (const std::string &key : ratioKeys)
        results().ratios[key].clear();
    try {
        if (context.display.isEmpty())
            throw std::runtime_error("no X display (DISPLAY) for the first sign-in");
        ServiceProcess &service = *fullPage(context).service;
        // The floor is taken between the launches, so that it sees the machine's load as they do.
        testing_support::MessageBoxRecorder boxes;
        Program program(service.root());
        program.start();
        Form2 &form2 = program.form2().get();
        const std::string &bytes = fullPage(context).response;
        std::size_t round = 0;
        for (auto _ : state) {
            std::map<std::string, std::map<std::string, double>> launch;
            const std::vector<
                std::pair<std::string, std::function<std::map<std::string, double>()>>>
                subjects{
                    {"program.system",
                     [&] { return firstSignIn(context, service, Trust::System); }},
                    {"program.single",
                     [&] { return firstSignIn(context, service, Trust::Single); }},
                    {"peer.system", [&] { return plainSignIn(context, service, Trust::System); }},
                    {"peer.hashed",
                     [&] { return plainSignIn(context, service, Trust::System, true); }},
                    {"peer.single", [&] { return plainSignIn(context, service, Trust::Single); }}};
            for (std::size_t i = 0; i < subjects.size(); ++i) {
                const auto &[name, run] = subjects[(i + round) % subjects.size()];
                launch[name] = run();
            }
            for (const auto &[name, figures] : launch)
                for (const auto &[key, value] : figures)
                    runs[(name == "program.system" ? std::string() : name + ".") + key].push_back(
                        value);
            results().ratios[ratioKeys[0]].push_back(launch["program.system"]["total_ms"] /
                                                     launch["peer.system"]["total_ms"]);
            results().ratios[ratioKeys[1]].push_back(launch["program.system"]["total_ms"] /
                                                     launch["program.single"]["total_ms"]);
            results().ratios[ratioKeys[2]].push_back(launch["program.system"]["rss_list_MB"] /
                                                     launch["peer.system"]["rss_list_MB"]);
            results().ratios[ratioKeys[3]].push_back(launch["program.single"]["total_ms"] /
                                                     launch["peer.single"]["total_ms"]);
            results().ratios[ratioKeys[4]].push_back(launch["program.system"]["total_ms"] /
                                                     launch["peer.hashed"]["total_ms"]);
            state.SetIterationTime(launch["program.system"]["total_ms"] / 1000);
            ++round;
            // The first turn after a launch finds the caches cold: it is not counted.
            for (int turn = 0; turn < 6; ++turn) {
                const auto parsing = Clock::now();
                benchmark::DoNotOptimize(bareParse(bytes));
                const double parse = millisecondsSince(parsing);
                form2.DM_List().clear();
                const auto start = Clock::now();
                for (const QString &text : fullPage(context).texts)
                    form2.AddItem(text);
                if (turn > 0)
                    runs["floor_ms"].push_back(parse + millisecondsSince(start));
            }
        }
    } catch (const std::exception &error) {
        failed(state, "first sign-in", error.what());
        return;
    }
    for (const auto &[key, values] : runs)
        results().values["first-sign-in." + key] = median(values);
    results().values["first-sign-in.runs"] = double(runs["total_ms"].size());
    state.counters["total_ms"] = median(runs["total_ms"]);
}

// A page of 200 long messages against the full page of short ones: the program and the plain
// peer, each with the system's store, in turns. Gives the sign-in's time on the long page and the
// resident memory each adds per MB of list body.
void longPageSignIn(benchmark::State &state, const Context &context) {
    for (const char *key : {"long-page.program/peer"})
        results().ratios[key].clear();
    std::vector<double> programMs, peerMs, programMB, peerMB, shortProgramMB, shortPeerMB;
    double longBodyMB = 0;
    try {
        if (context.display.isEmpty())
            throw std::runtime_error("no X display (DISPLAY) for the first sign-in");
        ServiceProcess service(context, 0);
        service.fill(kPage, kLongTextBytes);
        {
            PeerTarget target;
            target.root = service.root().toStdString();
            target.caFile = loopbackCertificate().certFile().toStdString();
            LibcurlSession session(target);
            if (session.perform("GET", "/direct_messages.xml?count=200") != 200)
                throw std::runtime_error("the long page was not served");
            longBodyMB = double(session.body().size()) / 1e6;
        }
        ServiceProcess &shortPage = *fullPage(context).service;
        std::size_t round = 0;
        for (auto _ : state) {
            std::map<std::string, double> p, q;
            if (round % 2 == 0) {
                p = firstSignIn(context, service, Trust::System);
                q = plainSignIn(context, service, Trust::System);
            } else {
                q = plainSignIn(context, service, Trust::System);
                p = firstSignIn(context, service, Trust::System);
            }
            programMs.push_back(p["total_ms"]);
            peerMs.push_back(q["total_ms"]);
            programMB.push_back(p["rss_list_MB"]);
            peerMB.push_back(q["rss_list_MB"]);
            shortProgramMB.push_back(firstSignIn(context, shortPage, Trust::System)["rss_list_MB"]);
            shortPeerMB.push_back(plainSignIn(context, shortPage, Trust::System)["rss_list_MB"]);
            results().ratios["long-page.program/peer"].push_back(p["total_ms"] / q["total_ms"]);
            state.SetIterationTime(p["total_ms"] / 1000);
            ++round;
        }
    } catch (const std::exception &error) {
        failed(state, "long page sign-in", error.what());
        return;
    }
    const double bodyMB = longBodyMB - results().values["sign-in.page_kB"] / 1000;
    results().values["long-page.body_MB"] = longBodyMB;
    results().values["long-page.program_ms"] = median(programMs);
    results().values["long-page.peer_ms"] = median(peerMs);
    results().values["long-page.program_rss_MB"] = median(programMB);
    results().values["long-page.peer_rss_MB"] = median(peerMB);
    results().values["long-page.program_MB_per_MB"] =
        (median(programMB) - median(shortProgramMB)) / bodyMB;
    results().values["long-page.peer_MB_per_MB"] = (median(peerMB) - median(shortPeerMB)) / bodyMB;
    results().values["long-page.runs"] = double(programMs.size());
}

} // namespace

void releaseSignInPage() {
    sharedPage().reset();
}

void registerSignInBenchmarks(const Context &context) {
    using Function = void (*)(benchmark::State &, const Context &);
    for (const auto &[name, function] :
         {std::pair<const char *, Function>{"sign-in/check+reader,fill,bare-parse",
                                            &readingThePage},
          std::pair<const char *, Function>{"sign-in/list-request-program-and-libcurl",
                                            &listRequest},
          std::pair<const char *, Function>{"sign-in/click-to-list-warm-offscreen", &warmSignIn}})
        benchmark::RegisterBenchmark(
            name,
            [context, function = function](benchmark::State &state) { function(state, context); })
            ->UseManualTime()
            ->Iterations(61)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "sign-in/first-in-a-fresh-process-under-X",
        [context](benchmark::State &state) { coldFirstSignIn(state, context); })
        ->Iterations(15)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "sign-in/200-messages-of-100KB-in-a-fresh-process-under-X",
        [context](benchmark::State &state) { longPageSignIn(state, context); })
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
