// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/RequestLog.h"

#include <QString>
#include <QUrl>

#include <cstdio>

namespace platform {
namespace {

bool logging = false;

} // namespace

void setRequestLogging(bool on) {
    logging = on;
}

void logRequest(const std::string &method, const std::string &url, long status,
                const std::string &failure, std::uint64_t bytesReceived,
                std::chrono::steady_clock::duration took) {
    if (!logging)
        return;
    // The path and query alone: the root is the build's, and any user part of an address is
    // left out with the host.
    const QByteArray path =
        QUrl(QString::fromStdString(url))
            .toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    const std::string outcome =
        failure.empty() ? "HTTP " + std::to_string(status) : "no answer (" + failure + ")";
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    // One write per line, so that lines never interleave.
    const std::string line = "quillory: " + method + " " + path.toStdString() + " -> " + outcome +
                             ", " + std::to_string(bytesReceived) + " bytes in " +
                             std::to_string(milliseconds) + " ms\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace platform
