#pragma once

#include "Failure.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

namespace platform {

// How requests behave beyond what the program asks of them. The program uses the defaults;
// tests shorten the time-outs and trust a certificate they made, benchmarks switch reuse off.
struct RequestSettings {
    std::chrono::milliseconds connectTimeout{30000};
    // A transfer that receives no byte for this long fails.
    std::chrono::milliseconds stallTimeout{60000};
    // Extra certificate authority file to trust (PEM); empty means the system's store only.
    QString extraCaFile;
    // Share connections, DNS answers and TLS sessions across request objects.
    bool reuseConnections = true;
};

RequestSettings &requestSettings();

// Counts since the process started, for tests and benchmarks.
struct RequestCounters {
    std::uint64_t requests = 0;
    std::uint64_t connectionsOpened = 0;
};
RequestCounters requestCounters();

// A synchronous HTTP request: open, send, then read the body whatever the status. send() throws
// Failure only when no complete response arrived (no resolve, refused or broken connection, TLS
// failure, a body cut short, a time-out). Credentials go to the transport as Basic user and
// password; they are never written anywhere else. Redirects are not followed.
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
    // The HTTP status of the response; 0 before send() succeeded.
    long status() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
