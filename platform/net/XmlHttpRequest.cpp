// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/XmlHttpRequest.h"

#include "platform/net/EventLoopWait.h"
#include "platform/net/RequestLog.h"
#include "platform/net/RequestWaitHook.h"
#include "platform/net/TransportLoader.h"

#include <QByteArray>
#include <QCoreApplication>

#include <chrono>
#include <optional>

namespace platform {

struct XmlHttpRequest::Impl {
    TransferRequest transfer;
    TransferResult result;
    bool opened = false;
};

XmlHttpRequest::XmlHttpRequest() : impl_(std::make_unique<Impl>()) {}

XmlHttpRequest::~XmlHttpRequest() = default;
XmlHttpRequest::XmlHttpRequest(XmlHttpRequest &&) noexcept = default;
XmlHttpRequest &XmlHttpRequest::operator=(XmlHttpRequest &&) noexcept = default;

void XmlHttpRequest::open(const QString &method, const QString &url, bool async,
                          const QString &user, const QString &password) {
    if (async)
        throw Failure("asynchronous requests are not supported");
    if (method.isEmpty())
        throw Failure("a request needs a method");

    TransferRequest &transfer = impl_->transfer;
    transfer.method = method.toStdString();
    transfer.url = url.toStdString();
    transfer.user = user.toStdString();
    transfer.password = password.toStdString();
    transfer.settings = requestSettings();
    impl_->result = {};
    impl_->opened = true;
}

void XmlHttpRequest::send() {
    if (!impl_->opened)
        throw Failure("the request was sent before it was opened");
    impl_->result = {};
    const TransferRequest &transfer = impl_->transfer;
    const auto started = std::chrono::steady_clock::now();
    const auto failure = [&](const std::string &reason, std::uint64_t bytes) {
        logRequest(transfer.method, transfer.url, 0, reason, bytes,
                   std::chrono::steady_clock::now() - started);
        return Failure(reason);
    };
    TransferResult result;
    try {
        Transport &carrier = transport();
        const std::unique_ptr<RequestWaitHook> waiting = startRequestWaitHook();
        // A request made while another waits (only a test's transport lets one through) waits on
        // a loop of its own.
        std::optional<EventLoopWait> ownWait;
        EventLoopWait *onEventLoop = nullptr;
        if (waiting && QCoreApplication::instance() != nullptr) {
            onEventLoop = EventLoopWait::shared();
            if (onEventLoop == nullptr)
                onEventLoop = &ownWait.emplace();
        }
        const EventLoopWait::Exchange exchange(onEventLoop);
        result = carrier.perform(transfer, onEventLoop);
    } catch (const Failure &unloaded) {
        throw failure(unloaded.what(), 0);
    }
    countRequest(result.connectionsOpened);
    if (!result.complete)
        throw failure(result.error, result.bytesReceived);
    logRequest(transfer.method, transfer.url, result.status, {}, result.bytesReceived,
               std::chrono::steady_clock::now() - started);
    impl_->result = std::move(result);
}

QString XmlHttpRequest::responseText() const {
    const std::string &body = impl_->result.body;
    return QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
}

const std::string &XmlHttpRequest::responseBody() const {
    return impl_->result.body;
}

std::string XmlHttpRequest::takeResponseBody() {
    return std::move(impl_->result.body);
}

long XmlHttpRequest::status() const {
    return impl_->result.status;
}

bool XmlHttpRequest::onNewConnection() const {
    return impl_->result.newConnection;
}

void XmlHttpRequest::closeConnection() {
    transport().closeKeptConnections();
}

} // namespace platform
