// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The demo service: the direct-message service on loopback with one demo account, so the program
// can be tried without an account elsewhere.

#include "config/BuildConfig.h"
#include "demo/LocalService.h"
#include "tools/DemoAccount.h"
#include "tools/DemoMailbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int usageError = 2;

int fail(const QString &message, int code) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(message));
    return code;
}

int usage(const QString &message) {
    return fail(message + QStringLiteral("\nTry --help for the options."), usageError);
}

bool isIpAddress(const QString &text) {
    const std::string address = text.toStdString();
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, address.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, address.c_str(), buffer) == 1;
}

// Why `host` and `port` cannot be listened on, or empty when they can: the service itself only
// says whether it listens, and the user deserves the reason.
QString whyNotListenable(const std::string &host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return QStringLiteral("the address cannot be used");
    const int sock = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    int error = 0;
    if (sock < 0) {
        error = errno;
    } else {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(sock, found->ai_addr, found->ai_addrlen) != 0)
            error = errno;
        close(sock);
    }
    freeaddrinfo(found);
    switch (error) {
    case 0:
        return {};
    case EADDRINUSE:
        return QStringLiteral("the port is already in use (another demo service running?)");
    case EADDRNOTAVAIL:
        return QStringLiteral("the address is not one of this machine's");
    case EACCES:
        return QStringLiteral("ports below 1024 need administrator rights");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// An IPv6 address is bracketed in a URL.
std::string hostForRoot(const std::string &host) {
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

// Serves until one of `stopSignals` arrives; the service stops before this returns.
int serve(const demo::LocalService::Options &options, bool passwordGiven,
          const sigset_t &stopSignals) {
    const auto cannotListen = [&options](const QString &why) {
        return fail(QStringLiteral("cannot listen on %1 port %2: %3. Choose another with --port "
                                   "or --address.")
                        .arg(QString::fromStdString(options.host))
                        .arg(options.port)
                        .arg(why),
                    EXIT_FAILURE);
    };
    if (options.port != 0) {
        const QString why = whyNotListenable(options.host, options.port);
        if (!why.isEmpty())
            return cannotListen(why);
    }
    std::mutex outputMutex;
    demo::LocalService service(options);
    if (!service.isListening())
        return cannotListen(QStringLiteral("the address or port cannot be used"));

    service.setReceived(demo::receivedMessages(options.user));
    service.setSent(demo::sentMessages(options.user));
    // Method, path and status only: never the credentials.
    service.setRequestObserver([&outputMutex](const demo::RecordedRequest &request, int status) {
        const std::lock_guard<std::mutex> lock(outputMutex);
        std::printf("%s %s %d\n", request.method.c_str(), request.target.c_str(), status);
        std::fflush(stdout);
    });

    {
        const std::lock_guard<std::mutex> lock(outputMutex);
        // A password chosen on the command line is not echoed.
        const std::string password = passwordGiven
                                         ? std::string("as given with --password")
                                         : "\"" + std::string(demo::defaultPassword) + "\"";
        std::printf("Quillory demo service listening on http://%s:%d\n",
                    hostForRoot(options.host).c_str(), service.port());
        std::printf("Demo account: user name \"%s\", password %s\n", options.user.c_str(),
                    password.c_str());
        std::printf("Mailboxes: %zu received and %zu sent messages. Ctrl+C stops the service.\n",
                    service.received().size(), service.sent().size());
        std::fflush(stdout);
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillory-demo-service"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves a demo account's direct messages over HTTP, for Quillory to sign "
                       "in to. Stop it with Ctrl+C."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption addressOption(QStringLiteral("address"),
                                           QStringLiteral("IP address to listen on (default: %1).")
                                               .arg(QString::fromLatin1(demo::defaultAddress)),
                                           QStringLiteral("ip"),
                                           QString::fromLatin1(demo::defaultAddress));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("TCP port to listen on, 0 for any free one (default: %1).")
            .arg(demo::defaultPort),
        QStringLiteral("port"), QString::number(demo::defaultPort));
    const QCommandLineOption userOption(
        QStringLiteral("user"),
        QStringLiteral("User name of the demo account (default: %1).")
            .arg(QString::fromLatin1(demo::defaultUser)),
        QStringLiteral("name"), QString::fromLatin1(demo::defaultUser));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("Password of the demo account (default: %1).")
            .arg(QString::fromLatin1(demo::defaultPassword)),
        QStringLiteral("password"), QString::fromLatin1(demo::defaultPassword));
    parser.addOptions({addressOption, portOption, userOption, passwordOption});

    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'.")
                         .arg(parser.positionalArguments().constFirst()));

    const QString address = parser.value(addressOption);
    if (!isIpAddress(address))
        return usage(QStringLiteral("--address: '%1' is not an IP address (such as 127.0.0.1).")
                         .arg(address));
    bool isNumber = false;
    const int port = parser.value(portOption).toInt(&isNumber);
    if (!isNumber || port < 0 || port > 65535)
        return usage(QStringLiteral("--port: '%1' is not a port number (0 to 65535).")
                         .arg(parser.value(portOption)));
    const QString user = parser.value(userOption);
    // Basic credentials put a colon between the user name and the password.
    if (user.isEmpty() || user.contains(QLatin1Char(':')))
        return usage(QStringLiteral("--user: give a name that is not empty and has no ':'."));
    const QString password = parser.value(passwordOption);
    if (password.isEmpty())
        return usage(QStringLiteral("--password: give a password that is not empty."));

    // The service's threads inherit this mask, so only the main thread takes these signals, in
    // serve(), and the service is stopped by its destructor.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    demo::LocalService::Options options;
    options.host = address.toStdString();
    options.port = port;
    options.user = user.toStdString();
    options.password = password.toStdString();
    const int status = serve(options, parser.isSet(passwordOption), stopSignals);
    if (status == 0) {
        std::printf("Quillory demo service stopped.\n");
        std::fflush(stdout);
    }
    return status;
}
