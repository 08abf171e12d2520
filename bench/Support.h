#pragma once

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Where the benchmarks find what they need outside their own process.
struct Context {
    QString launcher;  // the program, exiting once its login window is shown
    QString minimalQt; // the peer: one empty window, exiting likewise
    QString outputDir; // the sweep's CSV goes here
    int soakCycles = 1000;
    int soakMessages = 200;
};

// A self-signed certificate for 127.0.0.1, made with the openssl command when first asked for.
class Certificate {
public:
    static const Certificate &loopback();
    bool isValid() const { return valid_; }
    QString certFile() const { return dir_.filePath(QStringLiteral("loopback.crt")); }
    QString keyFile() const { return dir_.filePath(QStringLiteral("loopback.key")); }

private:
    Certificate();
    QTemporaryDir dir_;
    bool valid_ = false;
};

// One bulk deletion, or a median of several.
struct DeletionFigures {
    double wallMs = 0;
    double serviceMs = 0;       // the service's own time answering the deletion's requests
    double cpuUsPerRequest = 0; // the GUI thread's own CPU time: the client's work alone
    double connectionsOpened = 0;
    double fullHandshakes = 0;
    double resumedHandshakes = 0;
};

// What the benchmarks found, for the summary printed after them.
struct Results {
    std::map<std::string, DeletionFigures> deletions; // keyed by deletionKey()
    std::map<std::string, double> values;
};
Results &results();

std::string deletionKey(bool https, int delayMs, const std::string &variant, int rows = 200);

double median(std::vector<double> values);
DeletionFigures median(const std::vector<DeletionFigures> &runs);

double threadCpuSeconds();
double residentMegabytes();

// Runs the deferred deletions of windows that have closed.
void settleWindows();

} // namespace bench
