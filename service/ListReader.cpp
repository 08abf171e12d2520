// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/ListReader.h"

#include "platform/xml/XmlDocument.h"
#include "service/MessageDetails.h"
#include "service/MessageId.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace service {

namespace {

// What is read of each message: the value of the first child of its first descendant of each
// of these names.
const QStringList &namesRead() {
    static const QStringList names =
        QStringList{QStringLiteral("id"), QStringLiteral("text")} + messageDetailNames();
    return names;
}

// The first descendants the details are read from, after the message's id and text.
constexpr std::ptrdiff_t kFirstDetail = 2;

QString firstValueText(const std::vector<platform::XmlNode> &firsts, const QString &name) {
    const platform::XmlNode &first = firsts[static_cast<std::size_t>(namesRead().indexOf(name))];
    return platform::valueAsText(first.childNodes().item(0).nodeValue());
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
            const std::vector<platform::XmlNode> &message = firsts[static_cast<std::size_t>(i)];
            module.DM_IDs[static_cast<std::size_t>(i)] =
                parseMessageId(firstValueText(message, QStringLiteral("id")));
            // The first reference may load the list window, whose load handler shows the count
            // while the list is still empty and the first ID is already stored.
            MessageRows &rows = DM_List();
            rows.AddItem(firstValueText(message, QStringLiteral("text")));
            rows.setLastRowDetails(readMessageDetails(
                std::vector<platform::XmlNode>(message.begin() + kFirstDetail, message.end())));
        }
    } catch (...) {
        msgBox(QStringLiteral("Error encountered while parsing the XML response."),
               platform::vbCritical);
    }
}

} // namespace service
