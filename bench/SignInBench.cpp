// Signing in with a full page: from the response to the filled list (the authentication check, the
// list reader and 200 rows) against a bare libxml2 parse of the same bytes; and the whole sign-in
// click against its request alone.
#include "Benchmarks.h"

#include "ListBox.h"
#include "MessageBoxRecorder.h"
#include "Module1.h"
#include "WindowDriver.h"
#include "XmlHttpRequest.h"

#include <QWidget>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

using testing_support::LocalService;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A service with a full received page, and that page's response exactly as the program reads it.
struct FullPage {
    LocalService service;
    QString response;

    FullPage() {
        service.setReceived(testing_support::numberedMessages(200));
        platform::requestSettings() = platform::RequestSettings();
        response = get();
        results().values["sign-in.page_kB"] = double(response.toUtf8().size()) / 1000;
    }

    QString get() const {
        platform::XmlHttpRequest request;
        request.open(QStringLiteral("GET"),
                     window_driver::root(service) +
                         QStringLiteral("/direct_messages.xml?count=200"),
                     false, QStringLiteral("alice"), QStringLiteral("wonderland"));
        request.send();
        if (request.status() != 200)
            throw std::runtime_error("the list request failed");
        return request.responseText();
    }
};

FullPage &fullPage() {
    static FullPage page;
    return page;
}

void finish(benchmark::State &state, const std::vector<double> &samples, const std::string &key) {
    results().values[key] = median(samples);
    state.counters["median_ms"] = median(samples);
}

void checkAndRead(benchmark::State &state) {
    const QString &response = fullPage().response;
    testing_support::MessageBoxRecorder boxes;
    Program program(window_driver::root(fullPage().service));
    program.start();
    Form1 &form1 = program.form1();
    // The list window loads once; each run starts from its empty list.
    Form2 &form2 = program.form2().get();
    std::vector<double> samples;
    for (auto _ : state) {
        form2.DM_List().clear();
        const auto start = Clock::now();
        const bool accepted = form1.CheckAuthenticationStatus(response);
        form1.ReadXMLFile(response);
        const double ms = millisecondsSince(start);
        if (!accepted || form2.DM_List().ListCount() != 200) {
            state.SkipWithError("the page was not read");
            return;
        }
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    finish(state, samples, "sign-in.check_reader_rows_ms");
}

void bareParse(benchmark::State &state) {
    const QByteArray bytes = fullPage().response.toUtf8();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        xmlDocPtr document =
            xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
        const double ms = millisecondsSince(start);
        if (document == nullptr) {
            state.SkipWithError("libxml2 did not parse the page");
            return;
        }
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    finish(state, samples, "sign-in.bare_parse_ms");
}

// The whole "Authenticate" click to the filled list window, and the list request on its own.
void click(benchmark::State &state) {
    testing_support::MessageBoxRecorder boxes;
    Program program(window_driver::root(fullPage().service));
    program.start();
    std::vector<double> samples;
    for (auto _ : state) {
        window_driver::type(program.form1(), "username", QStringLiteral("alice"));
        window_driver::type(program.form1(), "password", QStringLiteral("wonderland"));
        const auto start = Clock::now();
        window_driver::click(program.form1(), "login_to_twitter");
        const double ms = millisecondsSince(start);
        if (!program.form2().isLoaded() || program.form2().get().DM_List().ListCount() != 200) {
            state.SkipWithError("the sign-in did not list the page");
            return;
        }
        program.form2().get().Unload();
        settleWindows();
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    finish(state, samples, "sign-in.click_ms");
}

void requestAlone(benchmark::State &state) {
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(fullPage().get());
        const double ms = millisecondsSince(start);
        state.SetIterationTime(ms / 1000);
        samples.push_back(ms);
    }
    finish(state, samples, "sign-in.request_ms");
}

} // namespace

void registerSignInBenchmarks(const Context &) {
    for (const auto &[name, function] :
         {std::pair{"sign-in/check+reader+200-rows", &checkAndRead},
          std::pair{"sign-in/bare-libxml2-parse", &bareParse},
          std::pair{"sign-in/click-to-list/d:0", &click},
          std::pair{"sign-in/list-request-alone/d:0", &requestAlone}})
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->MinTime(0.5)
            ->Unit(benchmark::kMillisecond);
}

} // namespace bench
