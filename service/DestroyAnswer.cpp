// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/DestroyAnswer.h"

#include "platform/xml/XmlDocument.h"
#include "service/MessageId.h"

namespace service {

bool namesMessage(const platform::ResponseBody &body, std::int32_t ID) {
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
