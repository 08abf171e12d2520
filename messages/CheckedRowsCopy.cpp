// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/CheckedRowsCopy.h"

#include "messages/MessageTime.h"
#include "messages/RowDetails.h"
#include "platform/list/ListBox.h"
#include "service/Module1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace {

QStringList header(bool received) {
    return {QStringLiteral("Time"), received ? QStringLiteral("From") : QStringLiteral("To"),
            QStringLiteral("ID"), QStringLiteral("Text")};
}

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x0085) ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A field on one line and in one column: a CR LF pair is one line break.
QString textField(const QString &field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else if (isLineBreak(c)) {
            out += QStringLiteral("\\n");
            if (c == QLatin1Char('\r') && i + 1 < field.size() &&
                field.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString csvField(QString field) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && formulaStarts.contains(field.at(0)))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
        field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'))) {
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

} // namespace

QString copiedText(const QList<CopiedMessage> &messages, bool received) {
    QString out = header(received).join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const CopiedMessage &message : messages) {
        out += textField(message.time) + QLatin1Char('\t') + textField(message.otherParty) +
               QLatin1Char('\t') + QString::number(message.id) + QLatin1Char('\t') +
               textField(message.text) + QLatin1Char('\n');
    }
    return out;
}

QByteArray copiedCsv(const QList<CopiedMessage> &messages, bool received) {
    QString out = header(received).join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const CopiedMessage &message : messages) {
        out += csvField(message.time) + QLatin1Char(',') + csvField(message.otherParty) +
               QLatin1Char(',') + QString::number(message.id) + QLatin1Char(',') +
               csvField(message.text) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

bool copyCheckedRows(const platform::ListBox &list, const service::Module1 &module, bool received) {
    QList<CopiedMessage> messages;
    for (int row = 0; row < list.ListCount(); ++row) {
        if (!list.Selected(row))
            continue;
        CopiedMessage message;
        message.time = copiedTime(writtenTimeOf(list, row));
        message.otherParty = otherPartyOf(list, row);
        message.id = module.DM_IDs[static_cast<std::size_t>(row)];
        message.text = list.item(row)->text();
        messages << message;
    }
    if (messages.isEmpty())
        return false;
    auto *data = new QMimeData;
    data->setText(copiedText(messages, received));
    data->setData(QStringLiteral("text/csv"), copiedCsv(messages, received));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}
