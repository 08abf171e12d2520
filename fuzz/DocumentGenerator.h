// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_input {

// A document made by the fuzzer's bytes choosing among the constructs that parsers disagree
// on: declarations, document types with internal subsets, parameter and general entities
// (recursive, unbalanced, external, unparsed), default attributes, namespace declarations and
// prefixes (reserved, undeclared, malformed), comments, instructions, CDATA, references and
// quotes, deep nesting; now and then with a stray character put in.
std::string generatedDocument(const std::uint8_t *data, std::size_t size);

} // namespace fuzz_input
