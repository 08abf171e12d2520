// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/DestroyAnswer.h"

#include "platform/xml/StreamReader.h"
#include "platform/xml/XmlDocument.h"
#include "service/MessageId.h"

#include <string>

namespace service {
namespace {

using Kind = platform::DocumentTree::Kind;

// Follows the answer as it is read, keeping only the value of the node that can name the message.
class MessageNaming final : public platform::StreamHandler {
public:
    explicit MessageNaming(std::int32_t ID) : id_(ID) {}

    // Whether the document, read to its end, named the message.
    bool named() const { return state_ == State::Named; }

    bool startElement(std::string_view name) override {
        ++depth_;
        // An error document anywhere, even after the message, makes the answer a refusal.
        if (name == "hash")
            return refuse();
        switch (state_) {
        case State::SeekingMessage:
            if (name == "direct_message") {
                state_ = State::SeekingId;
                messageDepth_ = depth_;
            }
            return true;
        case State::SeekingId:
            if (name == "id")
                state_ = State::AtIdStart;
            return true;
        case State::AtIdStart: // the first child is an element, which has no value
            return refuse();
        case State::InValue:
            return finishValue();
        case State::Named:
            return true;
        case State::Refused:
            break;
        }
        return false;
    }

    bool endElement() override {
        const std::size_t closed = depth_--;
        switch (state_) {
        case State::SeekingId: // the message ends without an `id`
            return closed == messageDepth_ ? refuse() : true;
        case State::AtIdStart: // an `id` without children
            return refuse();
        case State::InValue:
            return finishValue();
        default:
            return state_ != State::Refused;
        }
    }

    // Every node that starts here has a value, whatever its kind.
    bool startValue(Kind) override {
        if (state_ == State::InValue)
            return finishValue();
        if (state_ == State::AtIdStart)
            state_ = State::InValue;
        return true;
    }

    bool valuePiece(std::string_view piece) override {
        if (state_ == State::InValue)
            value_.append(piece);
        return true;
    }

    // The end of the text: a value still open is complete.
    void finish() {
        if (state_ == State::InValue)
            finishValue();
    }

private:
    enum class State { SeekingMessage, SeekingId, AtIdStart, InValue, Named, Refused };

    bool refuse() {
        state_ = State::Refused;
        return false;
    }

    bool finishValue() {
        try {
            const QString text =
                QString::fromUtf8(value_.data(), static_cast<qsizetype>(value_.size()));
            if (parseMessageId(text) != id_)
                return refuse();
        } catch (const platform::Failure &) {
            return refuse();
        }
        state_ = State::Named;
        value_.clear();
        return true;
    }

    std::int32_t id_;
    State state_ = State::SeekingMessage;
    std::size_t depth_ = 0;
    std::size_t messageDepth_ = 0;
    std::string value_;
};

} // namespace

bool namesMessage(const platform::ResponseBody &body, std::int32_t ID) {
    MessageNaming naming(ID);
    switch (platform::readStream(body, naming)) {
    case platform::StreamOutcome::Read:
        naming.finish();
        return naming.named();
    case platform::StreamOutcome::HasDocumentType:
        return namesMessageInDocument(body, ID);
    case platform::StreamOutcome::Stopped:
    case platform::StreamOutcome::Unreadable:
        break;
    }
    return false;
}

bool namesMessageInDocument(const platform::ResponseBody &body, std::int32_t ID) {
    if (body.isEmpty())
        return false;
    try {
        platform::XmlDocument document;
        document.setAsync(QStringLiteral("false"));
        document.loadXML(body);
        if (document.getElementsByTagName(QStringLiteral("hash")).length() > 0)
            return false;
        const platform::XmlNode message =
            document.getElementsByTagName(QStringLiteral("direct_message")).item(0);
        const QString id = platform::valueAsText(message.getElementsByTagName(QStringLiteral("id"))
                                                     .item(0)
                                                     .childNodes()
                                                     .item(0)
                                                     .nodeValue());
        return parseMessageId(id) == ID;
    } catch (const platform::Failure &) {
        return false;
    }
}

} // namespace service
