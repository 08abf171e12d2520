#include "platform/XmlHttpRequest.h"

#include "platform/RequestWait.h"
#include "platform/TransportLoader.h"

#include <QByteArray>
#include <QUrl>

namespace platform {

struct XmlHttpRequest::Impl {
    TransferRequest transfer;
    TransferResult result;
    bool opened = false;
    bool reservedInvalidHost = false;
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

    const RequestSettings &settings = requestSettings();
    TransferRequest &transfer = impl_->transfer;
    transfer.method = method.toStdString();
    transfer.url = url.toStdString();
    transfer.user = user.toStdString();
    transfer.password = password.toStdString();
    transfer.extraCaFile = settings.extraCaFile.toLocal8Bit().toStdString();
    transfer.connectTimeout = settings.connectTimeout;
    transfer.stallTimeout = settings.stallTimeout;
    transfer.totalTimeout = settings.totalTimeout;
    transfer.bodyLimit = settings.bodyLimit;
    transfer.reuseConnections = settings.reuseConnections;
    impl_->result = {};

    // Names under .invalid never resolve; answering here keeps the lookup off the network.
    const QString host = QUrl(url).host();
    impl_->reservedInvalidHost =
        host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
    impl_->opened = true;
}

void XmlHttpRequest::send() {
    if (!impl_->opened)
        throw Failure("the request was sent before it was opened");
    impl_->result = {};
    if (impl_->reservedInvalidHost)
        throw Failure("the host name does not resolve");

    RequestWait wait;
    TransferResult result = transport().perform(impl_->transfer, [&wait] { wait.keepAlive(); });
    countRequest(result.connectionsOpened);
    if (!result.complete)
        throw Failure(result.error);
    impl_->result = std::move(result);
}

QString XmlHttpRequest::responseText() const {
    const std::string &body = impl_->result.body;
    return QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
}

long XmlHttpRequest::status() const {
    return impl_->result.status;
}

} // namespace platform
