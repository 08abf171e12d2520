// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/NamespaceRules.h"

#include "platform/xml/UriReference.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Checks each start tag against the namespace rules while keeping a stack of the prefix
// declarations in scope. Entering an element marks the stack, pushes the tag's declarations, then
// resolves the prefixes of its attributes and its own name; leaving pops back to the mark. Every
// entry pushes a mark, even one that reports a broken rule, so each needs its own leave. The table
// of innermost bindings is updated with the stack, so a prefix is found without searching the
// stack.
constexpr std::string_view kXmlUri = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsUri = "http://www.w3.org/2000/xmlns/";
constexpr std::string_view kXmlnsColon = "xmlns:";

// The code point that starts `text`, which is well-formed UTF-8.
char32_t firstCodePoint(std::string_view text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative and
    // pass for ASCII.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead;
    // Two bytes: C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
    if (lead < 0xE0)
        return char32_t(lead & 0x1F) << 6 | (byte(1) & 0x3F);
    if (lead < 0xF0)
        return char32_t(lead & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    return char32_t(lead & 0x07) << 18 | char32_t(byte(1) & 0x3F) << 12 |
           char32_t(byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
}

// A character that may start a name, colon aside, as XML 1.0 (fifth edition) lists them.
bool startsName(char32_t c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Cuts at the first colon. A name without one gets an empty prefix, which callers take to mean
// unprefixed.
std::pair<std::string_view, std::string_view> split(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {std::string_view(), name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// An ampersand in a namespace name counts as the reference "&#38;" that escapes it in markup,
// as libxml2 counts it, so that names are judged as they were before.
bool isNamespaceName(std::string_view uri) {
    if (uri == kXmlUri || uri == kXmlnsUri)
        return false;
    if (uri.find('&') == std::string_view::npos)
        return isUriReference(uri);
    // The '#' this brings in starts a fragment, and a fragment admits no second '#'. So "u:a&b"
    // passes, with "38;b" as its fragment, while "u:a&b&c" fails.
    std::string escaped;
    for (const char c : uri) {
        if (c == '&')
            escaped += "&#38;";
        else
            escaped += c;
    }
    return isUriReference(escaped);
}

} // namespace

bool NamespaceRules::isQualifiedName(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return true;
    const std::string_view local = name.substr(colon + 1);
    // The tests run in this order because firstCodePoint reads a byte at once and needs a
    // non-empty local part. "a:b" passes; ":b", "a:", "a:b:c" and "a:1" do not.
    return colon > 0 && !local.empty() && local.find(':') == std::string_view::npos &&
           startsName(firstCodePoint(local));
}

bool NamespaceRules::isDeclaredAttributeName(std::string_view name) {
    const std::size_t colon = name.find(':');
    // A colon at either end does not count as separating a prefix, so ":b" and "b:" pass here
    // although isQualifiedName refuses them. This also leaves at least one byte for
    // firstCodePoint.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == name.size())
        return true;
    const char32_t first = firstCodePoint(name.substr(colon + 1));
    if (first < 0x80)
        return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' ||
               first == ':';
    // Of the characters a name may hold past its start, those that are no letters.
    return first != 0xB7 && first != 0x387 && !(first >= 0x300 && first <= 0x36F);
}

const NamespaceRules::Binding *NamespaceRules::bindingOf(std::string_view prefix) const {
    const std::uint32_t number = prefixes_.find(prefix);
    // A prefix keeps its number after its last binding has gone, so being known is not enough: 0
    // means that nothing in scope declares it. The pointer returned holds only until the next
    // declare() or leave(), which change the vector it points into.
    if (number == NameTable::kAbsent || innermost_[number] == 0)
        return nullptr;
    return &bindings_[innermost_[number] - 1];
}

void NamespaceRules::declare(std::string_view prefix, std::string_view uri) {
    const std::uint32_t number = prefixes_.add(prefix);
    // Numbers are handed out in order and only this method adds prefixes, so a new prefix is
    // exactly one past the end and innermost_ stays as long as the table.
    if (number == innermost_.size())
        innermost_.push_back(0);
    // If "a" is bound at index 0 and declared again at index 1, the new binding records shadowed =
    // 1 and innermost_ becomes 2; leaving puts the 1 back. The URI's start is read before the URI
    // is appended.
    bindings_.push_back(Binding{number, static_cast<std::uint32_t>(uris_.size()),
                                static_cast<std::uint32_t>(uri.size()),
                                static_cast<std::uint32_t>(marks_.size()), innermost_[number]});
    uris_.append(uri);
    innermost_[number] = static_cast<std::uint32_t>(bindings_.size());
}

bool NamespaceRules::enter(std::string_view name, const char *const *attributes, int specified) {
    // Comes before the early return below, since leave() takes a mark off for every element, plain
    // ones included.
    marks_.push_back(static_cast<std::uint32_t>(bindings_.size()));
    // Most elements have neither attributes nor a prefix.
    if (attributes[0] == nullptr && name.find(':') == std::string_view::npos)
        return true;
    // Counts this element's own mark, so it equals the depth that declare() stores for this tag's
    // bindings.
    const std::size_t depth = marks_.size();
    bool kept = isQualifiedName(name);

    // First pass: take in all declarations before resolving any prefix, because a tag may use a
    // prefix ahead of the attribute that declares it, as in <a p:x="1" xmlns:p="u">.
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        const std::string_view attribute = attributes[i];
        const std::string_view value = attributes[i + 1];
        const bool written = i < specified;
        if (written && !isQualifiedName(attribute))
            kept = false;
        if (attribute == "xmlns") {
            // An empty value is allowed here, as it takes the default namespace away, but not for
            // a prefix below. The default namespace is not recorded: an unprefixed attribute has
            // no namespace, and an unprefixed element name needs no declaration.
            if (written && !value.empty() && !isNamespaceName(value))
                kept = false;
            continue;
        }
        if (attribute.substr(0, kXmlnsColon.size()) != kXmlnsColon)
            continue;
        const std::string_view prefix = attribute.substr(kXmlnsColon.size());
        if (!written) {
            // A declared default gives way to the element's own declaration of the prefix.
            const Binding *binding = bindingOf(prefix);
            // Written attributes come first in the array, so the element's own declaration is
            // already bound by now. A binding from an outer element has a smaller depth and is
            // hidden by the default as usual.
            const bool own = binding != nullptr && binding->depth == depth;
            if (!own && prefix != "xml")
                declare(prefix, value);
        } else if (prefix == "xml") {
            // "xml" may be declared again only with its own name, and is never put in the table;
            // the code below treats it as bound.
            kept = kept && value == kXmlUri;
        } else if (prefix == "xmlns" || value.empty() || !isNamespaceName(value)) {
            kept = false;
        } else {
            declare(prefix, value);
        }
    }

    // Second pass: pair each prefixed attribute with its namespace. The views point into uris_,
    // which stays as it is until the tag is done, since nothing is declared from here on.
    std::vector<std::pair<std::string_view, std::string_view>> qualified;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        const std::string_view attribute = attributes[i];
        if (attribute == "xmlns" || attribute.substr(0, kXmlnsColon.size()) == kXmlnsColon)
            continue;
        const auto [prefix, local] = split(attribute);
        if (prefix.empty())
            continue;
        const Binding *binding = bindingOf(prefix);
        if (prefix == "xml")
            qualified.emplace_back(kXmlUri, local);
        else if (binding == nullptr)
            kept = false;
        else
            qualified.emplace_back(uriOf(*binding), local);
    }
    if (qualified.size() > 1) {
        // Sorting brings equal pairs together, so neighbours suffice and many attributes do not
        // cost a comparison of every pair. With p and q both bound to "u", p:x and q:x become the
        // same pair and break the rule.
        std::sort(qualified.begin(), qualified.end());
        if (std::adjacent_find(qualified.begin(), qualified.end()) != qualified.end())
            kept = false;
    }

    const std::string_view prefix = split(name).first;
    if (!prefix.empty() && prefix != "xml" && bindingOf(prefix) == nullptr)
        kept = false;
    return kept;
}

void NamespaceRules::leave() {
    const std::uint32_t mark = marks_.back();
    marks_.pop_back();
    // Popping from the last binding back undoes repeated declarations in reverse order. URIs were
    // appended in the same order, so cutting uris_ at this binding's start removes its URI alone.
    // The reference is read before pop_back ends it.
    while (bindings_.size() > mark) {
        const Binding &binding = bindings_.back();
        innermost_[binding.prefix] = binding.shadowed;
        uris_.resize(binding.uri);
        bindings_.pop_back();
    }
}

} // namespace platform
