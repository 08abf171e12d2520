// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>

// Answers a hostile service may send, each under the transport's size limit, for the tests and
// the benchmarks of the document object. Each holds the list document `list` where noted, so
// that what it lists shows whether it was read.
namespace hostile_documents {

// A full page: 200 messages with their user objects, as the local service writes them, each
// text with an apostrophe and an address with two query values.
std::string fullPage();

// `list`'s root inside 250 elements that each declare 255 namespace prefixes, then empty elements
// in a prefix the outermost one declares, up to about `bytes` in all.
std::string namespaceStack(const std::string &list, std::size_t bytes);
// Empty elements (`<a/>`) after the messages of `list`, up to about `bytes` in all.
std::string emptyElements(const std::string &list, std::size_t bytes);
// Start tags with 255 attributes each after the messages of `list`, up to about `bytes`.
std::string attributeTags(const std::string &list, std::size_t bytes);
// `list` with `count` attributes on its root element.
std::string attributeRoot(const std::string &list, int count);
// `list` after a document type whose internal subset holds `comment` as a comment.
std::string commentedDoctype(const std::string &list, const std::string &comment);
// `list` with a comment of `bytes` characters before its messages.
std::string longComment(const std::string &list, std::size_t bytes);
// Ten levels of entities, ten references each: some 3 GB of text if expanded, referenced in
// an element's content, or in an attribute value.
std::string entityBomb(bool inAttribute);
// `levels` nested elements.
std::string nesting(int levels);

} // namespace hostile_documents
