// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListRowText.h"

#include "platform/widgets/TextBreaks.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace platform {
namespace {

constexpr char16_t ellipsis = u'\u2026';

// No line of text needs more units than this a pixel to be drawn: beyond it only marks stacked
// on one letter or invisible characters could come, and nothing more would show.
constexpr qsizetype kUnitsPerPixel = 2;

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
    case u'\r':
    case u'\n':
    case 0x0085:
    case QChar::LineSeparator:
    case QChar::ParagraphSeparator:
        return true;
    default:
        return false;
    }
}

qsizetype lineEnd(QStringView text, qsizetype from) {
    while (from < text.size() && !isLineBreak(text.at(from)))
        ++from;
    return from;
}

// Where the line after the break at `end` starts, a CR LF pair counting as one break.
qsizetype nextLineStart(QStringView text, qsizetype end) {
    if (text.at(end) == u'\r' && end + 1 < text.size() && text.at(end + 1) == u'\n')
        return end + 2;
    return end + 1;
}

QStringView withoutTrailingBlanks(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The tool tip's lines, as plain text, until `maxLines` are filled.
class TipLines {
public:
    TipLines(const QFont &font, int lineWidth, int maxLines)
        : font_(font), metrics_(font), lineWidth_(std::max(1, lineWidth)),
          maxLines_(std::max(1, maxLines)) {}

    // Adds one line of the text, wrapped; false when not all of it found room.
    bool add(QStringView line) {
        if (line.isEmpty())
            return push(QString());
        qsizetype from = 0;
        while (from < line.size()) {
            if (full())
                return false;
            from += wrap(line.mid(from));
        }
        return true;
    }

    bool full() const { return lines_.size() >= maxLines_; }

    // The lines as the tip's rich text, "…" ending the last one when `cut`.
    QString html(bool cut) {
        if (cut && !lines_.isEmpty())
            lines_.last() = elidedText(lines_.last() + QChar(ellipsis), metrics_, lineWidth_);
        // Lines are broken here, so the tip itself must not wrap them again; pre keeps every
        // blank the sender typed.
        QString out = QStringLiteral("<p style=\"white-space:pre\">");
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            if (i > 0)
                out += QStringLiteral("<br>");
            out += lines_.at(i).toHtmlEscaped();
        }
        out += QStringLiteral("</p>");
        return out;
    }

private:
    bool push(QString line) {
        if (full())
            return false;
        lines_.append(std::move(line));
        return true;
    }

    // Lays out the start of `rest` that the lines left can show, adds its lines and returns how
    // many units of `rest` they took.
    qsizetype wrap(QStringView rest) {
        const qsizetype perLine = 2 * lineWidth_ / std::max(1, metrics_.averageCharWidth()) + 16;
        const qsizetype room = (maxLines_ - lines_.size()) * perLine;
        const bool partial = room < rest.size();
        const QString part = (partial ? rest.left(characterStart(rest, room)) : rest).toString();

        QTextLayout layout(part, font_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qsizetype used = 0;
        for (QTextLine line = layout.createLine(); line.isValid() && !full();
             line = layout.createLine()) {
            line.setLineWidth(lineWidth_);
            const qsizetype end = line.textStart() + line.textLength();
            // The last line of a part cut short may hold less than it could: it is laid out
            // again with what follows.
            if (partial && end >= part.size() && line.textStart() > 0)
                break;
            QStringView shown = QStringView(part).mid(line.textStart(), line.textLength());
            if (metrics_.horizontalAdvance(shown.toString()) > lineWidth_)
                shown = withoutTrailingBlanks(shown);
            if (metrics_.horizontalAdvance(shown.toString()) > lineWidth_) {
                // A cluster wider than the tip: cut between its code points, and go on after
                // the cut with a fresh layout.
                used = line.textStart() + pushCodePoints(shown);
                break;
            }
            push(shown.toString());
            used = end;
        }
        layout.endLayout();
        return std::max<qsizetype>(used, 1);
    }

    qsizetype pushCodePoints(QStringView text) {
        const qsizetype length = codePointsWithin(text, QString(), metrics_, lineWidth_);
        push(text.left(length).toString());
        return length;
    }

    QFont font_;
    QFontMetrics metrics_;
    int lineWidth_;
    qsizetype maxLines_;
    QStringList lines_;
};

} // namespace

QString oneLineText(const QString &text) {
    // The breaks isLineBreak() knows, a CR LF pair as one (\R would also take VT and FF).
    static const QRegularExpression breaks(
        QStringLiteral("\\r\\n|[\\r\\n\\x{85}\\x{2028}\\x{2029}]"));
    return QString(text).replace(breaks, QString(QChar(lineBreakMark)));
}

QString rowStart(const QString &text, const QFontMetrics &metrics, int rowWidth) {
    rowWidth = std::max(rowWidth, 1);
    const qsizetype most = kUnitsPerPixel * rowWidth;
    // A first guess that is usually wide enough, then twice as much until it is.
    qsizetype length = rowWidth / std::max(1, metrics.averageCharWidth()) * 5 / 4 + 16;
    for (;; length *= 2) {
        length = std::min(length, most);
        if (length >= text.size())
            return oneLineText(text);
        const QString start = oneLineText(text.left(characterStart(text, length)));
        if (metrics.horizontalAdvance(start) > rowWidth)
            return start;
        if (length == most)
            return start + QChar(ellipsis);
    }
}

QString elidedText(const QString &text, const QFontMetrics &metrics, int width) {
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    if (elided == text)
        return text;
    // The cluster after what was kept is the one left out: when it could not show whole before
    // the ellipsis at any place, it shows as far as it goes instead.
    qsizetype kept = 0;
    while (kept + 1 < elided.size() && kept < text.size() && elided.at(kept) == text.at(kept))
        ++kept;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    clusters.setPosition(kept);
    const qsizetype end = clusters.toNextBoundary();
    const QString mark{QChar(ellipsis)};
    if (end < 0 || metrics.horizontalAdvance(text.mid(kept, end - kept) + mark) <= width)
        return elided;
    return text.left(codePointsWithin(QStringView(text).left(end), mark, metrics, width)) + mark;
}

QString toolTipText(const QString &text, const QFont &tipFont, int lineWidth, int maxLines) {
    if (text.isEmpty())
        return {};
    TipLines lines(tipFont, lineWidth, maxLines);
    bool cut = false;
    for (qsizetype start = 0;;) {
        const qsizetype end = lineEnd(text, start);
        if (!lines.add(QStringView(text).mid(start, end - start))) {
            cut = true;
            break;
        }
        if (end == text.size())
            break;
        start = nextLineStart(text, end);
        if (lines.full()) {
            cut = true;
            break;
        }
    }
    return lines.html(cut);
}

} // namespace platform
