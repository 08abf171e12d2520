// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace platform::reading_limits {

// What any reading of an answer with expat keeps to, so that the readings judge a text alike.
// UTF-16 units converted and parsed at a time.
constexpr std::ptrdiff_t kSlice = 1 << 18;
// Open elements at most: an element deeper than this makes the document unreadable.
constexpr std::size_t kMaxDepth = 257;
// What expat may allocate beyond the first MiB, in bytes per byte of text read.
constexpr float kMaxAllocationPerByte = 8.0f;
constexpr unsigned long long kAllocationAllowance = 1ull << 20;
// How far entities in attribute values may expand the text, beyond the first MiB.
constexpr float kMaxAmplification = 4.0f;
constexpr unsigned long long kAmplificationAllowance = 1ull << 20;

} // namespace platform::reading_limits
