// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

// The program's own texts, written out here once as the tests expect to see them: spelled apart
// from the program's code, so that a changed word fails a test instead of passing quietly.
namespace expected_texts {

// Message boxes of the sign-in.
inline const QString kMissingCredentials =
    QStringLiteral("Please specify both username & password correctly.");
inline const QString kRetrievalFailed =
    QStringLiteral("Error encountered while retrieving Direct Messages from your twitter account.");
inline const QString kCheckFailed =
    QStringLiteral("Error encountered while authenticating your account with twitter.");
inline const QString kParseFailed =
    QStringLiteral("Error encountered while parsing the XML response.");
inline const QString kAdvice = QStringLiteral(
    "Make sure that the username and password specified by you are correct and then try again.");
inline const QString kAuthenticationFailed =
    QStringLiteral("Authentication failed.\r\n\r\n") + kAdvice;

// A rejection that names any other reason, `text` being the service's as shown.
inline QString errorOccured(const QString &text) {
    return QStringLiteral("Error occured: ") + text + QStringLiteral("\r\n") + kAdvice;
}

// The list window's greeting: "received" or "sent".
inline QString retrieved(int count, const char *mailbox = "received") {
    return QStringLiteral("%1 %2 DMs has been retrieved.").arg(count).arg(QLatin1String(mailbox));
}

// Message boxes of the bulk deletion.
inline const QString kConfirmation = QStringLiteral(
    "Do you want to delete the selected Direct Messages from your twitter account?\r\n\r\n"
    "Please note that, if you continue, you will not be able to recover them.\r\n"
    "These messages will also be deleted from the other person's twitter account eventually.");
inline const QString kCompletion =
    QStringLiteral("Quillory has deleted the selected Direct Messages from your twitter account.");

inline QString deletionFailed(std::int64_t id) {
    return QStringLiteral("Error encountered while deleting Direct Message with ID: ") +
           QString::number(id);
}

inline QString notDeleted(int failed, int selected) {
    return QStringLiteral("Quillory could not delete %1 of the %2 selected Direct Messages from "
                          "your twitter account.")
        .arg(failed)
        .arg(selected);
}

// The time the local service gives a message unless told otherwise.
inline const QDateTime kServiceTime(QDate(2009, 4, 7), QTime(22, 52, 51), Qt::UTC);

// The line a row's tool tip and description start with: "From @name" (or "To @name"), then the
// time in the user's own short format and time zone.
inline QString rowSummary(const QString &name, const QDateTime &sentAt = kServiceTime,
                          bool received = true) {
    return (received ? QStringLiteral("From @") : QStringLiteral("To @")) + name +
           QStringLiteral(", ") +
           QLocale::system().toString(sentAt.toLocalTime(), QLocale::ShortFormat);
}

} // namespace expected_texts
