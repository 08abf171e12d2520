// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/MessageBoxStyle.h"
#include "platform/xml/ResponseBody.h"
#include "service/Credentials.h"

#include <QString>

#include <cstdint>

namespace service {

enum class Mailbox { Received, Sent };

QString listAddress(const QString &root, Mailbox mailbox);
QString destroyAddress(const QString &root, std::int32_t ID);

// A response body, and whether the request counts as done.
struct RequestOutcome {
    QString body;
    bool succeeded = false;
};

// The list request's outcome: its body as it arrived, for the readers to parse without decoding
// it first. Taken as a RequestOutcome, it gives the body's text.
struct ListOutcome {
    platform::ResponseBody body;
    bool succeeded = false;

    operator RequestOutcome() const { return {body.text(), succeeded}; }
};

// Fetches one page of the mailbox. It fails, after showing its message, when no response
// arrives or when the status is outside 200-299 and the body holds no `hash` element; a
// rejection document is a response for the authentication check to read, whatever its status.
ListOutcome GetDirectMessages(const QString &root, Mailbox mailbox, const Credentials &credentials,
                              const platform::MessageBoxFn &msgBox);

// Destroys one message. It succeeds only on a 2xx answer that is the destroyed message's document
// (its first message's first `id` names ID), or a bodiless 204 that came as the first answer on a
// new connection. Anything else fails, after showing its message naming the ID: no response, a
// status outside 200-299, an error document, another message, or any other 2xx answer, which may
// be a late one meant for an earlier request.
RequestOutcome DeleteDirectMessages(const QString &root, std::int32_t ID,
                                    const Credentials &credentials,
                                    const platform::MessageBoxFn &msgBox);

} // namespace service
