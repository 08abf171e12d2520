// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Answers a hostile service may send, each under the transport's size limit, for the tests and
// the benchmarks of the document object. Each holds the list document `list` where noted, so
// that what it lists shows whether it was read.
namespace hostile_documents {

// A full page: 200 messages with their user objects, as the local service writes them, each
// text with an apostrophe and an address with two query values.
std::string fullPage();

// `list`'s root inside `levels` elements that each declare 255 namespace prefixes, then empty
// elements in a prefix the outermost one declares, up to about `bytes` in all.
std::string namespaceStack(const std::string &list, std::size_t bytes, int levels = 250);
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

// `count` distinct names whose std::hash (libstdc++'s, the same in every process) agrees in its
// low `bits` bits: in a table indexed by those bits they all fall on one slot.
std::vector<std::string> collidingNames(int count, int bits);
// `count` distinct names of the same lengths as collidingNames gives, in no particular pattern.
std::vector<std::string> ordinaryNames(int count);
// `list` with empty elements of each name in turn at the end of its root, up to about `bytes`.
std::string namedElements(const std::string &list, const std::vector<std::string> &names,
                          std::size_t bytes);
// `list`'s root, after its XML declaration, in an element that declares each name as a
// namespace prefix, followed by empty elements in each prefix in turn, up to about `bytes`.
std::string declaredPrefixes(const std::string &list, const std::vector<std::string> &names,
                             std::size_t bytes);
// `messages` messages nested one in another, each with its id and text after its inner
// message; the innermost holds `filler` bytes of empty elements before its own id and text.
std::string nestedMessages(int messages, std::size_t filler);

} // namespace hostile_documents
