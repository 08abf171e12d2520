#pragma once

#include "Support.h"

namespace bench {

void registerDeletionBenchmarks(const Context &context);
void registerSignInBenchmarks(const Context &context);
void registerStartUpBenchmarks(const Context &context);
void registerSoakBenchmark(const Context &context);

// Stops the service process the sign-in benchmarks share.
void releaseSignInPage();

// Prints every figure and each target against what was measured, writes the sweep's CSV, and
// returns how many targets were missed or could not be measured.
int printSummary(const Context &context);

} // namespace bench
