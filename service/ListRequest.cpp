// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/DirectMessagesRequests.h"

#include "platform/net/XmlHttpRequest.h"
#include "platform/xml/XmlDocument.h"
#include "service/SuccessStatus.h"

namespace service {
namespace {

bool holdsRejectionDocument(const platform::ResponseBody &body) {
    platform::XmlDocument document;
    document.setAsync(QStringLiteral("false"));
    document.loadXML(body);
    return document.getElementsByTagName(QStringLiteral("hash")).length() > 0;
}

struct Exchange {
    platform::ResponseBody body;
    long status = 0;
};

Exchange exchange(const QString &method, const QString &address, const Credentials &credentials) {
    platform::XmlHttpRequest request;
    request.open(method, address, false, credentials.user, credentials.password);
    request.send();
    // The bytes are moved out as they arrived: the readers parse them without a decoded copy.
    return {platform::ResponseBody::fromBytes(request.takeResponseBody()), request.status()};
}

} // namespace

QString listAddress(const QString &root, Mailbox mailbox) {
    return root + (mailbox == Mailbox::Received
                       ? QStringLiteral("/direct_messages.xml?count=200")
                       : QStringLiteral("/direct_messages/sent.xml?count=200"));
}

ListOutcome GetDirectMessages(const QString &root, Mailbox mailbox, const Credentials &credentials,
                              const platform::MessageBoxFn &msgBox) {
    const QString address = listAddress(root, mailbox);
    try {
        Exchange response = exchange(QStringLiteral("GET"), address, credentials);
        // A refusal of the credentials is a document for the check to read; any other answer
        // outside 2xx is no list, and must not be taken for an empty one.
        if (!isSuccessStatus(response.status) && !holdsRejectionDocument(response.body))
            throw platform::Failure("list request refused");
        return {std::move(response.body), true};
    } catch (...) {
        msgBox(QStringLiteral(
                   "Error encountered while retrieving Direct Messages from your twitter account."),
               platform::vbCritical);
        return {};
    }
}

} // namespace service
