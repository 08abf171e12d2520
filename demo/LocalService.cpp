// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/LocalService.h"

#include "demo/BasicAuthorization.h"
#include "demo/ConnectionFaults.h"
#include "demo/TlsHandshakeCounter.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

namespace demo {

namespace {

const char *const xmlContentType = "application/xml; charset=utf-8";

bool startsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

void ignoreBrokenPipes() {
    // Writing to a connection a script has dropped must not end the test process.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

} // namespace

struct LocalService::Impl {
    struct Script {
        std::string method;
        std::string pathPrefix;
        ScriptedResponse response;
    };

    Options options;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = -1;
    bool listening = false;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::vector<StoredMessage> received;
    std::vector<StoredMessage> sent;
    std::deque<Script> scripts;
    std::vector<RecordedRequest> requests;
    TlsHandshakeCounter handshakes;
    std::chrono::nanoseconds answering{0};
    std::function<void(const RecordedRequest &, int)> observer;

    // False when the service is shutting down.
    bool wait(std::chrono::milliseconds delay) {
        if (delay <= std::chrono::milliseconds::zero())
            return true;
        // A timer wakes a thread up to a hundred microseconds late, which over a run of short
        // delays adds up to time the benchmarks would charge to the client: sleep to just short of
        // the deadline, then spin.
        const auto deadline = std::chrono::steady_clock::now() + delay;
        std::unique_lock<std::mutex> lock(mutex);
        if (stopped.wait_until(lock, deadline - std::chrono::microseconds(300),
                               [this] { return stopping; }))
            return false;
        lock.unlock();
        while (std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        lock.lock();
        return !stopping;
    }

    void handle(const httplib::Request &req, httplib::Response &res);
    int answerScripted(const httplib::Request &req, httplib::Response &res,
                       const RecordedRequest &record, ScriptedResponse script);
    int answer(const httplib::Request &req, httplib::Response &res, const RecordedRequest &record);
};

void LocalService::Impl::handle(const httplib::Request &req, httplib::Response &res) {
    const auto start = std::chrono::steady_clock::now();
    RecordedRequest record;
    record.method = req.method;
    record.target = req.target;
    record.body = req.body;
    record.remotePort = req.remote_port;
    if (req.has_header("Authorization")) {
        record.hadAuthorization = true;
        if (const auto credentials =
                decodeBasicAuthorization(req.get_header_value("Authorization"))) {
            record.user = credentials->user;
            record.password = credentials->password;
        }
    }

    std::optional<ScriptedResponse> script;
    std::function<void(const RecordedRequest &, int)> observe;
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(record);
        const auto match = std::find_if(scripts.begin(), scripts.end(), [&](const Script &s) {
            return s.method == req.method && startsWith(req.path, s.pathPrefix);
        });
        if (match != scripts.end()) {
            script = std::move(match->response);
            scripts.erase(match);
        }
        observe = observer;
    }

