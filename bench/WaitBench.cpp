// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program while a request waits, as a screen reader meets it: in a process of its own on the X
// display with its accessibility on (tools/held_wait.cpp), on a private session bus with an
// accessibility bus. This process asks it for a list row's name over the accessibility bus, as
// a screen reader does for each event, idle and inside a held deletion, in turns; and, inside
// another held deletion where nothing arrives, the program counts its event dispatcher's wake-ups.
#include "bench/Benchmarks.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPage = 200;
constexpr int kHoldMs = 1500;
constexpr int kQueries = 21;
constexpr int kSettleMs = 250;

// A process started with that environment, ended with the benchmark.
class Helper {
public:
    Helper(const QString &program, const QStringList &arguments,
           const QProcessEnvironment &environment) {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
        if (!process_.waitForStarted(10000))
            throw std::runtime_error(program.toStdString() + " did not start");
    }
    ~Helper() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

    QString readLine(int timeoutMs = 30000) {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(timeoutMs))
                throw std::runtime_error("a helper process went quiet");
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Sent at once: with no event loop running here, QProcess would keep it until the next read.
    void write(const QString &line) {
        process_.write((line + QLatin1Char('\n')).toUtf8());
        if (!process_.waitForBytesWritten(5000))
            throw std::runtime_error("a helper process took no command");
    }

private:
    QProcess process_;
};

// A session bus of this benchmark's own, and the accessibility bus launched on it.
struct Buses {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<Helper> session, launcher;
    QString accessibilityAddress;

    explicit Buses(const Context &context) {
        environment.insert(QStringLiteral("DISPLAY"), context.display);
        session = std::make_unique<Helper>(QStringLiteral("dbus-daemon"),
                                           QStringList{QStringLiteral("--session"),
                                                       QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address=1")},
                                           environment);
        const QString address = session->readLine();
        if (address.isEmpty())
            throw std::runtime_error("the session bus gave no address");
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        launcher = std::make_unique<Helper>(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                                            QStringList{QStringLiteral("--launch-immediately")},
                                            environment);
        QDBusConnection bus =
            QDBusConnection::connectToBus(address, QStringLiteral("bench-session"));
        for (int attempt = 0; attempt < 100 && accessibilityAddress.isEmpty(); ++attempt) {
            const QDBusReply<QString> reply = bus.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
            if (reply.isValid())
                accessibilityAddress = reply.value();
            else
                QThread::msleep(50);
        }
        if (accessibilityAddress.isEmpty())
            throw std::runtime_error("no accessibility bus (at-spi-bus-launcher)");
    }
    ~Buses() {
        QDBusConnection::disconnectFromBus(QStringLiteral("bench-a11y"));
        QDBusConnection::disconnectFromBus(QStringLiteral("bench-session"));
    }
};

// A row's name, asked as a screen reader asks it: the Name property of the row's Accessible
// object, over the accessibility bus; its time in ms.
double nameQuery(QDBusConnection &bus, const QString &service, const QString &path) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
    const auto start = Clock::now();
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        reply.arguments().front().value<QDBusVariant>().variant().toString().isEmpty())
        throw std::runtime_error("a row's name was not answered over the accessibility bus");
    return ms;
}

void failed(benchmark::State &state, const std::string &name, const std::string &why) {
    results().failures.push_back(name + ": " + why);
    state.SkipWithError(why.c_str());
}

// Each round: the row's name asked idle; a held deletion with the row's name asked inside it; a
// held deletion with nothing asked, over which the program counts its wake-ups.
void heldWait(benchmark::State &state, const Context &context) {
    std::vector<double> &ratios = results().ratios["wait.name_held/idle"];
    ratios.clear();
    std::vector<double> idleMs, heldMs, wakesPerSecond;
    try {
        if (context.display.isEmpty())
            throw std::runtime_error("no X display (DISPLAY) for the waiting program");
        Buses buses(context);
        QDBusConnection bus =
            QDBusConnection::connectToBus(buses.accessibilityAddress, QStringLiteral("bench-a11y"));
        if (!bus.isConnected())
            throw std::runtime_error("the accessibility bus did not take a connection");
        ServiceProcess service(context, 0);
        service.fill(kPage);
        QProcessEnvironment environment = buses.environment;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        Helper program(context.tool("quillory-bench-held-wait"),
                       {service.root(), loopbackCertificate().certFile()}, environment);
        const auto ready = [&program] {
            const QStringList words = program.readLine().split(QLatin1Char(' '));
            if (words.size() != 3 || words[0] != QStringLiteral("ready"))
                throw std::runtime_error("the waiting program did not show its list");
            return std::pair<QString, QString>(words[1], words[2]);
        };
        const auto deleted = [&program] {
            const QStringList words = program.readLine().split(QLatin1Char(' '));
            if (words.size() != 3 || words[0] != QStringLiteral("deleted"))
                throw std::runtime_error("the held deletion did not end");
            return words[1].toDouble() / words[2].toDouble();
        };
        std::pair<QString, QString> at = ready(); // the program's bus name, the row's path
        for (auto _ : state) {
            std::vector<double> idle, held;
            for (int i = 0; i < kQueries; ++i)
                idle.push_back(nameQuery(bus, at.first, at.second));

            service.hold(kHoldMs);
            program.write(QStringLiteral("delete %1").arg(kHoldMs));
            // The click, its confirmation and the request take a few milliseconds: the deletion
            // waits at the service well before this and answers well after the last question.
            QThread::msleep(kSettleMs);
            const auto firstAsked = Clock::now();
            for (int i = 0; i < kQueries; ++i)
                held.push_back(nameQuery(bus, at.first, at.second));
            deleted();
            // The answer came kHoldMs after the request arrived, and a little more: the request
            // was there before the first question.
            if (Clock::now() - std::chrono::milliseconds(kHoldMs) > firstAsked)
                throw std::runtime_error("the held deletion reached the service too late");
            at = ready();

            service.hold(kHoldMs);
            program.write(QStringLiteral("delete %1").arg(kHoldMs));
            wakesPerSecond.push_back(deleted());
            at = ready();

            idleMs.push_back(median(idle));
            heldMs.push_back(median(held));
            ratios.push_back(heldMs.back() / idleMs.back());
            state.SetIterationTime(heldMs.back() / 1000);
        }
    } catch (const std::exception &error) {
        failed(state, "held wait", error.what());
        return;
    }
    results().values["wait.name_idle_ms"] = median(idleMs);
    results().values["wait.name_held_ms"] = median(heldMs);
    results().values["wait.wakes_per_s"] = median(wakesPerSecond);
    results().values["wait.rounds"] = double(idleMs.size());
    state.counters["name_idle_ms"] = median(idleMs);
    state.counters["name_held_ms"] = median(heldMs);
    state.counters["wakes_per_s"] = median(wakesPerSecond);
}

} // namespace

void registerWaitBenchmark(const Context &context) {
    benchmark::RegisterBenchmark("wait/a-row-name-over-the-accessibility-bus-and-wake-ups",
                                 [context](benchmark::State &state) { heldWait(state, context); })
        ->Iterations(7)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
