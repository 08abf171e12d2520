// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/ListReader.h"

#include "platform/xml/XmlDocument.h"
#include "service/MessageDetails.h"
#include "service/MessageId.h"

#include <algorithm>
#include <exception>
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

// One message as the reader appends it, read before the list window is first referenced: its
// load shows the count, and once the user answers it the rows go in with nothing left to read. A
// failure is kept at the step it came from and raised there, so that what was stored and shown
// before it is as when each message is read in its turn.
struct ReadMessage {
    enum class Step { Id, Text, Details, None };

    std::int32_t id = 0;
    QString text;
    MessageDetails details;
    Step failedAt = Step::None;
    std::exception_ptr failure;

    void raiseAt(Step step) const {
        if (failedAt == step)
            std::rethrow_exception(failure);
    }
};

ReadMessage readMessage(const std::vector<platform::XmlNode> &firsts) {
    ReadMessage read;
    const auto step = [&read](ReadMessage::Step at, const auto &work) {
        if (read.failedAt != ReadMessage::Step::None)
            return;
        try {
            work();
        } catch (...) {
            read.failedAt = at;
            read.failure = std::current_exception();
        }
    };
    MessageElements message;
    step(ReadMessage::Step::Id, [&] {
        message = elementsOf(firsts);
        read.id = parseMessageId(firstValueText(message.id));
    });
    step(ReadMessage::Step::Text, [&] { read.text = firstValueText(message.text); });
    step(ReadMessage::Step::Details, [&] { read.details = readMessageDetails(message); });
    return read;
}

// The messages up to the first that fails, which ends the reading.
std::vector<ReadMessage> readMessages(const std::vector<std::vector<platform::XmlNode>> &firsts) {
    std::vector<ReadMessage> read;
    read.reserve(firsts.size());
    for (const std::vector<platform::XmlNode> &message : firsts) {
        read.push_back(readMessage(message));
        if (read.back().failedAt != ReadMessage::Step::None)
            break;
    }
    return read;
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
        if (length > std::numeric_limits<std::int16_t>::max())
            throw platform::Failure("more messages than the count can hold");
        module.DM_Count = static_cast<std::int16_t>(length);

        // Messages may nest: one pass finds what each of them holds.
        const std::vector<ReadMessage> read = readMessages(
            messages.firstDescendantsNamed(namesRead(), std::min(length, kMessagesRead)));
        const int last = length - 1;
        for (int i = 0; i <= last; ++i) {
            if (i >= kMessagesRead)
                throw platform::Failure("more messages than the ID table can hold");
            const ReadMessage &message = read.at(static_cast<std::size_t>(i));
            message.raiseAt(ReadMessage::Step::Id);
            module.DM_IDs[static_cast<std::size_t>(i)] = message.id;
            // The first reference may load the list window, whose load handler shows the count
            // while the list is still empty and the first ID is already stored.
            MessageRows &rows = DM_List();
            message.raiseAt(ReadMessage::Step::Text);
            rows.AddItem(message.text);
            message.raiseAt(ReadMessage::Step::Details);
            rows.setLastRowDetails(message.details);
        }
    } catch (...) {
        msgBox(QStringLiteral("Error encountered while parsing the XML response."),
               platform::vbCritical);
    }
}

} // namespace service
