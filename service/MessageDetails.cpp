// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/MessageDetails.h"

#include "platform/xml/XmlDocument.h"

namespace service {
namespace {

enum Detail : std::size_t { Sender, Recipient, Time, SenderUser, RecipientUser, DetailCount };

// The text of the element's first child, as the reader takes a message's text, but empty where
// there is no element or its first child has no text.
QString firstValueOrEmpty(const platform::XmlNode &element) {
    if (element.isNull())
        return {};
    const platform::XmlNode value = element.childNodes().item(0);
    if (value.isNull())
        return {};
    return value.nodeValue().value_or(QString());
}

} // namespace

const QStringList &messageDetailNames() {
    static const QStringList names{
        QStringLiteral("sender_screen_name"), QStringLiteral("recipient_screen_name"),
        QStringLiteral("created_at"),         QStringLiteral("sender"),
        QStringLiteral("recipient"),
    };
    return names;
}

MessageDetails readMessageDetails(const std::vector<platform::XmlNode> &firsts) {
    MessageDetails details;
    if (firsts.size() < DetailCount)
        return details;
    details.senderScreenName = firstValueOrEmpty(firsts[Sender]);
    details.recipientScreenName = firstValueOrEmpty(firsts[Recipient]);
    // The sender and the recipient carry a `created_at` of their own (when the account was made),
    // after the message's in the service's order: when the first one is theirs, the message has
    // no time of its own.
    const platform::XmlNode &time = firsts[Time];
    if (!firsts[SenderUser].contains(time) && !firsts[RecipientUser].contains(time))
        details.createdAt = firstValueOrEmpty(time);
    return details;
}

} // namespace service
