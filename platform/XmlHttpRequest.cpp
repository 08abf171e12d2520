#include "XmlHttpRequest.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QUrl>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

struct CurlGlobal {
    CurlGlobal() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw Failure("the HTTP transport could not be initialised");
    }
    ~CurlGlobal() { curl_global_cleanup(); }
    CurlGlobal(const CurlGlobal &) = delete;
    CurlGlobal &operator=(const CurlGlobal &) = delete;
};

void initialiseCurl() {
    static CurlGlobal global;
}

struct EasyDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct ShareDeleter {
    void operator()(CURLSH *handle) const { curl_share_cleanup(handle); }
};
using ShareHandle = std::unique_ptr<CURLSH, ShareDeleter>;

// One pool of connections, DNS answers and TLS sessions for every request object of the process,
// so that a run of requests to the service travels over one kept-alive connection.
class SharedState {
public:
    SharedState() {
        initialiseCurl();
        handle_.reset(curl_share_init());
        if (!handle_)
            throw Failure("the HTTP transport could not be initialised");
        curl_share_setopt(handle_.get(), CURLSHOPT_LOCKFUNC, &SharedState::lock);
        curl_share_setopt(handle_.get(), CURLSHOPT_UNLOCKFUNC, &SharedState::unlock);
        curl_share_setopt(handle_.get(), CURLSHOPT_USERDATA, this);
        for (curl_lock_data data :
             {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
            if (curl_share_setopt(handle_.get(), CURLSHOPT_SHARE, data) != CURLSHE_OK)
                throw Failure("the HTTP transport could not be initialised");
        }
    }

    CURLSH *handle() const { return handle_.get(); }

    // Request objects come and go one per request; their easy handles stay. curl_easy_perform
    // gives a new handle its own multi handle, wake-up socket pair included, and on a kept-alive
    // connection that set-up and its clean-up cost about a third of the client's time per request.
    EasyHandle takeIdle() {
        std::lock_guard<std::mutex> lock(idleMutex_);
        if (idle_.empty())
            return EasyHandle(curl_easy_init());
        EasyHandle easy = std::move(idle_.back());
        idle_.pop_back();
        return easy;
    }

    void putIdle(EasyHandle easy) {
        curl_easy_reset(easy.get());
        std::lock_guard<std::mutex> lock(idleMutex_);
        if (idle_.size() < kIdleLimit)
            idle_.push_back(std::move(easy));
    }

private:
    static constexpr std::size_t kIdleLimit = 4;

    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self) {
        static_cast<SharedState *>(self)->mutexFor(data).lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self) {
        static_cast<SharedState *>(self)->mutexFor(data).unlock();
    }
    std::mutex &mutexFor(curl_lock_data data) {
        const auto index = static_cast<std::size_t>(data);
        return mutexes_[index < mutexes_.size() ? index : 0];
    }

    // Declared before the handle so that they outlive its clean-up, which takes the locks.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
    ShareHandle handle_;
    // After the share handle: they are cleaned up first, while it still exists.
    std::mutex idleMutex_;
    std::vector<EasyHandle> idle_;
};

SharedState &sharedState() {
    static SharedState state;
    return state;
}

std::atomic<std::uint64_t> requestsSent{0};
std::atomic<std::uint64_t> connectionsOpened{0};

} // namespace

RequestSettings &requestSettings() {
    static RequestSettings settings;
    return settings;
}

RequestCounters requestCounters() {
    RequestCounters counters;
    counters.requests = requestsSent.load();
    counters.connectionsOpened = connectionsOpened.load();
    return counters;
}

struct XmlHttpRequest::Impl {
    EasyHandle easy;
    // The handle goes back to the shared pool when done. Only requests that share connections
    // may use a pooled handle: a reset leaves the share handle attached.
    bool pooled = false;
    std::string body;
    long status = 0;
    bool opened = false;
    bool reservedInvalidHost = false;
    std::chrono::steady_clock::time_point lastByte;
    std::chrono::milliseconds stallTimeout{0};
    std::array<char, CURL_ERROR_SIZE> error{};

    static size_t receiveBody(char *data, size_t size, size_t count, void *self) {
        auto *impl = static_cast<Impl *>(self);
        impl->body.append(data, size * count);
        impl->lastByte = std::chrono::steady_clock::now();
        return size * count;
    }

