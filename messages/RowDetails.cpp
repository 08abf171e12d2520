// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/RowDetails.h"

#include "messages/MessageTime.h"
#include "messages/OneLineText.h"
#include "platform/list/ListBox.h"
#include "platform/list/ListRowRoles.h"

#include <QListWidgetItem>
#include <QStringList>

namespace {

enum RowDetailRole : int {
    OtherPartyRole = platform::FirstOwnerRole,
    WrittenTimeRole,
    ReceivedRole,
};

QString rowData(const platform::ListBox &list, int row, int role) {
    const QListWidgetItem *item = list.item(row);
    return item ? item->data(role).toString() : QString();
}

QString summaryOf(const QListWidgetItem &row) {
    return rowSummary(row.data(OtherPartyRole).toString(), row.data(WrittenTimeRole).toString(),
                      row.data(ReceivedRole).toBool());
}

} // namespace

void keepRowDetails(platform::ListBox &list, int row, const service::MessageDetails &details,
                    bool received) {
    list.setRowSummaryMaker(&summaryOf);
    list.setOwnerData(row, OtherPartyRole,
                      received ? details.senderScreenName : details.recipientScreenName);
    list.setOwnerData(row, WrittenTimeRole, details.createdAt);
    list.setOwnerData(row, ReceivedRole, received);
}

QString otherPartyOf(const platform::ListBox &list, int row) {
    return rowData(list, row, OtherPartyRole);
}

QString writtenTimeOf(const platform::ListBox &list, int row) {
    return rowData(list, row, WrittenTimeRole);
}

QString rowSummary(const QString &otherParty, const QString &writtenTime, bool received) {
    QStringList parts;
    if (!otherParty.isEmpty())
        parts << (received ? QStringLiteral("From @") : QStringLiteral("To @")) +
                     oneLinePlaceText(otherParty);
    if (!writtenTime.isEmpty())
        parts << oneLinePlaceText(shownTime(writtenTime));
    return parts.join(QStringLiteral(", "));
}
