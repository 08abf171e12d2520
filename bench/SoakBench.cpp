// Soak: sign-in and delete-all cycles in one process, as one person would repeat them, watching
// the process's resident memory after the first 100 cycles and at the end.
#include "Benchmarks.h"

#include "ListBox.h"
#include "MessageBoxRecorder.h"
#include "WindowDriver.h"
#include "XmlHttpRequest.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace bench {
namespace {

using testing_support::LocalService;

void cycle(Program &program, LocalService &service, testing_support::MessageBoxRecorder &boxes,
           int messages) {
    service.setReceived(testing_support::numberedMessages(messages));
    window_driver::signIn(program);
    if (!program.form2().isLoaded())
        throw std::runtime_error("a sign-in did not list the messages");
    Form2 &form2 = program.form2().get();
    window_driver::click(form2, "Command1");
    boxes.answerNext(platform::vbYes);
    window_driver::click(form2, "Command4");
    if (!service.received().empty())
        throw std::runtime_error("a deletion left messages behind");
    settleWindows();
    // What the service and the recorder keep of each cycle is theirs, not the program's.
    service.clearRequests();
    boxes.clear();
}

void soak(benchmark::State &state, const Context &context) {
    LocalService::Options options;
    options.certFile = Certificate::loopback().certFile().toStdString();
    options.keyFile = Certificate::loopback().keyFile().toStdString();
    LocalService service(options);
    platform::requestSettings() = platform::RequestSettings();
    platform::requestSettings().extraCaFile = Certificate::loopback().certFile();
    testing_support::MessageBoxRecorder boxes;
    Program program(window_driver::root(service));
    program.start();

    double before = 0, after100 = 0, atEnd = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
        for (auto _ : state) {
            before = residentMegabytes();
            for (int i = 1; i <= context.soakCycles; ++i) {
                cycle(program, service, boxes, context.soakMessages);
                if (i == 100)
                    after100 = residentMegabytes();
            }
            atEnd = residentMegabytes();
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    Results &r = results();
    r.values["soak.cycles"] = context.soakCycles;
    r.values["soak.messages"] = context.soakMessages;
    r.values["soak.start_MB"] = before;
    r.values["soak.after100_MB"] = after100;
    r.values["soak.end_MB"] = atEnd;
    r.values["soak.seconds"] = wall.count();
    state.counters["RSS_after_100_MB"] = after100;
    state.counters["RSS_end_MB"] = atEnd;
    platform::requestSettings() = platform::RequestSettings();
}

} // namespace

void registerSoakBenchmark(const Context &context) {
    benchmark::RegisterBenchmark("soak/sign-in-and-delete-all-cycles",
                                 [context](benchmark::State &state) { soak(state, context); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

} // namespace bench
