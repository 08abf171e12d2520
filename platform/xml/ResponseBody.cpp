// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/ResponseBody.h"

#include <QByteArrayView>

namespace platform {

// Holds a body in one of two forms, received bytes or a given text, and works out the other views
// of the bytes when first asked. Copies share this state through one pointer, so a decoding or
// validity check made through one copy serves them all. A default-made body has no state and reads
// as empty. When the body did not arrive as bytes, the text is set from the start, so it can be
// read without a check.
struct ResponseBody::Data {
    bool arrivedAsBytes = false;
    std::string bytes;
    // Both decided at the first question.
    std::optional<bool> validUtf8;
    std::optional<QString> text;
};

ResponseBody::ResponseBody(QString text) : data_(std::make_shared<Data>()) {
    data_->text = std::move(text);
}

ResponseBody ResponseBody::fromBytes(std::string bytes) {
    ResponseBody body;
    body.data_ = std::make_shared<Data>();
    body.data_->arrivedAsBytes = true;
    body.data_->bytes = std::move(bytes);
    return body;
}

bool ResponseBody::isEmpty() const {
    if (!data_)
        return true;
    return data_->arrivedAsBytes ? data_->bytes.empty() : data_->text->isEmpty();
}

const QString &ResponseBody::text() const {
    static const QString none;
    if (!data_)
        return none;
    if (!data_->text) {
        const std::string &bytes = data_->bytes;
        data_->text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return *data_->text;
}

std::optional<std::string_view> ResponseBody::utf8() const {
    if (!data_ || !data_->arrivedAsBytes)
        return std::nullopt;
    const std::string &bytes = data_->bytes;
    // Validity is kept apart from the text, so asking for UTF-8 never makes the UTF-16 copy. The
    // view returned points into the shared bytes and holds only while some copy of the body lives.
    if (!data_->validUtf8)
        data_->validUtf8 = QByteArrayView(bytes).isValidUtf8();
    if (!*data_->validUtf8)
        return std::nullopt;
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::string_view text(bytes);
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    return text;
}

bool ResponseBody::sameAs(const ResponseBody &other) const {
    if (data_ == other.data_)
        return true;
    // A body without state equals any empty one, whichever form that has.
    if (!data_ || !other.data_)
        return isEmpty() && other.isEmpty();
    // Different forms count as different even when the bytes would decode to that text; nothing is
    // decoded to compare.
    if (data_->arrivedAsBytes != other.data_->arrivedAsBytes)
        return false;
    return data_->arrivedAsBytes ? data_->bytes == other.data_->bytes
                                 : *data_->text == *other.data_->text;
}

} // namespace platform
