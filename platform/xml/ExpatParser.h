// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The amplification and allocation limits are declared only for a build with DTD support,
// which Debian's expat is.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <QStringView>

#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>

// What the readings of a text with expat share: the parser, its limits, and how a text is fed
// to it.
namespace platform::expat {

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree>;

// Open elements at most: an element deeper than this makes the document unreadable.
constexpr std::size_t kMaxDepth = 257;

// Between the parts of a name in namespace mode: a byte that UTF-8 never holds, so no namespace
// name, prefix or local part can hold it either.
constexpr XML_Char kNamespaceSeparator = '\xFF';

// A parser for UTF-8 in namespace mode, every element named with its prefix, with the allocation
// and amplification limits set; null when expat has no memory for one.
Parser createParser();
// Sets those limits on a parser made elsewhere.
void limit(XML_Parser parser);

// Whether an XML declaration's version names XML 1.0: expat takes any version, and XML 1.0
// documents say "1." and digits. A declaration without a version is not judged here.
bool isVersionOne(const XML_Char *version);

// A handler that drops what it is given: with it as the default handler, references to internal
// entities in content are reported, not expanded.
void XMLCALL ignoreText(void *, const XML_Char *, int);

// Parses the whole text, a slice at a time so that no whole copy of it is made, and ends the
// document. False when the parser stops: not well-formed, over a limit, or stopped by a handler.
bool feed(XML_Parser parser, QStringView text);
bool feed(XML_Parser parser, std::string_view utf8);

} // namespace platform::expat
