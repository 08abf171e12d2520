// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/DirectMessagesRequests.h"

#include "platform/net/XmlHttpRequest.h"
#include "service/DestroyAnswer.h"
#include "service/SuccessStatus.h"

namespace service {

QString destroyAddress(const QString &root, std::int32_t ID) {
    return root + QStringLiteral("/direct_messages/destroy/") + QString::number(ID) +
           QStringLiteral(".xml");
}

RequestOutcome DeleteDirectMessages(const QString &root, std::int32_t ID,
                                    const Credentials &credentials,
                                    const platform::MessageBoxFn &msgBox) {
    try {
        platform::XmlHttpRequest request;
        request.open(QStringLiteral("DELETE"), destroyAddress(root, ID), false, credentials.user,
                     credentials.password);
        request.send();
        // The check reads the bytes as they arrived; the text is made for the outcome only.
        const platform::ResponseBody body =
            platform::ResponseBody::fromBytes(request.takeResponseBody());
        const bool named = namesMessage(body, ID);
        // On a kept connection, HTTP/1.1 cannot tell a late stray answer to an earlier request
        // from this one's own; only the message's document ties an answer to its deletion. Any
        // other answer leaves its connection behind, since this request's real answer may still
        // be on its way there.
        if (!named)
            request.closeConnection();
        // A bodiless 204 can count only where it cannot be another request's: as the first
        // answer on a new connection.
        const bool done =
            named || (request.status() == 204 && body.isEmpty() && request.onNewConnection());
        if (!isSuccessStatus(request.status()) || !done)
            throw platform::Failure("destroy request refused");
        return {body.text(), true};
    } catch (...) {
        msgBox(QStringLiteral("Error encountered while deleting Direct Message with ID: ") +
                   QString::number(ID),
               platform::vbCritical);
        return {};
    }
}

} // namespace service
