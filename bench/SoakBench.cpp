// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Soak: sign-in and delete-all cycles in one program, as one person would repeat them, against the
// service in its own process, watching the program's heap (what the allocator has handed out and
// not had back) and its resident memory. One cycle first fills what is filled once (fonts, the
// transport, the TLS session); the growth counted is that over the cycles after it.
//
// The cycles run in a fresh process of their own (this program again, with --soak-child), with
// the allocator's per-thread cache off: chunks held in that cache count as handed out, and as it
// fills up to its limit (some 240 kB a thread) it would read as growth where nothing grows.
#include "bench/Benchmarks.h"

#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/WindowDriver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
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
    std::map<std::string, double> figures;
    try {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                           QStringLiteral("glibc.malloc.tcache_count=0"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        for (auto _ : state) {
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--soak-child"),
                         QStringLiteral("--soak-cycles=%1").arg(context.soakCycles),
                         QStringLiteral("--soak-messages=%1").arg(context.soakMessages)});
            if (!child.waitForFinished(30 * 60 * 1000) ||
                child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                throw std::runtime_error("the soak's cycles did not complete");
            for (const QString &line : QString::fromUtf8(child.readAllStandardOutput())
                                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList words = line.split(QLatin1Char(' '));
                if (words.size() == 3 && words[0] == QStringLiteral("soak"))
                    figures[words[1].toStdString()] = words[2].toDouble();
            }
            if (figures.count("end_heap_kB") == 0)
                throw std::runtime_error("the soak's cycles sent no figures");
            state.SetIterationTime(figures["seconds"]);
        }
    } catch (const std::exception &error) {
        results().failures.push_back(std::string("soak: ") + error.what());
        state.SkipWithError(error.what());
        return;
    }
    for (const auto &[key, value] : figures)
        results().values["soak." + key] = value;
    state.counters["heap_growth_kB"] = figures["end_heap_kB"] - figures["start_heap_kB"];
}

} // namespace

int runSoakCycles(const Context &context) {
    std::map<std::string, double> figures;
    const auto mark = [&figures](const std::string &when) {
        figures[when + "_heap_kB"] = heapKilobytes();
        figures[when + "_MB"] = residentMegabytes();
    };
    try {
        const platform::RequestSettingsScope scope;
        platform::requestSettings().extraCaFile = loopbackCertificate().certFile().toStdString();
        ServiceProcess service(context, 0);
        testing_support::MessageBoxRecorder boxes;
        Program program(service.root());
        program.start();
        const auto start = std::chrono::steady_clock::now();
        cycle(program, service, boxes, context.soakMessages);
        mark("start");
        for (int i = 1; i <= context.soakCycles; ++i) {
            cycle(program, service, boxes, context.soakMessages);
            if (i == 10)
                mark("after10");
            if (i == 100)
                mark("after100");
        }
        mark("end");
        figures["seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "soak: %s\n", error.what());
        return 1;
    }
    figures["cycles"] = context.soakCycles;
    figures["messages"] = context.soakMessages;
    for (const auto &[key, value] : figures)
        std::printf("soak %s %.3f\n", key.c_str(), value);
    std::fflush(stdout);
    return 0;
}

void registerSoakBenchmark(const Context &context) {
    benchmark::RegisterBenchmark("soak/sign-in-and-delete-all-cycles",
                                 [context](benchmark::State &state) { soak(state, context); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

} // namespace bench