    int status = 0;
    if (wait(options.delay))
        status = script ? answerScripted(req, res, record, std::move(*script))
                        : answer(req, res, record);
    {
        std::lock_guard<std::mutex> lock(mutex);
        answering += std::chrono::steady_clock::now() - start;
    }
    if (observe)
        observe(record, status);
}

int LocalService::Impl::answerScripted(const httplib::Request &req, httplib::Response &res,
                                       const RecordedRequest &record, ScriptedResponse script) {
    using Kind = ScriptedResponse::Kind;
    if (script.serviceActs) {
        httplib::Response own;
        script.status = answer(req, own, record);
        script.body = own.body;
        script.contentType = own.get_header_value("Content-Type");
        if (script.noContent && script.status / 100 == 2) {
            script.status = 204;
            script.body.clear();
        }
    }
    if (script.kind == Kind::Answer) {
        if (!wait(script.delay))
            return 0;
        res.status = script.status;
        res.set_content(script.body, script.contentType);
        // Scripted headers take the place of the ones set above (Content-Type, say).
        for (const auto &header : script.headers)
            res.headers.erase(header.first);
        for (const auto &header : script.headers)
            res.headers.emplace(header.first, header.second);
        return script.status;
    }

    const std::vector<int> sockets = serviceSockets(port, req.remote_port);
    const int socket = sockets.empty() ? -1 : sockets.front();
    if (script.kind == Kind::TrickleHeaders) {
        std::string line = "HTTP/1.1 200 OK\r\n";
        for (int n = 0; socket >= 0; ++n) {
            if (::send(socket, line.data(), line.size(), MSG_NOSIGNAL) < 0 || !wait(script.delay))
                break;
            line = "X-Trickle-" + std::to_string(n) + ": still coming\r\n";
        }
        if (socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
        res.status = 500;
        return 0;
    }
    if (script.kind == Kind::EndlessBody) {
        res.status = script.status;
        res.set_chunked_content_provider(script.contentType,
                                         [this](std::size_t, httplib::DataSink &sink) {
                                             static const std::string chunk(1 << 16, 'x');
                                             {
                                                 std::lock_guard<std::mutex> lock(mutex);
                                                 if (stopping)
                                                     return false;
                                             }
                                             return sink.write(chunk.data(), chunk.size());
                                         });
        return script.status;
    }
    if (script.kind == Kind::TrickleBody || script.kind == Kind::AnswerThenStray) {
        auto body = std::make_shared<std::string>(script.body);
        res.status = script.status;
        if (script.kind == Kind::TrickleBody) {
            res.set_content_provider(body->size(), script.contentType,
                                     [this, body, delay = script.delay](
                                         std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                         return wait(delay) && sink.write(body->data() + offset, 1);
                                     });
            return script.status;
        }
        // The answer goes out whole; the stray bytes follow once the client holds it.
        res.set_content_provider(body->size(), script.contentType,
                                 [this, body, socket, delay = script.delay, stray = script.stray](
                                     std::size_t, std::size_t, httplib::DataSink &sink) {
                                     if (!sink.write(body->data(), body->size()))
                                         return false;
                                     if (wait(delay) && socket >= 0)
                                         (void)::send(socket, stray.data(), stray.size(),
                                                      MSG_NOSIGNAL);
                                     return true;
                                 });
        return script.status;
    }
    if (script.kind == Kind::CloseWithoutAnswer || script.kind == Kind::Stall) {
        if (script.kind == Kind::Stall)
            wait(script.delay);
        if (socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
        res.status = 500;
        return 0;
    }

    auto body = std::make_shared<std::string>(
        script.body.empty() ? listDocument(numberedMessages(10)) : script.body);
    const bool reset = script.kind == Kind::ResetMidBody;
    res.status = script.status;
    res.set_content_provider(
        body->size(), script.contentType,
        [this, body, reset, socket](std::size_t, std::size_t, httplib::DataSink &sink) {
            sink.write(body->data(), body->size() / 2);
            if (reset && socket >= 0) {
                // Give the client time to read what was sent before the reset arrives.
                wait(std::chrono::milliseconds(50));
                resetConnection(socket);
            }
            return false; // cpp-httplib then closes the connection without the rest
        });
    return 0;
}

int LocalService::Impl::answer(const httplib::Request &req, httplib::Response &res,
                               const RecordedRequest &record) {
    const auto reply = [&res](int status, const std::string &body) {
        res.status = status;
        res.set_content(body, xmlContentType);
        return status;
    };

    if (!record.hadAuthorization || record.user != options.user ||
        record.password != options.password)
        return reply(401, errorDocument(req.target, "Could not authenticate you."));

    if (req.method == "GET" &&
        (req.path == "/direct_messages.xml" || req.path == "/direct_messages/sent.xml")) {
        std::size_t count = 20;
        if (req.has_param("count")) {
            const std::string text = req.get_param_value("count");
            char *end = nullptr;
            const long value = std::strtol(text.c_str(), &end, 10);
            if (end != text.c_str() && *end == '\0' && value >= 0)
                count = static_cast<std::size_t>(std::min(value, 200L));
        }
        std::vector<StoredMessage> page;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const auto &mailbox = req.path == "/direct_messages.xml" ? received : sent;
            page.assign(mailbox.begin(), mailbox.begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(count, mailbox.size())));
        }
        return reply(200, listDocument(page));
    }

    static const std::regex destroyPath(R"(/direct_messages/destroy/(-?[0-9]{1,18})\.xml)");
    std::smatch match;
    if (req.method == "DELETE" && std::regex_match(req.path, match, destroyPath)) {
        const std::int64_t id = std::stoll(match[1].str());
        std::optional<StoredMessage> removed;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto *mailbox : {&received, &sent}) {
                const auto found =
                    std::find_if(mailbox->begin(), mailbox->end(),
                                 [id](const StoredMessage &message) { return message.id == id; });
                if (found != mailbox->end()) {
                    removed = *found;
                    mailbox->erase(found);
                    break;
                }
            }
        }
        if (!removed)
            return reply(404, errorDocument(req.path, "No direct message with that ID found."));
        return reply(200, messageDocument(*removed));
    }

