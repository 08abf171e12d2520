// A bulk deletion through the real command, against its floor (the service's delay per request,
// and the service's own measured time) and its peers: the command's requests without the windows,
// the command with connection reuse off, curl given all the addresses at once, and a curl loop.
#include "Benchmarks.h"

#include "DirectMessagesRequests.h"
#include "ListBox.h"
#include "MessageBoxRecorder.h"
#include "WindowDriver.h"
#include "XmlHttpRequest.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace bench {
namespace {

using testing_support::LocalService;

constexpr int kPage = 200;

struct Scenario {
    bool https = false;
    int delayMs = 0;
};

LocalService::Options serviceOptions(const Scenario &scenario) {
    LocalService::Options options;
    options.delay = std::chrono::milliseconds(scenario.delayMs);
    if (scenario.https) {
        options.certFile = Certificate::loopback().certFile().toStdString();
        options.keyFile = Certificate::loopback().keyFile().toStdString();
    }
    return options;
}

void configureRequests(const Scenario &scenario, bool reuse) {
    platform::requestSettings() = platform::RequestSettings();
    platform::requestSettings().reuseConnections = reuse;
    if (scenario.https)
        platform::requestSettings().extraCaFile = Certificate::loopback().certFile();
}

// Signs in to a full page, checks the first `rows` rows, answers Yes and times the command.
// Connections and handshakes count the whole session: the sign-in and the deletion.
DeletionFigures deleteThroughWindows(const Scenario &scenario, bool reuse, int rows) {
    LocalService service(serviceOptions(scenario));
    if (!service.isListening())
        throw std::runtime_error("the local service did not start");
    service.setReceived(testing_support::numberedMessages(kPage));
    configureRequests(scenario, reuse);
    testing_support::MessageBoxRecorder boxes;
    DeletionFigures figures;
    {
        Program program(window_driver::root(service));
        program.start();
        const platform::RequestCounters before = platform::requestCounters();
        window_driver::signIn(program);
        if (!program.form2().isLoaded())
            throw std::runtime_error("the sign-in did not list the messages");
        Form2 &form2 = program.form2().get();
        for (int row = 0; row < rows; ++row)
            form2.DM_List().setSelected(row, true);
        boxes.answerNext(platform::vbYes);

        const auto answeringBefore = service.answeringTime();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        window_driver::click(form2, "Command4");
        const double cpu = threadCpuSeconds() - cpuStart;
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - start;
        const std::chrono::duration<double, std::milli> answering =
            service.answeringTime() - answeringBefore;

        const platform::RequestCounters after = platform::requestCounters();
        if (service.received().size() != std::size_t(kPage - rows) ||
            boxes.boxes().back().style != platform::vbInformation)
            throw std::runtime_error("the deletion did not delete every checked message");
        figures.wallMs = wall.count();
        figures.serviceMs = answering.count();
        figures.cpuUsPerRequest = cpu * 1e6 / rows;
        figures.connectionsOpened = double(after.connectionsOpened - before.connectionsOpened);
        figures.fullHandshakes = double(service.tlsHandshakes().full);
        figures.resumedHandshakes = double(service.tlsHandshakes().resumed);
        settleWindows();
    }
    platform::requestSettings() = platform::RequestSettings();
    return figures;
}

// The command's requests alone, without the windows: what the windows add is the difference.
DeletionFigures deleteWithRequestsAlone(const Scenario &scenario) {
    LocalService service(serviceOptions(scenario));
    if (!service.isListening())
        throw std::runtime_error("the local service did not start");
    service.setReceived(testing_support::numberedMessages(kPage));
    configureRequests(scenario, true);
    const QString root = window_driver::root(service);
    const service::Credentials credentials{QStringLiteral("alice"), QStringLiteral("wonderland")};
    const auto failed = [](const QString &, int) { return platform::vbOK; };
    const platform::RequestCounters before = platform::requestCounters();
    // The sign-in's list request opens the connection, as it does for the command.
    if (!service::GetDirectMessages(root, service::Mailbox::Received, credentials, failed)
             .succeeded)
        throw std::runtime_error("the list request failed");
    const std::vector<testing_support::StoredMessage> page = service.received();
    const auto answeringBefore = service.answeringTime();

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    int deleted = 0;
    for (const auto &message : page)
        deleted +=
            service::DeleteDirectMessages(root, std::int32_t(message.id), credentials, failed)
                .succeeded;
    const double cpu = threadCpuSeconds() - cpuStart;
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    if (deleted != kPage)
        throw std::runtime_error("the requests did not delete every message");

    DeletionFigures figures;
    figures.wallMs = wall.count();
    figures.serviceMs =
        std::chrono::duration<double, std::milli>(service.answeringTime() - answeringBefore)
            .count();
    figures.cpuUsPerRequest = cpu * 1e6 / kPage;
    figures.connectionsOpened =
        double(platform::requestCounters().connectionsOpened - before.connectionsOpened);
    figures.fullHandshakes = double(service.tlsHandshakes().full);
    figures.resumedHandshakes = double(service.tlsHandshakes().resumed);
    platform::requestSettings() = platform::RequestSettings();
    return figures;
}

// The curl command-line tool, as a user would script it instead: one process per message in a
// bash loop; or, as libcurl's own best, one process given all 200 addresses, reusing its
// connection.
DeletionFigures deleteWithCurl(const Scenario &scenario, bool oneProcess) {
    LocalService service(serviceOptions(scenario));
    if (!service.isListening())
        throw std::runtime_error("the local service did not start");
    service.setReceived(testing_support::numberedMessages(kPage));
    QString ids;
    for (const auto &message : service.received())
        ids += QString::number(message.id) + QLatin1Char(' ');

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("IDS"), ids);
    environment.insert(QStringLiteral("ROOT"), window_driver::root(service));
    environment.insert(QStringLiteral("CA"), Certificate::loopback().certFile());
    const QString caOption = scenario.https ? QStringLiteral(" --cacert \"$CA\"") : QString();
    const QString script =
        oneProcess ? QStringLiteral("urls=(); for id in $IDS; do "
                                    "urls+=(\"$ROOT/direct_messages/destroy/$id.xml\"); done; "
                                    "curl -s -u alice:wonderland -X DELETE") +
                         caOption + QStringLiteral(" \"${urls[@]}\"")
                   : QStringLiteral("for id in $IDS; do curl -s -u alice:wonderland -X DELETE "
                                    "\"$ROOT/direct_messages/destroy/$id.xml\"") +
                         caOption + QStringLiteral("; done");
    QProcess bash;
    bash.setProcessEnvironment(environment);
    bash.setStandardOutputFile(QProcess::nullDevice());
    bash.setStandardErrorFile(QProcess::nullDevice());

