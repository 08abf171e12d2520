// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The check of a destroy answer, read as a stream, against the same check on the whole document
// object: for every answer and ID both must give the same verdict. Half the inputs are response
// bodies as they come, half documents made by the generator of the reading fuzzers; each is
// checked for the ID it names, if any, for its neighbour and for one the input chooses.
#include "fuzz/DocumentGenerator.h"
#include "fuzz/FuzzInput.h"
#include "platform/xml/XmlDocument.h"
#include "service/DestroyAnswer.h"
#include "service/MessageId.h"

#include <cstring>
#include <vector>

using fuzz_input::require;

namespace {

// The ID the answer names, read the way the check reads it, when it names one.
std::vector<std::int32_t> namedIds(const QString &body) {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 5)
        return 0;
    std::int32_t chosen = 0;
    std::memcpy(&chosen, data + 1, sizeof chosen);
    const bool generated = (data[0] & 1) != 0;
    data += 5;
    size -= 5;
    QString body;
    if (generated) {
        const std::string text = fuzz_input::generatedDocument(data, size);
        body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    } else {
        body = fuzz_input::bodyText(data, size);
    }

    std::vector<std::int32_t> ids = namedIds(body);
    ids.push_back(chosen);
    for (const std::int32_t id : ids)
        require(service::namesMessage(body, id) == service::namesMessageInDocument(body, id));
    return 0;
}
