#pragma once

#include <QFontMetrics>
#include <QString>

namespace platform {

// The mark a row shows in place of each line break of its text, so that a row one line high
// still shows everything after the break.
inline constexpr char16_t lineBreakMark = u'\u21B5';

// `text` on one line: every line break (CR LF, CR, LF, NEL, and the Unicode line and paragraph
// separators) becomes one lineBreakMark. Everything else is kept as it is.
QString oneLineText(const QString &text);

// `text` as a tool tip: rich text only so that the tip can wrap; the text itself is escaped, so it
// shows exactly as sent, markup, blanks and line breaks included. When every line of it fits
// `readableWidth` in the tip's font, each line stays whole; otherwise the tip wraps them.
QString wrappedToolTip(const QString &text, const QFontMetrics &tipFont, int readableWidth);

} // namespace platform