    return reply(404, errorDocument(req.target, "Sorry, that page does not exist"));
}

LocalService::LocalService() : LocalService(Options()) {}

LocalService::LocalService(Options options) : impl_(std::make_unique<Impl>()) {
    ignoreBrokenPipes();
    Impl &impl = *impl_;
    impl.options = std::move(options);
    const Options &opts = impl.options;
    if (!opts.certFile.empty() && !opts.keyFile.empty()) {
        auto tls =
            std::make_unique<httplib::SSLServer>(opts.certFile.c_str(), opts.keyFile.c_str());
        if (SSL_CTX *context = tls->ssl_context()) {
            impl.handshakes.attach(context);
        }
        impl.server = std::move(tls);
    } else {
        impl.server = std::make_unique<httplib::Server>();
    }
    httplib::Server &server = *impl.server;
    if (!server.is_valid())
        return;

    server.set_tcp_nodelay(true);
    // cpp-httplib's own options add SO_REUSEPORT, with which a second service on a taken port
    // would bind "successfully" and share it.
    server.set_socket_options([](int sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_keep_alive_timeout(opts.keepAliveTimeoutSeconds);
    server.set_keep_alive_max_count(opts.keepAliveMaxCount);
    const auto handler = [&impl](const httplib::Request &req, httplib::Response &res) {
        impl.handle(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);

    if (opts.port == 0) {
        impl.port = server.bind_to_any_port(opts.host);
    } else if (server.bind_to_port(opts.host, opts.port)) {
        impl.port = opts.port;
    }
    if (impl.port <= 0) {
        impl.port = -1;
        return;
    }
    auto finished = std::make_shared<std::atomic<bool>>(false);
    impl.thread = std::thread([&server, finished] {
        server.listen_after_bind();
        *finished = true;
    });
    // The socket already listens; wait for the accepting loop so that stop() cannot come first.
    while (!server.is_running() && !*finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl.listening = !*finished;
}

LocalService::~LocalService() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    if (!impl_->thread.joinable())
        return;
    impl_->server->stop();
    // An idle kept-alive connection holds its worker until the keep-alive time-out, and stopping
    // waits for every worker: ending the connections lets it return at once.
    for (const int socket : serviceSockets(impl_->port))
        ::shutdown(socket, SHUT_RDWR);
    impl_->thread.join();
}

bool LocalService::isListening() const {
    return impl_->listening;
}

int LocalService::port() const {
    return impl_->port;
}

std::string LocalService::root() const {
    const bool tls = !impl_->options.certFile.empty() && !impl_->options.keyFile.empty();
    return std::string(tls ? "https://" : "http://") + impl_->options.host + ":" +
           std::to_string(impl_->port);
}

void LocalService::setReceived(std::vector<StoredMessage> messages) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->received = std::move(messages);
}

void LocalService::setSent(std::vector<StoredMessage> messages) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->sent = std::move(messages);
}

std::vector<StoredMessage> LocalService::received() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

std::vector<StoredMessage> LocalService::sent() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->sent;
}

void LocalService::scriptNext(std::string method, std::string pathPrefix,
                              ScriptedResponse response) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->scripts.push_back({std::move(method), std::move(pathPrefix), std::move(response)});
}

std::vector<RecordedRequest> LocalService::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests;
}

void LocalService::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->requests.clear();
    impl_->handshakes.clear();
    impl_->answering = {};
}

std::size_t LocalService::connectionsUsed() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::set<int> ports;
    for (const RecordedRequest &request : impl_->requests)
        ports.insert(request.remotePort);
    return ports.size();
}

LocalService::TlsHandshakes LocalService::tlsHandshakes() const {
    const TlsHandshakeCounter::Counts counts = impl_->handshakes.counts();
    return {counts.full, counts.resumed};
}

std::chrono::nanoseconds LocalService::answeringTime() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->answering;
}

void LocalService::setRequestObserver(
    std::function<void(const RecordedRequest &, int status)> observer) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

ScriptedResponse answer(int status, std::string body, std::string contentType) {
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

std::vector<StoredMessage> numberedMessages(int count, std::int64_t first) {
    std::vector<StoredMessage> messages;
    for (int i = 0; i < count; ++i) {
        StoredMessage message;
        message.id = first + i;
        message.text = "Message " + std::to_string(message.id);
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace demo
