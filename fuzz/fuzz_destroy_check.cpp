// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The check of a destroy answer on any answer: it names at most the one ID the first message's
// first `id` holds, and never an answer with an error document. Each input is checked as a
// response body, as its text, as the content of a message's `id`, and as the document the
// reading fuzzers' generator makes of it, each for the ID it names, if any, its neighbour, and 0.
#include "fuzz/DocumentGenerator.h"
#include "fuzz/FuzzInput.h"
#include "platform/xml/XmlDocument.h"
#include "service/DestroyAnswer.h"
#include "service/MessageId.h"

#include <optional>

using fuzz_input::require;

namespace {

// The ID the answer's first message names, read with the document object's own calls.
std::optional<std::int32_t> namedId(const platform::XmlDocument &document) {
    try {
        const QString id =
            platform::valueAsText(document.getElementsByTagName(QStringLiteral("direct_message"))
                                      .item(0)
                                      .getElementsByTagName(QStringLiteral("id"))
                                      .item(0)
                                      .childNodes()
                                      .item(0)
                                      .nodeValue());
        return service::parseMessageId(id);
    } catch (const platform::Failure &) {
        return std::nullopt;
    }
}

void check(const platform::ResponseBody &body) {
    platform::XmlDocument document;
    document.loadXML(body);
    const bool refusal = document.getElementsByTagName(QStringLiteral("hash")).length() > 0;
    const std::optional<std::int32_t> named = namedId(document);
    std::int32_t ids[] = {0, 1, INT32_MIN};
    if (named) {
        ids[1] = *named;
        ids[2] = *named == INT32_MAX ? INT32_MIN : *named + 1;
    }
    for (const std::int32_t id : ids)
        require(service::namesMessage(body, id) == (!refusal && named && *named == id));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The bytes as they arrived, read as they are where they are UTF-8, and their text.
    const platform::ResponseBody received = fuzz_input::body(data, size);
    check(received);
    const QString text = received.text();
    check(text);
    // The bytes as the content of the message's `id`, where the check looks closest.
    check(QStringLiteral("<direct_message><id>") + text +
          QStringLiteral("</id><hash-free/></direct_message>"));
    check(platform::ResponseBody::fromBytes(fuzz_input::generatedDocument(data, size)));
    return 0;
}
