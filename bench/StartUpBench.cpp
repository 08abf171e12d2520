// Start-up: process start to the first window shown (offscreen), and the process's peak resident
// memory, for the program and for a minimal Qt Widgets program built alongside it.
#include "Benchmarks.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace bench {
namespace {

struct Launch {
    double shownMs = 0;
    double peakMegabytes = 0;
};

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

Launch launch(const QString &program, const char *argument = nullptr) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string path = program.toStdString();
    std::vector<char *> argv{const_cast<char *>(path.c_str()), const_cast<char *>(argument),
                             nullptr};

    pid_t child = 0;
    const long long start = monotonicNanoseconds();
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start " + path);
    }
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(path + " did not exit cleanly");
    long long shown = 0;
    long peak = 0;
    const auto at = output.find("shown ");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "shown %lld peak_kB %ld", &shown, &peak) != 2)
        throw std::runtime_error(path + " never showed its window");

    Launch result;
    result.shownMs = double(shown - start) / 1e6;
    result.peakMegabytes = double(peak) / 1024;
    return result;
}

// The programs in turns, so that whatever the machine does meanwhile weighs on all alike.
void startUp(benchmark::State &state, const Context &context) {
    struct Subject {
        QString program;
        const char *argument;
        const char *name;
        std::vector<double> shown, peak;
    };
    Subject subjects[] = {{context.launcher, nullptr, "quillory", {}, {}},
                          {context.minimalQt, nullptr, "minimal", {}, {}},
                          {context.minimalQt, "--label", "minimal_label", {}, {}}};
    try {
        for (const Subject &subject : subjects)
            launch(subject.program, subject.argument); // warms the page and font caches
        for (auto _ : state) {
            double total = 0;
            for (Subject &subject : subjects) {
                const Launch run = launch(subject.program, subject.argument);
                subject.shown.push_back(run.shownMs);
                subject.peak.push_back(run.peakMegabytes);
                total += run.shownMs;
            }
            state.SetIterationTime(total / 1000);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    for (const Subject &subject : subjects) {
        const std::string key = std::string("start-up.") + subject.name;
        results().values[key + "_ms"] = median(subject.shown);
        results().values[key + "_peak_MB"] = median(subject.peak);
        state.counters[std::string(subject.name) + "_ms"] = median(subject.shown);
        state.counters[std::string(subject.name) + "_MB"] = median(subject.peak);
    }
}

} // namespace

void registerStartUpBenchmarks(const Context &context) {
    benchmark::RegisterBenchmark("start-up/quillory-and-minimal-qt",
                                 [context](benchmark::State &state) { startUp(state, context); })
        ->Iterations(21)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
