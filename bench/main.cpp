// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The benchmarks, run by scripts/bench.sh. Besides Google Benchmark's own flags it takes
// --out-dir=DIR (the sweep's CSV), --soak-cycles=N and --soak-messages=N (and --soak-child, with
// which it runs only the soak's cycles, for the soak benchmark). It exits with 1 when a guard
// fails (a figure already reached regressed past its limit) or a figure could not be taken, a
// figure left out by a filter included; a goal not reached yet fails nothing.
#include "bench/Benchmarks.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

bool takeOption(const char *argument, const char *name, QString &value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=')
        return false;
    value = QString::fromLocal8Bit(argument + length + 1);
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    bench::Context context;
    context.display = qEnvironmentVariable("DISPLAY");
    // The windows this process drives are never shown on the display: only the programs it
    // starts there are.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));

    const QDir here(QCoreApplication::applicationDirPath());
    context.toolsDir = here.path();
    context.program =
        QDir(here.filePath(QStringLiteral("../app"))).filePath(QStringLiteral("quillory"));
    std::vector<char *> rest{argv[0]};
    bool soakChild = false;
    for (int i = 1; i < argc; ++i) {
        QString number;
        if (std::strcmp(argv[i], "--soak-child") == 0) {
            soakChild = true;
            continue;
        }
        if (takeOption(argv[i], "--out-dir", context.outputDir))
            continue;
        if (takeOption(argv[i], "--soak-cycles", number)) {
            context.soakCycles = number.toInt();
            continue;
        }
        if (takeOption(argv[i], "--soak-messages", number)) {
            context.soakMessages = number.toInt();
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (soakChild)
        return bench::runSoakCycles(context);
    int benchArgc = int(rest.size());
    rest.push_back(nullptr);
    benchmark::Initialize(&benchArgc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, rest.data()))
        return 2;

    if (!bench::loopbackCertificate().isValid())
        qWarning("no certificate: the HTTPS benchmarks will fail");
    bench::registerDeletionBenchmarks(context);
    bench::registerSignInBenchmarks(context);
    bench::registerReadingBenchmarks(context);
    bench::registerStartUpBenchmarks(context);
    bench::registerSoakBenchmark(context);
    bench::registerListScrollBenchmark(context);
    bench::registerWaitBenchmark(context);
    benchmark::RunSpecifiedBenchmarks();
    bench::releaseSignInPage();
    const int missed = bench::printSummary(context);
    benchmark::Shutdown();
    return missed == 0 ? 0 : 1;
}
