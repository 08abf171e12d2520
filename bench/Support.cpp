#include "Support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <unistd.h>

namespace bench {

Certificate::Certificate() {
    if (!dir_.isValid())
        return;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-keyout"), keyFile(),
                   QStringLiteral("-out"), certFile()});
    valid_ = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
             openssl.exitCode() == 0;
    if (!valid_)
        qWarning("openssl: %s", openssl.readAll().constData());
}

const Certificate &Certificate::loopback() {
    static const Certificate certificate;
    return certificate;
}

Results &results() {
    static Results instance;
    return instance;
}

std::string deletionKey(bool https, int delayMs, const std::string &variant, int rows) {
    return std::string(https ? "https" : "http") + "/d:" + std::to_string(delayMs) + "/" + variant +
           "/rows:" + std::to_string(rows);
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

DeletionFigures median(const std::vector<DeletionFigures> &runs) {
    const auto of = [&runs](double DeletionFigures::*field) {
        std::vector<double> values;
        for (const DeletionFigures &run : runs)
            values.push_back(run.*field);
        return median(values);
    };
    DeletionFigures m;
    m.wallMs = of(&DeletionFigures::wallMs);
    m.serviceMs = of(&DeletionFigures::serviceMs);
    m.cpuUsPerRequest = of(&DeletionFigures::cpuUsPerRequest);
    m.connectionsOpened = of(&DeletionFigures::connectionsOpened);
    m.fullHandshakes = of(&DeletionFigures::fullHandshakes);
    m.resumedHandshakes = of(&DeletionFigures::resumedHandshakes);
    return m;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void settleWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace bench
