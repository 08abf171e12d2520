// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/DocumentTree.h"

#include <QStringView>

#include <memory>
#include <string_view>

namespace platform {

// Parses `text` with expat in its namespace mode, fed to it in UTF-8 a slice at a time, into the
// nodes the document object keeps, each element under its name as written; null when the text is
// not a well-formed document that keeps to the namespace rules. Nothing outside the text is ever
// read. Time and memory stay in proportion to the text:
//  - references to internal entities in content stay references, each entity's replacement
//    text checked once, where it is first referenced; attribute values expand them, bounded by
//    expat's amplification limits;
//  - expat's own allocations may not outgrow a few times the text read;
//  - default attribute values may not be applied more often than a few times per byte read;
//  - elements nest at most 257 deep.
std::shared_ptr<const DocumentTree> parseDocument(QStringView text);
// The same for a text in UTF-8, parsed as it is, with no conversion: for valid UTF-8, the same
// nodes as its text in UTF-16 gives, a byte-order mark included; bytes that are not UTF-8 are
// not well-formed. More than a quarter of INT_MAX bytes are refused.
std::shared_ptr<const DocumentTree> parseDocument(std::string_view utf8);

} // namespace platform
