// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>

namespace service {

// Who wrote a message, to whom, and when, as the list document gives them. Each is the text of
// the first element of that name inside the message, or empty when the message has none: they
// only help the user choose, so a message without them is still listed.
struct MessageDetails {
    QString senderScreenName;
    QString recipientScreenName;
    QString createdAt;
};

// The elements a message is read from: each the first element of its name inside the message, a
// missing node where it has none. The reader names each one (ListReader.cpp).
struct MessageElements {
    platform::XmlNode id;
    platform::XmlNode text;
    platform::XmlNode senderScreenName;
    platform::XmlNode recipientScreenName;
    platform::XmlNode createdAt;
    platform::XmlNode sender;    // the sender's user object
    platform::XmlNode recipient; // the recipient's
};

// The details from a message's elements. Never fails on what the document holds.
MessageDetails readMessageDetails(const MessageElements &message);

} // namespace service
