// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {
class XmlNode;
}

namespace service {

// Who wrote a message, to whom, and when, as the list document gives them. Each is the text of
// the first element of that name inside the message, or empty when the message has none: they
// only help the user choose, so a message without them is still listed.
struct MessageDetails {
    QString senderScreenName;
    QString recipientScreenName;
    QString createdAt;
};

// The names of the elements the details are read from, whose first descendants in a message
// readMessageDetails takes.
const QStringList &messageDetailNames();

// Reads the details from a message's first descendants named messageDetailNames(), in that order
// (a missing node where it has none). Never fails on what the document holds.
MessageDetails readMessageDetails(const std::vector<platform::XmlNode> &firsts);

} // namespace service
