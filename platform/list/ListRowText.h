// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace platform {

// The mark a row shows in place of each line break of its text, so that a row one line high
// still shows everything after the break.
inline constexpr char16_t lineBreakMark = u'\u21B5';

// `text` on one line: every line break (CR LF, CR, LF, NEL, and the Unicode line and paragraph
// separators) becomes one lineBreakMark. Everything else is kept as it is.
QString oneLineText(const QString &text);

// The start of `text` on one line that a row `rowWidth` pixels wide can show, so that laying a
// row out takes the same time whatever its text's length: the whole text when it is narrower
// than the row, else the shortest start found that is wider, cut where it splits no character.
// A text that goes on where a row would hold more than two UTF-16 units a pixel (marks stacked on
// one letter, invisible characters) is cut there and ends in "…".
QString rowStart(const QString &text, const QFontMetrics &metrics, int rowWidth);

// `text` cut to `width` pixels as QFontMetrics::elidedText cuts it on the right, ending in "…",
// except that a grapheme cluster wider than `width` on its own, which would be left out whole
// and never show, is cut between its code points as far as the width goes.
QString elidedText(const QString &text, const QFontMetrics &metrics, int width);

// `text` as a tool tip's rich text, at most `maxLines` lines of at most `lineWidth` pixels in
// `tipFont`. Each line break of the text starts a new line; a longer line wraps at word
// boundaries, or inside a word or cluster wider than the tip, the blanks at a wrap left out.
// Everything else shows exactly as sent, markup and blanks included. A text that does not fit
// ends in "…" on its last line. Only what is shown is laid out.
QString toolTipText(const QString &text, const QFont &tipFont, int lineWidth, int maxLines);

} // namespace platform
