// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Failure.h"
#include "platform/net/RequestSettings.h"

#include <QString>

#include <memory>
#include <string>

namespace platform {

// A synchronous HTTP request: open, send, then read the body whatever the status. send() throws
// Failure only when no complete response arrived (no resolve, refused or broken connection, TLS
// failure, a body cut short or over the size limit, a time-out). Credentials go to the transport
// as Basic user and password; they are never written anywhere else. Redirects are not followed.
// While send() waits, it runs the wait that the windows installed (RequestWaitHook).
class XmlHttpRequest {
public:
    XmlHttpRequest();
    ~XmlHttpRequest();
    XmlHttpRequest(XmlHttpRequest &&) noexcept;
    XmlHttpRequest &operator=(XmlHttpRequest &&) noexcept;
    XmlHttpRequest(const XmlHttpRequest &) = delete;
    XmlHttpRequest &operator=(const XmlHttpRequest &) = delete;

    // Only synchronous requests exist here: async must be false.
    void open(const QString &method, const QString &url, bool async, const QString &user,
              const QString &password);
    void send();
    // The body decoded as UTF-8.
    QString responseText() const;
    // The body's bytes as they arrived, undecoded.
    const std::string &responseBody() const;
    // The same bytes, moved out to spare a copy; the request holds no body afterwards.
    std::string takeResponseBody();
    // The HTTP status of the response; 0 before send() succeeded.
    long status() const;
    // True when the request went out on a connection opened for it, so that the answer cannot be
    // a late one meant for an earlier request.
    bool onNewConnection() const;
    // Closes the connection the answer came on, and any other kept one: for an answer the caller
    // could not tie to this request, whose own answer may still be on its way. The next request
    // goes out on a new connection.
    void closeConnection();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
