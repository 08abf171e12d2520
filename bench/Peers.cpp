// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Peers.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

// POSIX leaves this declaration to the program. It hands the bench's own environment, PATH
// included, to the bash it spawns.
extern char **environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string listPath() {
    return "/direct_messages.xml?count=200";
}

std::string destroyPath(std::int64_t id) {
    return "/direct_messages/destroy/" + std::to_string(id) + ".xml";
}

// --- libcurl -----------------------------------------------------------------------------------

struct EasyCleanup {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};

// libcurl may call this several times for one response, so it appends. It must return the number
// of bytes it was given, as any other count makes the transfer fail.
std::size_t collect(char *data, std::size_t size, std::size_t count, void *body) {
    static_cast<std::string *>(body)->append(data, size * count);
    return size * count;
}

// The body is cleared first because collect() only appends. An error status such as 404 is still a
// response and is returned; the throw is for transfers that fail.
long perform(CURL *easy, const char *method, const std::string &url, std::string &body) {
    body.clear();
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (curl_easy_perform(easy) != CURLE_OK)
        throw std::runtime_error("libcurl: no response");
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// --- one TLS connection ------------------------------------------------------------------------

struct ContextFree {
    void operator()(SSL_CTX *context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL *ssl) const { SSL_free(ssl); }
};

// Owns one file descriptor and closes it once, hence no copies. A negative value, as a failed
// socket() gives, is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A blocking HTTP/1.1 client on a single connection. The constructor connects, does the handshake
// and prepares the authorization header; after that exchange() can be called again and again, one
// request at a time.
class TlsConnection {
public:
    explicit TlsConnection(const PeerTarget &target)
        : context_(SSL_CTX_new(TLS_client_method())), socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const std::string prefix = "https://";
        const std::string hostPort = target.root.substr(prefix.size());
        const auto colon = hostPort.rfind(':');
        host_ = hostPort.substr(0, colon);
        hostHeader_ = hostPort;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(std::stoi(hostPort.substr(colon + 1))));
        // Failures of the two calls in the initializer list surface here. A throw from the
        // constructor still destroys the members already built, so the socket and the context are
        // released.
        if (!context_ || socket_.get() < 0 ||
            inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1)
            throw std::runtime_error("socket client: no socket");
        // Sends each small request at once instead of letting the kernel hold it back to join it
        // with later data, a wait that would count as deletion time.
        const int yes = 1;
        setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        if (::connect(socket_.get(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("socket client: connection refused");

        // With this mode the handshake itself fails unless the server's certificate chains up to
        // caFile.
        SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
        if (SSL_CTX_load_verify_locations(context_.get(), target.caFile.c_str(), nullptr) != 1)
            throw std::runtime_error("socket client: cannot read the certificate");
        ssl_.reset(SSL_new(context_.get()));
        // Chain checking alone does not compare the certificate with the peer. This also requires
        // it to name the address, and must be set before SSL_connect, which does the checking.
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_.get()), host_.c_str());
        SSL_set_fd(ssl_.get(), socket_.get());
        if (SSL_connect(ssl_.get()) != 1)
            throw std::runtime_error("socket client: TLS handshake failed");

        const std::string credentials = target.user + ":" + target.password;
        // Base64 makes 4 characters of every 3 bytes begun, and EVP_EncodeBlock adds a terminating
        // zero: 16 bytes need 4 * 6 + 1 = 25. It returns 24, and the resize drops the zero.
        std::string encoded(4 * ((credentials.size() + 2) / 3) + 1, '\0');
        const int length = EVP_EncodeBlock(
            reinterpret_cast<unsigned char *>(encoded.data()),
            reinterpret_cast<const unsigned char *>(credentials.data()), int(credentials.size()));
        encoded.resize(std::size_t(length));
        authorization_ = "Authorization: Basic " + encoded + "\r\n";
    }

    // Sends one request and reads its whole answer; returns the status.
    int exchange(const char *method, const std::string &path) {
        // HTTP/1.1 keeps the connection open unless told otherwise, so no Connection header is
        // needed. The last empty line ends the request, which has no body.
        const std::string request = std::string(method) + " " + path +
                                    " HTTP/1.1\r\nHost: " + hostHeader_ + "\r\n" + authorization_ +
                                    "\r\n";
        // On a blocking socket SSL_write returns once everything is written, so any other count is
        // an error.
        if (SSL_write(ssl_.get(), request.data(), int(request.size())) != int(request.size()))
            throw std::runtime_error("socket client: write failed");

        std::size_t headerEnd = std::string::npos;
        while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
            fill();
        const std::string head = buffer_.substr(0, headerEnd);
        int status = 0;
        if (std::sscanf(head.c_str(), "HTTP/1.1 %d", &status) != 1)
            throw std::runtime_error("socket client: no status line");
        std::size_t length = 0;
        // The search starts at the end of the status line, and each hit is the line break before a
        // header. The name is 15 characters long and the break 2, so the value starts at at + 17;
        // stoul skips the space. Without this header the length stays 0, so the service must send
        // it for any answer with a body.
        for (std::size_t at = head.find("\r\n"); at != std::string::npos;
             at = head.find("\r\n", at + 2)) {
            if (strncasecmp(head.c_str() + at + 2, "Content-Length:", 15) == 0)
                length = std::stoul(head.substr(at + 17));
        }
        // The 4 is the blank line after the headers: with headerEnd 80 and length 20 the answer
        // ends at byte 104.
        while (buffer_.size() < headerEnd + 4 + length)
            fill();
        // Removes exactly this answer. A body left behind would stand in front of the next status
        // line and make the next exchange fail.
        buffer_.erase(0, headerEnd + 4 + length);
        return status;
    }

private:
    // Blocks until some data arrives and appends it, however little, so callers loop until they
    // have enough. 16384 bytes is the most one TLS record carries.
    void fill() {
        char chunk[16384];
        const int read = SSL_read(ssl_.get(), chunk, sizeof chunk);
        if (read <= 0)
            throw std::runtime_error("socket client: connection closed");
        buffer_.append(chunk, std::size_t(read));
    }

    // Members are destroyed from last to first: the TLS object goes before the socket it uses, and
    // the context last. SSL_set_fd does not hand over the descriptor, so Descriptor is the one to
    // close it.
    std::unique_ptr<SSL_CTX, ContextFree> context_;
    Descriptor socket_;
    std::unique_ptr<SSL, SslFree> ssl_;
    std::string host_, hostHeader_, authorization_, buffer_;
};

} // namespace

