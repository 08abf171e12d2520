// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

class QFontMetrics;

namespace platform {

// The last place at or before `position` where `text` can be cut without splitting a character:
// the start of the grapheme cluster that `position` falls in. Inside a cluster longer than
// `position` units, which no cut there could keep whole (one letter with thousands of marks), it
// is the start of the code point instead: a surrogate pair is never split. Counts UTF-16 units.
qsizetype characterStart(QStringView text, qsizetype position);

// The longest start of `text` that, followed by `suffix`, is at most `width` pixels wide, cut
// between code points; at least one code point.
qsizetype codePointsWithin(QStringView text, const QString &suffix, const QFontMetrics &metrics,
                           int width);

// `text` with a zero-width space between the grapheme clusters of every run without a break
// opportunity that is wider than `widest` pixels, so that a label wrapping at word boundaries
// wraps such a run inside itself. A cluster wider on its own (a letter with hundreds of marks) is
// put on lines of its own, cut between code points: no break opportunity can come before a mark.
QString breakableText(const QString &text, const QFontMetrics &metrics, int widest);

} // namespace platform
