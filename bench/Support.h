// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/support/TestCertificate.h"

#include <QProcess>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Where the benchmarks find what they need outside their own process.
struct Context {
    QString program;   // the program as built, started as a person starts it
    QString toolsDir;  // the quillory-bench-* tools
    QString display;   // the X display the start-up and first sign-in figures are taken on
    QString outputDir; // the sweep's CSV goes here
    int soakCycles = 1000;
    int soakMessages = 200;

    QString tool(const char *name) const;
};

// The local service's certificate, self-signed for 127.0.0.1, made when first asked for.
const testing_support::TestCertificate &loopbackCertificate();

// What the service process counts: connections and handshakes since the last fill(), its time
// answering at its connections since it started.
struct ServiceStats {
    std::size_t messages = 0; // left in the received mailbox
    std::size_t requests = 0;
    std::size_t connections = 0;
    std::size_t fullHandshakes = 0;
    std::size_t resumedHandshakes = 0;
    std::uint64_t exchanges = 0;
    double connectionMs = 0;
    double handlerMs = 0; // of that, its handler's, the delay included, since the last fill()
    double spanMs = 0;    // from the first request after the last mark() to the last answer
};

// The local service over HTTPS with the loopback certificate, in a process of its own
// (tools/service_host.cpp). Throws std::runtime_error when it does not answer.
class ServiceProcess {
public:
    ServiceProcess(const Context &context, int delayMs);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    const QString &root() const { return root_; }
    // `messages` numbered messages with IDs from 1000 up in the received mailbox.
    void fill(int messages, int textBytes = 0);
    // Starts the span of exchanges that stats() reports.
    void mark();
    // The next deletion's answer waits that long first.
    void hold(int milliseconds);
    ServiceStats stats();

private:
    QString command(const QString &line);
    QString readLine();

    QProcess process_;
    QString root_;
};

// The IDs fill() gives its messages, in the list's order.
std::vector<std::int64_t> filledIds(int count);

// One deletion run, or the median of several.
struct DeletionFigures {
    double wallMs = 0;
    double serviceMs = 0;       // the service's time answering the deletion's requests
    double handlerMs = 0;       // of which its handler's, the delay included
    double cpuUsPerRequest = 0; // the client process's CPU time, the service being elsewhere
    double connections = 0;     // over the whole session: the sign-in and the deletion
    double handshakes = 0;      // TLS, full or resumed
    double spanMs = 0;          // the deletion as long as the service saw it
};

// What the benchmarks found, for the summary printed after them.
struct Results {
    std::map<std::string, DeletionFigures> deletions; // keyed by deletionKey()
    std::map<std::string, double> values;
    // Ratios of two figures taken in the same round, one per round: a target is held to their
    // median, with their interquartile range beside it.
    std::map<std::string, std::vector<double>> ratios;
    std::vector<std::string> failures; // benchmarks that could not take their figures
    // Resident kB by mapping, at the first frame and with the list shown, and for each program
    // started to its first frame: where the memory figures come from.
    std::map<std::string, std::pair<double, double>> firstSignInMappings;
    std::map<std::string, std::map<std::string, double>> startUpMappings;
};
Results &results();

std::string deletionKey(int delayMs, const std::string &variant, int rows);

double median(std::vector<double> values);
// The value below which that fraction of the values lie, between the nearest two.
double quantile(std::vector<double> values, double fraction);
DeletionFigures median(const std::vector<DeletionFigures> &runs);

double processCpuSeconds();
double residentMegabytes();
// Bytes the allocator has handed out and not had back, over all its arenas and mappings.
double heapKilobytes();

// Runs the deferred deletions of windows that have closed.
void settleWindows();

} // namespace bench
