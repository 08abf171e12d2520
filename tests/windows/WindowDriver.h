#pragma once

// Moved to the test support; this stays only until the benchmarks include it from there.
#include "tests/support/WindowDriver.h"
