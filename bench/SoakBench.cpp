// Soak: sign-in and delete-all cycles in one program, as one person would repeat them, against the
// service in its own process, watching this process's heap (what the allocator has handed out and
// not had back) and its resident memory. One cycle first fills what is filled once (fonts, the
// transport, the TLS session); the growth counted is that over the cycles after it.
#include "Benchmarks.h"

#include "ListBox.h"
#include "MessageBoxRecorder.h"
#include "RequestSettings.h"
#include "WindowDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace bench {
namespace {

void cycle(Program &program, ServiceProcess &service, testing_support::MessageBoxRecorder &boxes,
           int messages) {
    service.fill(messages);
    window_driver::signIn(program);
    if (!program.form2().isLoaded() || program.form2().get().DM_List().ListCount() != messages)
        throw std::runtime_error("a sign-in did not list the messages");
    Form2 &form2 = program.form2().get();
    window_driver::click(form2, "Command1");
    boxes.answerNext(platform::vbYes);
    window_driver::click(form2, "Command4");
    if (service.stats().messages != 0)
        throw std::runtime_error("a deletion left messages behind");
    settleWindows();
    // What the recorder keeps of each cycle is the benchmark's, not the program's.
    boxes.clear();
}

void soak(benchmark::State &state, const Context &context) {
    const platform::RequestSettingsScope scope;
    platform::requestSettings().extraCaFile = Certificate::loopback().certFile();
    Results &r = results();
    const auto start = std::chrono::steady_clock::now();
    try {
        ServiceProcess service(context, 0);
        testing_support::MessageBoxRecorder boxes;
        Program program(service.root());
        program.start();
        for (auto _ : state) {
            cycle(program, service, boxes, context.soakMessages);
            r.values["soak.start_heap_kB"] = heapKilobytes();
            r.values["soak.start_MB"] = residentMegabytes();
            for (int i = 1; i <= context.soakCycles; ++i) {
                cycle(program, service, boxes, context.soakMessages);
                if (i == 100) {
                    r.values["soak.after100_heap_kB"] = heapKilobytes();
                    r.values["soak.after100_MB"] = residentMegabytes();
                }
            }
            r.values["soak.end_heap_kB"] = heapKilobytes();
            r.values["soak.end_MB"] = residentMegabytes();
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    } catch (const std::exception &error) {
        r.failures.push_back(std::string("soak: ") + error.what());
        state.SkipWithError(error.what());
        return;
    }
    r.values["soak.cycles"] = context.soakCycles;
    r.values["soak.messages"] = context.soakMessages;
    r.values["soak.seconds"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["heap_growth_kB"] =
        r.values["soak.end_heap_kB"] - r.values["soak.start_heap_kB"];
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
