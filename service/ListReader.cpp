// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/ListReader.h"

#include "platform/xml/XmlDocument.h"
#include "service/MessageDetails.h"
#include "service/MessageId.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace service {

namespace {

// The one place an element's name meets what it is read for.
struct NamedElement {
    const char16_t *name;
    platform::XmlNode MessageElements::*element;
};
constexpr NamedElement kNamedElements[] = {
    {u"id", &MessageElements::id},
    {u"text", &MessageElements::text},
    {u"sender_screen_name", &MessageElements::senderScreenName},
    {u"recipient_screen_name", &MessageElements::recipientScreenName},
    {u"created_at", &MessageElements::createdAt},
    {u"sender", &MessageElements::sender},
    {u"recipient", &MessageElements::recipient},
};

const QStringList &namesRead() {
    static const QStringList names = [] {
        QStringList all;
        for (const NamedElement &named : kNamedElements)
            all << QString::fromUtf16(named.name);
        return all;
    }();
    return names;
}

// The message's first descendants, found in the order namesRead() gives.
MessageElements elementsOf(const std::vector<platform::XmlNode> &firsts) {
    MessageElements message;
    for (std::size_t i = 0; i < std::size(kNamedElements) && i < firsts.size(); ++i)
        message.*kNamedElements[i].element = firsts[i];
    return message;
}

QString firstValueText(const platform::XmlNode &first) {
    return platform::valueAsText(first.firstChild().nodeValue());
}

// The table holds at most this many IDs; the message after them fails the reading.
constexpr int kMessagesRead = 201;

} // namespace

void ReadXMLFile(const platform::ResponseBody &strXML, Module1 &module,
                 const std::function<MessageRows &()> &DM_List,
                 const platform::MessageBoxFn &msgBox) {
    try {
        platform::XmlDocument objXML;
        objXML.setAsync(QStringLiteral("false"));
        objXML.loadXML(strXML);

        const platform::XmlNodeList messages =
            objXML.getElementsByTagName(QStringLiteral("direct_message"));
        const int length = messages.length();
        if (length > std::numeric_limits<std::int16_t>::max())
            throw platform::Failure("more messages than the count can hold");
        module.DM_Count = static_cast<std::int16_t>(length);

        // Messages may nest: one pass finds what each of them holds.
        const std::vector<std::vector<platform::XmlNode>> firsts =
            messages.firstDescendantsNamed(namesRead(), std::min(length, kMessagesRead));
        const int last = length - 1;
        for (int i = 0; i <= last; ++i) {
            if (i >= kMessagesRead)
                throw platform::Failure("more messages than the ID table can hold");
            const MessageElements message = elementsOf(firsts[static_cast<std::size_t>(i)]);
            module.DM_IDs[static_cast<std::size_t>(i)] = parseMessageId(firstValueText(message.id));
            // The first reference may load the list window, whose load handler shows the count
            // while the list is still empty and the first ID is already stored.
            MessageRows &rows = DM_List();
            rows.AddItem(firstValueText(message.text));
            rows.setLastRowDetails(readMessageDetails(message));
        }
    } catch (...) {
        msgBox(QStringLiteral("Error encountered while parsing the XML response."),
               platform::vbCritical);
    }
}

} // namespace service
