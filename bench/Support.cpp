// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace bench {

// Runs the local service as a child process and gathers the statistics, process readings and
// shared results the benchmarks use. ServiceProcess starts the child and takes its root from the
// first line it prints; after that each command is one line out and one line back, matched by
// order alone. The certificate and the results are single objects made on first use and kept for
// the whole process, so every benchmark sees the same ones.
QString Context::tool(const char *name) const {
    return QDir(toolsDir).filePath(QString::fromLatin1(name));
}

const testing_support::TestCertificate &loopbackCertificate() {
    // Made once and kept even when making it fails, so callers check isValid() and a later call
    // does not try again.
    static const testing_support::TestCertificate certificate(QStringLiteral("/CN=127.0.0.1"),
                                                              QStringLiteral("IP:127.0.0.1"));
    return certificate;
}

ServiceProcess::ServiceProcess(const Context &context, int delayMs) {
    if (!loopbackCertificate().isValid())
        throw std::runtime_error("no certificate for the local service");
    // Only standard error passes through to the benchmark's own; standard output stays captured,
    // as it carries the answers.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(context.tool("quillory-bench-service"),
                   {QStringLiteral("--delay-ms=%1").arg(delayMs),
                    QStringLiteral("--cert=") + loopbackCertificate().certFile(),
                    QStringLiteral("--key=") + loopbackCertificate().keyFile()});
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the service process did not start");
    const QString first = readLine();
    if (!first.startsWith(QStringLiteral("root ")))
        throw std::runtime_error("the service process did not listen");
    root_ = first.mid(5);
}

ServiceProcess::~ServiceProcess() {
    // Asks first and kills only after ten seconds. The wait after the kill lets the process end
    // before QProcess is destroyed.
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

QString ServiceProcess::readLine() {
    // Looks at the buffer before waiting, since a line that has already arrived would bring no new
    // signal. The 30 seconds bound each wait for more bytes, not the whole line.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(30000))
            throw std::runtime_error("the service process stopped answering");
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

QString ServiceProcess::command(const QString &line) {
    process_.write((line + QLatin1Char('\n')).toUtf8());
    return readLine();
}

void ServiceProcess::fill(int messages, int textBytes) {
    const QString line = textBytes > 0 ? QStringLiteral("fill %1 %2").arg(messages).arg(textBytes)
                                       : QStringLiteral("fill %1").arg(messages);
    if (command(line) != QStringLiteral("ok"))
        throw std::runtime_error("the service process did not take its messages");
}

void ServiceProcess::mark() {
    if (command(QStringLiteral("mark")) != QStringLiteral("ok"))
        throw std::runtime_error("the service process did not mark its span");
}

void ServiceProcess::hold(int milliseconds) {
    if (command(QStringLiteral("hold %1").arg(milliseconds)) != QStringLiteral("ok"))
        throw std::runtime_error("the service process did not hold its answer");
}

ServiceStats ServiceProcess::stats() {
    // The answer is names and values in turn, such as "messages 3 requests 5". A short reply such
    // as an error line yields too few names and is refused below.
    const QStringList words = command(QStringLiteral("stats")).split(QLatin1Char(' '));
    std::map<QString, double> named;
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        named[words[i]] = words[i + 1].toDouble();
    if (named.size() != 9)
        throw std::runtime_error("the service process sent no counts");
    ServiceStats s;
    s.messages = std::size_t(named[QStringLiteral("messages")]);
    s.requests = std::size_t(named[QStringLiteral("requests")]);
    s.connections = std::size_t(named[QStringLiteral("connections")]);
    s.fullHandshakes = std::size_t(named[QStringLiteral("full")]);
    s.resumedHandshakes = std::size_t(named[QStringLiteral("resumed")]);
    s.exchanges = std::uint64_t(named[QStringLiteral("exchanges")]);
    // Nanoseconds to milliseconds: 2500000 becomes 2.5.
    s.connectionMs = named[QStringLiteral("connection_ns")] / 1e6;
    s.handlerMs = named[QStringLiteral("handler_ns")] / 1e6;
    s.spanMs = named[QStringLiteral("span_ns")] / 1e6;
    return s;
}

std::vector<std::int64_t> filledIds(int count) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(1000 + i);
    return ids;
}

Results &results() {
    static Results instance;
    return instance;
}

std::string deletionKey(int delayMs, const std::string &variant, int rows) {
    return "d:" + std::to_string(delayMs) + "/" + variant + "/rows:" + std::to_string(rows);
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 3, 10 gives 2.5.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double quantile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // A fractional index into the sorted values. For 10, 20, 30, 40 and 0.25 it is 0.75, giving
    // 17.5. The fraction must lie between 0 and 1; at 1 there is no next value, so the last is
    // returned.
    const double at = fraction * double(values.size() - 1);
    const std::size_t below = std::size_t(at);
    if (below + 1 >= values.size())
        return values.back();
    return values[below] + (at - double(below)) * (values[below + 1] - values[below]);
}

DeletionFigures median(const std::vector<DeletionFigures> &runs) {
    // Each field gets its own median, so the result may match no single run.
    const auto of = [&runs](double DeletionFigures::*field) {
        std::vector<double> values;
        for (const DeletionFigures &run : runs)
            values.push_back(run.*field);
        return median(values);
    };
    DeletionFigures m;
    m.wallMs = of(&DeletionFigures::wallMs);
    m.serviceMs = of(&DeletionFigures::serviceMs);
    m.handlerMs = of(&DeletionFigures::handlerMs);
    m.cpuUsPerRequest = of(&DeletionFigures::cpuUsPerRequest);
    m.connections = of(&DeletionFigures::connections);
    m.handshakes = of(&DeletionFigures::handshakes);
    m.spanMs = of(&DeletionFigures::spanMs);
    return m;
}

double processCpuSeconds() {
    timespec now{};
    // Counts all threads of this process but not the service's process; only differences between
    // two readings measure a piece of work.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    // Both fields are in pages: 25600 pages of 4096 bytes make 100 MB. An unreadable file leaves
    // 0.
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    // Blocks mapped on their own are not in uordblks, so hblkhd is added.
    return double(info.uordblks + info.hblkhd) / 1024.0;
}

void settleWindows() {
    // Deferred deletions are sent by name because processEvents() alone can leave them queued; it
    // then handles what the destructors posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace bench
