// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/RowDetails.h"

#include "messages/MessageTime.h"
#include "messages/OneLineText.h"
#include "platform/list/ListBox.h"
#include "platform/list/ListRowRoles.h"

#include <QStringList>

namespace {

enum RowDetailRole : int {
    OtherPartyRole = platform::FirstOwnerRole,
    WrittenTimeRole,
};

QString rowData(const platform::ListBox &list, int row, int role) {
    const QListWidgetItem *item = list.item(row);
    return item ? item->data(role).toString() : QString();
}

} // namespace

void keepRowDetails(platform::ListBox &list, int row, const service::MessageDetails &details,
                    bool received) {
    const QString party = received ? details.senderScreenName : details.recipientScreenName;
    list.setOwnerData(row, OtherPartyRole, party);
    list.setOwnerData(row, WrittenTimeRole, details.createdAt);
    list.setRowSummary(row, rowSummary(party, details.createdAt, received));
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
