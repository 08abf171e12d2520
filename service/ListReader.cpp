// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/ListReader.h"

#include "platform/xml/XmlDocument.h"
#include "service/MessageId.h"

#include <limits>

namespace service {

namespace {

// Turns a list document into table entries and rows: the count is stored first, then the elements
// are taken in document order, each ID going into the table before its text goes to the rows, so
// entry i and row i stay paired. The helper reads the first child node of the first descendant
// with the given name, at whatever depth it lies. An exception at any step ends the run in one
// message box.
QString firstValueText(const platform::XmlNode &message, const QString &name) {
    return platform::valueAsText(
        message.getElementsByTagName(name).item(0).childNodes().item(0).nodeValue());
}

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
        // Checked before the cast: 32767 still fits, while 32768 would wrap to -32768.
        if (length > std::numeric_limits<std::int16_t>::max())
            throw platform::Failure("more messages than the count can hold");
        module.DM_Count = static_cast<std::int16_t>(length);

        // With no messages this is -1, so the loop is skipped and DM_List is not called.
        const int last = length - 1;
        for (int i = 0; i <= last; ++i) {
            // Index 200 is the last of the table's 201 entries. Of 202 messages the first 201 are
            // stored and listed, then this throws with DM_Count already at 202.
            if (i > 200)
                throw platform::Failure("more messages than the ID table can hold");
            const platform::XmlNode message = messages.item(i);
            module.DM_IDs[static_cast<std::size_t>(i)] =
                parseMessageId(firstValueText(message, QStringLiteral("id")));
            // The first reference may load the list window, whose load handler shows the count
            // while the list is still empty and the first ID is already stored.
            MessageRows &rows = DM_List();
            rows.AddItem(firstValueText(message, QStringLiteral("text")));
        }
    } catch (...) {
        msgBox(QStringLiteral("Error encountered while parsing the XML response."),
               platform::vbCritical);
    }
}

} // namespace service
