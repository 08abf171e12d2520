#include "platform/MarkupLimits.h"

#include <QByteArray>
#include <QByteArrayView>

namespace platform {
namespace {

// Past the end of `marker` from `from`, or `end` when it never comes.
const char *after(const char *from, const char *end, QByteArrayView marker) {
    const QByteArrayView rest(from, end - from);
    const qsizetype at = rest.indexOf(marker);
    return at < 0 ? end : from + at + marker.size();
}

bool startsWith(const char *from, const char *end, QByteArrayView prefix) {
    return QByteArrayView(from, end - from).startsWith(prefix);
}

} // namespace

bool withinMarkupLimits(const QByteArray &utf8) {
    const char *p = utf8.constData();
    const char *const end = p + utf8.size();
    int declared = 0;
    while (p < end) {
        p = after(p, end, "<");
        if (p == end)
            break;
        if (startsWith(p, end, "!--")) {
            p = after(p + 3, end, "-->");
            continue;
        }
        if (startsWith(p, end, "![CDATA[")) {
            p = after(p + 8, end, "]]>");
            continue;
        }
        if (startsWith(p, end, "?")) {
            p = after(p + 1, end, "?>");
            continue;
        }
        const bool declaration = *p == '!';
        int items = 0;
        char quote = 0;
        for (; p < end; ++p) {
            const char c = *p;
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
                else if (declaration && c == '=')
                    ++items;
                continue;
            }
            if (c == '"' || c == '\'') {
                quote = c;
                if (declaration)
                    ++items;
            } else if (c == '=') {
                ++items;
            } else if (c == '>' || (c == '<' && !declaration)) {
                break;
            }
        }
        if (declaration) {
            declared += items;
            if (declared > kMaxDeclaredValues)
                return false;
        } else if (items > kMaxAttributesPerElement) {
            return false;
        }
    }
    return true;
}

} // namespace platform
