// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/reference/MarkupPrescan.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>

namespace reference {
namespace {

// Past the end of `marker` from `from`, or `end` when it never comes.
const char *after(const char *from, const char *end, QByteArrayView marker) {
    const qsizetype at = QByteArrayView(from, end - from).indexOf(marker);
    return at < 0 ? end : from + at + marker.size();
}

bool startsWith(const char *from, const char *end, const char *prefix, std::size_t size) {
    return std::size_t(end - from) >= size && std::memcmp(from, prefix, size) == 0;
}

// The bytes that end a run of ordinary ones inside a tag. Most tags in an answer are short names
// without attributes, so the scan spends its time skipping such runs.
constexpr std::array<bool, 256> kTagStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : {'"', '\'', '=', '>', '<'})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// From just past a tag's '<' to its closing '>' (or the end), counting the '=' outside quoted
// values, and in a declaration the '=' inside them and the quoted values too.
const char *countItems(const char *p, const char *end, bool declaration, int &items) {
    while (p < end) {
        while (p < end && !kTagStops[static_cast<unsigned char>(*p)])
            ++p;
        if (p == end)
            break;
        const char c = *p;
        if (c == '"' || c == '\'') {
            const char *value = p + 1;
            const auto *close =
                static_cast<const char *>(std::memchr(value, c, std::size_t(end - value)));
            const char *valueEnd = close != nullptr ? close : end;
            if (declaration)
                items += 1 + int(std::count(value, valueEnd, '='));
            if (close == nullptr)
                return end;
            p = close + 1;
        } else if (c == '=') {
            ++items;
            ++p;
        } else if (c == '>' || !declaration) {
            break;
        } else {
            ++p; // a '<' inside a declaration
        }
    }
    return p;
}

} // namespace

bool withinMarkupLimits(const QByteArray &utf8) {
    const char *p = utf8.constData();
    const char *const end = p + utf8.size();
    int declared = 0;
    while (p < end) {
        p = static_cast<const char *>(std::memchr(p, '<', std::size_t(end - p)));
        if (p == nullptr)
            break;
        ++p;
        if (p < end && *p == '!') {
            if (startsWith(p, end, "!--", 3)) {
                p = after(p + 3, end, "-->");
                continue;
            }
            if (startsWith(p, end, "![CDATA[", 8)) {
                p = after(p + 8, end, "]]>");
                continue;
            }
            int items = 0;
            p = countItems(p, end, true, items);
            declared += items;
            if (declared > kMaxDeclaredValues)
                return false;
            continue;
        }
        if (p < end && *p == '?') {
            p = after(p + 1, end, "?>");
            continue;
        }
        int items = 0;
        p = countItems(p, end, false, items);
        if (items > kMaxAttributesPerElement)
            return false;
    }
    return true;
}

} // namespace reference
