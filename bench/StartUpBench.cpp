// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Start-up: the program as built, started under X, to its first frame on the display, and its
// peak resident memory then; against a plain Qt Widgets program showing the same form built from
// the login window's own layout file, and an empty window for scale. They start in turns.
#include "bench/Benchmarks.h"
#include "bench/FrameWatcher.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace bench {
namespace {

void startUp(benchmark::State &state, const Context &context) {
    struct Subject {
        std::string program;
        const char *name;
        std::vector<double> ms, peak;
    };
    std::vector<Subject> subjects{
        {context.program.toStdString(), "quillory", {}, {}},
        {context.tool("quillory-bench-same-widgets").toStdString(), "same_widgets", {}, {}},
        {context.tool("quillory-bench-empty-window").toStdString(), "empty_window", {}, {}}};
    try {
        if (context.display.isEmpty())
            throw std::runtime_error("no X display (DISPLAY) to start the programs on");
        FrameWatcher watcher(context.display.toStdString());
        results().ratios["start-up.frame"].clear();
        results().ratios["start-up.peak"].clear();
        for (const Subject &subject : subjects)
            watcher.launch({subject.program}); // warms the page and font caches
        std::size_t round = 0;
        for (auto _ : state) {
            double total = 0;
            for (std::size_t i = 0; i < subjects.size(); ++i) {
                Subject &subject = subjects[(i + round) % subjects.size()];
                const FirstFrame frame = watcher.launch({subject.program});
                subject.ms.push_back(frame.ms);
                subject.peak.push_back(frame.peakMegabytes);
                auto &mappings = results().startUpMappings[subject.name];
                mappings.clear();
                for (const auto &[name, kilobytes] : frame.residentByMapping)
                    mappings[name] = double(kilobytes);
                total += frame.ms;
            }
            state.SetIterationTime(total / 1000);
            ++round;
            // This round's pair, taken under the same load.
            results().ratios["start-up.frame"].push_back(subjects[0].ms.back() /
                                                         subjects[1].ms.back());
            results().ratios["start-up.peak"].push_back(subjects[0].peak.back() /
                                                        subjects[1].peak.back());
        }
    } catch (const std::exception &error) {
        results().failures.push_back(std::string("start-up: ") + error.what());
        state.SkipWithError(error.what());
        return;
    }
    for (const Subject &subject : subjects) {
        const std::string key = std::string("start-up.") + subject.name;
        results().values[key + "_ms"] = median(subject.ms);
        results().values[key + "_peak_MB"] = median(subject.peak);
        state.counters[std::string(subject.name) + "_ms"] = median(subject.ms);
        state.counters[std::string(subject.name) + "_MB"] = median(subject.peak);
    }
    results().values["start-up.launches"] = double(subjects.front().ms.size());
}

} // namespace

void registerStartUpBenchmarks(const Context &context) {
    benchmark::RegisterBenchmark("start-up/first-frame-under-X",
                                 [context](benchmark::State &state) { startUp(state, context); })
        ->Iterations(41)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
