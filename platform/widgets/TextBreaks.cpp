// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextBreaks.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform {
namespace {

constexpr char16_t zeroWidthSpace = u'\u200B';

qsizetype codePointStart(QStringView text, qsizetype position) {
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate() &&
        text.at(position - 1).isHighSurrogate())
        return position - 1;
    return position;
}

qsizetype nextCodePoint(QStringView text, qsizetype position) {
    if (position + 1 < text.size() && text.at(position).isHighSurrogate() &&
        text.at(position + 1).isLowSurrogate())
        return position + 2;
    return position + 1;
}

// Appends `cluster`, in pieces at most `widest` pixels wide, one a line, when it is wider: a line
// can break before a mark only where the text itself breaks it.
void appendCluster(QString &out, QStringView cluster, const QFontMetrics &metrics, int widest) {
    if (cluster.size() < 2 || metrics.horizontalAdvance(cluster.toString()) <= widest) {
        out += cluster;
        return;
    }
    for (qsizetype from = 0; from < cluster.size();) {
        if (from > 0)
            out += QLatin1Char('\n');
        const QStringView rest = cluster.mid(from);
        const qsizetype piece = codePointsWithin(rest, QString(), metrics, widest);
        out += rest.left(piece);
        from += piece;
    }
}

} // namespace

qsizetype characterStart(QStringView text, qsizetype position) {
    if (position <= 0)
        return 0;
    if (position >= text.size())
        return text.size();
    // Whether a cluster ends at `position` depends on what comes before it and on the one code
    // point after it, never on more: the rest of a long text is not looked at.
    QTextBoundaryFinder before(QTextBoundaryFinder::Grapheme,
                               text.left(std::min(text.size(), position + 2)));
    before.setPosition(position);
    if (before.isAtBoundary())
        return position;
    const qsizetype start = before.toPreviousBoundary();
    // A cluster longer than the whole start could never be kept whole at any cut here.
    QTextBoundaryFinder after(QTextBoundaryFinder::Grapheme,
                              text.left(std::min(text.size(), start + position + 2)));
    after.setPosition(position);
    const qsizetype end = after.toNextBoundary();
    if (start > 0 && end >= 0 && end - start <= position)
        return start;
    return codePointStart(text, position);
}

qsizetype codePointsWithin(QStringView text, const QString &suffix, const QFontMetrics &metrics,
                           int width) {
    const auto fits = [&](qsizetype length) {
        return metrics.horizontalAdvance(text.left(length).toString() + suffix) <= width;
    };
    if (text.isEmpty() || fits(text.size()))
        return text.size();
    qsizetype low = nextCodePoint(text, 0); // kept even when it is too wide on its own
    qsizetype high = text.size();           // too wide
    while (true) {
        const qsizetype middle = codePointStart(text, low + (high - low) / 2);
        if (middle <= low)
            return low;
        (fits(middle) ? low : high) = middle;
    }
}

QString breakableText(const QString &text, const QFontMetrics &metrics, int widest) {
    QTextBoundaryFinder runs(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    QString out;
    qsizetype start = 0;
    for (qsizetype end = runs.toNextBoundary(); end > 0; end = runs.toNextBoundary()) {
        const QStringView run = QStringView(text).mid(start, end - start);
        if (metrics.horizontalAdvance(run.toString()) <= widest) {
            out += run;
        } else {
            clusters.setPosition(start);
            for (qsizetype from = start; from < end;) {
                const qsizetype next = std::min(end, clusters.toNextBoundary());
                if (from > start)
                    out += QChar(zeroWidthSpace);
                appendCluster(out, QStringView(text).mid(from, next - from), metrics, widest);
                from = next;
            }
        }
        start = end;
    }
    return out;
}

} // namespace platform
