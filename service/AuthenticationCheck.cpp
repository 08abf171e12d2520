// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/AuthenticationCheck.h"

#include "platform/xml/XmlDocument.h"

namespace service {

// The error text is read only once a `hash` element is known to exist. strErrorMessage is assigned
// after every call that can throw on a missing node, which is why a failed read leaves it alone.
bool CheckAuthenticationStatus(const platform::ResponseBody &response, QString &strErrorMessage,
                               const platform::MessageBoxFn &msgBox) {
    const platform::ResponseBody text = response;
    try {
        platform::XmlDocument objXML;
        objXML.setAsync(QStringLiteral("false"));
        objXML.loadXML(text);

        const platform::XmlNodeList hashes = objXML.getElementsByTagName(QStringLiteral("hash"));
        if (hashes.length() > 0) {
            // With `<hash><error>Bad</error></hash>` this gives "Bad". An item(0) that finds
            // nothing is a missing node, and the next call on it throws Failure, so a `hash`
            // without `error`, or an `error` without children, ends in the catch block.
            const std::optional<QString> value = hashes.item(0)
                                                     .getElementsByTagName(QStringLiteral("error"))
                                                     .item(0)
                                                     .childNodes()
                                                     .item(0)
                                                     .nodeValue();
            strErrorMessage = platform::valueAsText(value);
            return false;
        }
        strErrorMessage = QStringLiteral("Nothing");
        return true;
    } catch (...) {
        msgBox(QStringLiteral("Error encountered while authenticating your account with twitter."),
               platform::vbCritical);
        return false;
    }
}

} // namespace service
