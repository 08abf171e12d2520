#pragma once

#include "Support.h"

namespace bench {

void registerDeletionBenchmarks(const Context &context);
void registerSignInBenchmarks(const Context &context);
void registerStartUpBenchmarks(const Context &context);
void registerSoakBenchmark(const Context &context);

// Prints every figure and each target against what was measured; writes the sweep's CSV.
void printSummary(const Context &context);

} // namespace bench
