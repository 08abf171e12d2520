#include "platform/ListRowText.h"

namespace platform {
namespace {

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

// Calls `onText` for each run of text between line breaks and `onBreak` for each break, a CR LF
// pair counting as one.
template <class OnText, class OnBreak>
void splitLines(const QString &text, OnText onText, OnBreak onBreak) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        onText(QStringView(text).mid(start, i - start));
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        onBreak();
        start = i + 1;
    }
    onText(QStringView(text).mid(start));
}

} // namespace

QString oneLineText(const QString &text) {
    QString out;
    out.reserve(text.size());
    splitLines(
        text, [&](QStringView run) { out += run; }, [&] { out += QChar(lineBreakMark); });
    return out;
}

QString wrappedToolTip(const QString &text, const QFontMetrics &tipFont, int readableWidth) {
    if (text.isEmpty())
        return {};
    bool fits = true;
    splitLines(
        text,
        [&](QStringView run) {
            fits = fits && tipFont.horizontalAdvance(run.toString()) <= readableWidth;
        },
        [] {});
    // Both keep every blank the sender typed; only pre-wrap breaks a line to fit the tip.
    QString html = fits ? QStringLiteral("<p style=\"white-space:pre\">")
                        : QStringLiteral("<p style=\"white-space:pre-wrap\">");
    splitLines(
        text, [&](QStringView run) { html += run.toString().toHtmlEscaped(); },
        [&] { html += QStringLiteral("<br>"); });
    html += QStringLiteral("</p>");
    return html;
}

} // namespace platform
