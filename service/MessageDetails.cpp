// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/MessageDetails.h"

namespace service {
namespace {

// The text of the element's first child, as the reader takes a message's text, but empty where
// there is no element or its first child has no text.
QString firstValueOrEmpty(const platform::XmlNode &element) {
    if (element.isNull())
        return {};
    const platform::XmlNode value = element.firstChild();
    if (value.isNull())
        return {};
    return value.nodeValue().value_or(QString());
}

} // namespace

MessageDetails readMessageDetails(const MessageElements &message) {
    MessageDetails details;
    details.senderScreenName = firstValueOrEmpty(message.senderScreenName);
    details.recipientScreenName = firstValueOrEmpty(message.recipientScreenName);
    // The sender and the recipient carry a `created_at` of their own (when the account was made),
    // after the message's in the service's order: when the first one is theirs, the message has
    // no time of its own.
    const platform::XmlNode &time = message.createdAt;
    if (!message.sender.contains(time) && !message.recipient.contains(time))
        details.createdAt = firstValueOrEmpty(time);
    return details;
}

} // namespace service
