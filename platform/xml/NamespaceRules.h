// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/NameTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The namespace rules a document must keep to be read, checked on the names as written: every
// prefix is declared where it is used, the reserved prefixes and names keep their meaning, a
// qualified name has at most one colon between two parts, and no two attributes of an element
// share a namespace and a local name. Each lookup goes through one table of the prefixes in
// scope, so the time spent stays in proportion to the document however deep its declarations.
class NamespaceRules {
public:
    // A start tag: its name, then its attributes as name and value pairs, the first `specified`
    // of them written in the tag and the rest defaulted by its declarations. Returns whether the
    // tag keeps to the rules; each call is followed by one leave() at the element's end.
    bool enter(std::string_view name, const char *const *attributes, int specified);
    void leave();

    // Whether `name`, a well-formed XML name, is a qualified name.
    static bool isQualifiedName(std::string_view name);
    // Whether `name`, a well-formed XML name declared for an attribute, has a local part that
    // starts with a letter, an underscore or a colon, when it has a prefix at all.
    static bool isDeclaredAttributeName(std::string_view name);

private:
    struct Binding {
        std::uint32_t prefix; // its number in prefixes_
        std::uint32_t uri;    // where its URI starts in uris_
        std::uint32_t uriSize;
        std::uint32_t depth;    // the element that declared it, counted from 1 at the root
        std::uint32_t shadowed; // the binding of the same prefix it hides, plus one, or 0
    };

    NameTable prefixes_;
    // The innermost binding of each prefix, plus one, or 0.
    std::vector<std::uint32_t> innermost_;
    // The bindings in scope, the innermost element's last, and their URIs one after another.
    std::vector<Binding> bindings_;
    std::string uris_;
    // Per open element, how many bindings were in scope before it.
    std::vector<std::uint32_t> marks_;

    const Binding *bindingOf(std::string_view prefix) const;
    void declare(std::string_view prefix, std::string_view uri);
    std::string_view uriOf(const Binding &binding) const {
        return std::string_view(uris_).substr(binding.uri, binding.uriSize);
    }
};

} // namespace platform
