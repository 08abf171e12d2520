// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The check of a destroy answer, read as a stream, against the same check on the whole document
// object: for every answer and ID both must give the same verdict. Each input is checked as a
// response body, as the content of a message's `id`, and as the document the reading fuzzers'
// generator makes of it, each for the ID it names, if any, for its neighbour, and for 0.
#include "fuzz/DocumentGenerator.h"
#include "fuzz/FuzzInput.h"
#include "platform/xml/XmlDocument.h"
#include "service/DestroyAnswer.h"
#include "service/MessageId.h"

#include <vector>

using fuzz_input::require;

namespace {

// The ID the answer names, read the way the check reads it, when it names one.
std::vector<std::int32_t> namedIds(const platform::ResponseBody &body) {
    try {
        platform::XmlDocument document;
        document.loadXML(body);
        const QString id =
            platform::valueAsText(document.getElementsByTagName(QStringLiteral("direct_message"))
                                      .item(0)
                                      .getElementsByTagName(QStringLiteral("id"))
                                      .item(0)
                                      .childNodes()
                                      .item(0)
                                      .nodeValue());
        const std::int32_t named = service::parseMessageId(id);
        return {named, named == INT32_MAX ? INT32_MIN : named + 1};
    } catch (const platform::Failure &) {
        return {};
    }
}

void checkBothWays(const platform::ResponseBody &body) {
    std::vector<std::int32_t> ids = namedIds(body);
    ids.push_back(0);
    for (const std::int32_t id : ids)
        require(service::namesMessage(body, id) == service::namesMessageInDocument(body, id));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The bytes as they arrived, read as they are where they are UTF-8, and their text.
    const platform::ResponseBody received = fuzz_input::body(data, size);
    checkBothWays(received);
    const QString text = received.text();
    checkBothWays(text);
    // The bytes as the content of the message's `id`, where the check looks closest.
    checkBothWays(QStringLiteral("<direct_message><id>") + text +
                  QStringLiteral("</id><hash-free/></direct_message>"));
    const std::string generated = fuzz_input::generatedDocument(data, size);
    checkBothWays(platform::ResponseBody::fromBytes(generated));
    return 0;
}