// libcurl keeps a pointer to body, so it must stay at one address as long as the handle is used;
// the heap allocation gives it that.
struct LibcurlSession::Impl {
    std::unique_ptr<CURL, EasyCleanup> easy{curl_easy_init()};
    std::string root;
    std::string body;
};

LibcurlSession::LibcurlSession(const PeerTarget &target) : impl_(std::make_unique<Impl>()) {
    CURL *easy = impl_->easy.get();
    if (easy == nullptr)
        throw std::runtime_error("libcurl: no handle");
    impl_->root = target.root;
    curl_easy_setopt(easy, CURLOPT_USERNAME, target.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, target.password.c_str());
    // curl_easy_setopt is variadic and reads a long here, hence the cast. With Basic as the only
    // method, the credentials go out with the first request instead of after a 401.
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(easy, CURLOPT_CAINFO, target.caFile.c_str());
    // Keeps libcurl from using signals in the bench process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &impl_->body);
}

// Defined here because unique_ptr can delete Impl only where the type is complete.
LibcurlSession::~LibcurlSession() = default;

long LibcurlSession::perform(const char *method, const std::string &path) {
    // The qualified name picks the free function; plain perform would find this member.
    return bench::perform(impl_->easy.get(), method, impl_->root + path, impl_->body);
}

const std::string &LibcurlSession::body() const {
    return impl_->body;
}

double deleteWithLibcurl(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                         const std::function<void()> &ready) {
    LibcurlSession session(target);
    if (session.perform("GET", listPath()) != 200)
        throw std::runtime_error("libcurl: the list request failed");
    ready();

    // The handshake and the list are already paid for here, so the time covers the deletions on an
    // open connection. The first status other than 200 ends the run.
    const auto start = Clock::now();
    for (const std::int64_t id : ids) {
        if (session.perform("DELETE", destroyPath(id)) != 200)
            throw std::runtime_error("libcurl: a deletion failed");
    }
    return millisecondsSince(start);
}

// Takes the same steps as deleteWithLibcurl, so the two times differ by the client alone.
double deleteWithSocketClient(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                              const std::function<void()> &ready) {
    TlsConnection connection(target);
    if (connection.exchange("GET", listPath()) != 200)
        throw std::runtime_error("socket client: the list request failed");
    ready();

    const auto start = Clock::now();
    for (const std::int64_t id : ids) {
        if (connection.exchange("DELETE", destroyPath(id)) != 200)
            throw std::runtime_error("socket client: a deletion failed");
    }
    return millisecondsSince(start);
}

// The time includes starting bash and, for each id, a new curl process with its own connection and
// handshake.
double deleteWithCurlCommand(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                             const std::function<void()> &ready) {
    std::string idList;
    for (const std::int64_t id : ids)
        idList += std::to_string(id) + " ";
    // Ids 11 and 22 give "for id in 11 22 ; do". The user, password, file and root stand in single
    // quotes and so must contain none, while $id is left outside them for bash to expand. The loop
    // stops at the first curl that exits with an error.
    const std::string script = "for id in " + idList + "; do curl -s -o /dev/null -u '" +
                               target.user + ":" + target.password + "' --cacert '" +
                               target.caFile + "' -X DELETE '" + target.root +
                               "/direct_messages/destroy/'$id.xml || exit 1; done";
    ready();
    // The casts only satisfy the signature, as posix_spawnp does not change the strings. The null
    // pointer ends the list.
    std::vector<char *> argv{const_cast<char *>("bash"), const_cast<char *>("-c"),
                             const_cast<char *>(script.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "bash", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("curl loop: cannot start bash");
    int status = 0;
    // The clock is read after this wait, when the whole loop is over. Death by a signal counts as
    // failure too.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("curl loop: a deletion failed");
    return millisecondsSince(start);
}

} // namespace bench
