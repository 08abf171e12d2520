// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Support.h"

#include <string>
#include <vector>

namespace bench {

void registerDeletionBenchmarks(const Context &context);
void registerReadingBenchmarks(const Context &context);
// The hostile answers the reading benchmark reads, by the names of their figures.
std::vector<std::string> hostileAnswerNames();
void registerSignInBenchmarks(const Context &context);
void registerStartUpBenchmarks(const Context &context);
void registerSoakBenchmark(const Context &context);
void registerListScrollBenchmark(const Context &context);
void registerWaitBenchmark(const Context &context);

// The soak's cycles, in the process the soak benchmark starts for them: prints its figures as
// "soak KEY VALUE" lines and returns the process's exit code.
int runSoakCycles(const Context &context);

// Stops the service process the sign-in benchmarks share.
void releaseSignInPage();

// Prints every figure and each target against what was measured, writes the sweep's CSV, and
// returns how many targets were missed or could not be measured.
int printSummary(const Context &context);

} // namespace bench