    static size_t receiveHeader(char *, size_t size, size_t count, void *self) {
        static_cast<Impl *>(self)->lastByte = std::chrono::steady_clock::now();
        return size * count;
    }

    // libcurl calls this at least once a second while a transfer runs, also when nothing arrives.
    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        const auto *impl = static_cast<Impl *>(self);
        return std::chrono::steady_clock::now() - impl->lastByte > impl->stallTimeout ? 1 : 0;
    }

    ~Impl() {
        if (pooled && easy)
            sharedState().putIdle(std::move(easy));
    }
};

XmlHttpRequest::XmlHttpRequest() : impl_(std::make_unique<Impl>()) {
    impl_->easy = sharedState().takeIdle();
    impl_->pooled = true;
    if (!impl_->easy)
        throw Failure("the request object could not be created");
}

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
    if (!settings.reuseConnections && impl_->pooled) {
        sharedState().putIdle(std::move(impl_->easy));
        impl_->pooled = false;
        impl_->easy.reset(curl_easy_init());
        if (!impl_->easy)
            throw Failure("the request could not be opened");
    }
    impl_->pooled = settings.reuseConnections;
    CURL *easy = impl_->easy.get();
    curl_easy_reset(easy);
    impl_->opened = false;
    impl_->status = 0;
    impl_->body.clear();

    const QByteArray methodBytes = method.toUtf8();
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray userBytes = user.toUtf8();
    const QByteArray passwordBytes = password.toUtf8();
    const QByteArray caFile = settings.extraCaFile.toLocal8Bit();

    // libcurl copies every string option, so the byte arrays may go when open() returns.
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, urlBytes.constData()) == CURLE_OK;
    if (methodBytes == "GET")
        ok &= curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    else if (methodBytes == "HEAD")
        ok &= curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
    else
        ok &= curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, methodBytes.constData()) == CURLE_OK;

    ok &= curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_USERNAME, userBytes.constData()) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_PASSWORD, passwordBytes.constData()) == CURLE_OK;

    ok &= curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // CURLOPT_CAINFO takes the place of the bundle file only; the system's hashed certificate
    // directory (CURLOPT_CAPATH, /etc/ssl/certs on Debian's build) is still searched, so on such a
    // build the file adds trust. Where libcurl has no such directory it replaces the system store,
    // which is acceptable because only tests set it.
    if (!caFile.isEmpty())
        ok &= curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData()) == CURLE_OK;

    ok &= curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                           static_cast<long>(settings.connectTimeout.count())) == CURLE_OK;
    impl_->stallTimeout = settings.stallTimeout;
    ok &= curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::progress) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_XFERINFODATA, impl_.get()) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::receiveBody) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_WRITEDATA, impl_.get()) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::receiveHeader) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_HEADERDATA, impl_.get()) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, impl_->error.data()) == CURLE_OK;

    if (settings.reuseConnections) {
        ok &= curl_easy_setopt(easy, CURLOPT_SHARE, sharedState().handle()) == CURLE_OK;
    } else {
        ok &= curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
    }

    if (!ok)
        throw Failure("the request could not be opened");
    // Names under .invalid never resolve; answering here keeps the lookup off the network.
    const QString host = QUrl(url).host();
    impl_->reservedInvalidHost =
        host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
    impl_->opened = true;
}

void XmlHttpRequest::send() {
    if (!impl_->opened)
        throw Failure("the request was sent before it was opened");
    if (impl_->reservedInvalidHost)
        throw Failure("the host name does not resolve");
    CURL *easy = impl_->easy.get();
    impl_->status = 0;
    impl_->body.clear();
    impl_->error[0] = '\0';
    impl_->lastByte = std::chrono::steady_clock::now();

    const CURLcode result = curl_easy_perform(easy);
    ++requestsSent;
    long connects = 0;
    if (curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK && connects > 0)
        connectionsOpened += static_cast<std::uint64_t>(connects);

    if (result != CURLE_OK) {
        impl_->body.clear();
        std::string what = curl_easy_strerror(result);
        if (result == CURLE_ABORTED_BY_CALLBACK)
            what = "no data arrived within the stall time-out";
        else if (impl_->error[0] != '\0')
            what += std::string(": ") + impl_->error.data();
        throw Failure(what);
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    impl_->status = status;
}

QString XmlHttpRequest::responseText() const {
    return QString::fromUtf8(impl_->body);
}

long XmlHttpRequest::status() const {
    return impl_->status;
}

} // namespace platform