    const auto start = std::chrono::steady_clock::now();
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    const bool finished = bash.waitForFinished(300000);
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    if (!finished || bash.exitCode() != 0 || !service.received().empty())
        throw std::runtime_error("curl did not delete every message");

    DeletionFigures figures;
    figures.wallMs = wall.count();
    figures.serviceMs = std::chrono::duration<double, std::milli>(service.answeringTime()).count();
    figures.connectionsOpened = double(service.connectionsUsed());
    figures.fullHandshakes = double(service.tlsHandshakes().full);
    figures.resumedHandshakes = double(service.tlsHandshakes().resumed);
    return figures;
}

DeletionFigures run(const Scenario &scenario, const std::string &variant, int rows) {
    if (variant == "curl-loop" || variant == "curl-1-proc")
        return deleteWithCurl(scenario, variant == "curl-1-proc");
    if (variant == "requests")
        return deleteWithRequestsAlone(scenario);
    return deleteThroughWindows(scenario, variant == "program", rows);
}

void registerDeletion(const Scenario &scenario, const std::string &variant, int rows,
                      int iterations) {
    const std::string key = deletionKey(scenario.https, scenario.delayMs, variant, rows);
    benchmark::RegisterBenchmark(("delete/" + key).c_str(),
                                 [scenario, variant, rows, key](benchmark::State &state) {
                                     std::vector<DeletionFigures> runs;
                                     try {
                                         for (auto _ : state) {
                                             runs.push_back(run(scenario, variant, rows));
                                             state.SetIterationTime(runs.back().wallMs / 1000);
                                         }
                                     } catch (const std::exception &error) {
                                         state.SkipWithError(error.what());
                                         return;
                                     }
                                     const DeletionFigures m = median(runs);
                                     if (scenario.delayMs > 0)
                                         state.counters["x_floor"] =
                                             m.wallMs / (rows * scenario.delayMs);
                                     state.counters["connections"] = m.connectionsOpened;
                                     state.counters["full_TLS"] = m.fullHandshakes;
                                     results().deletions[key] = m;
                                 })
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

void registerDeletionBenchmarks(const Context &) {
    for (const bool https : {false, true}) {
        for (const int delayMs : {0, 5}) {
            const Scenario scenario{https, delayMs};
            const int iterations = delayMs == 0 ? 10 : 7;
            registerDeletion(scenario, "program", kPage, iterations);
            registerDeletion(scenario, "no-reuse", kPage, iterations);
            registerDeletion(scenario, "requests", kPage, iterations);
            registerDeletion(scenario, "curl-1-proc", kPage, iterations);
            registerDeletion(scenario, "curl-loop", kPage, 3);
        }
    }
    // Deletion time against the number of checked rows, for the plot.
    for (const int rows : {1, 10, 50, 100}) {
        for (const char *variant : {"program", "no-reuse"})
            registerDeletion({true, 5}, variant, rows, 3);
    }
}

} // namespace bench
