// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A bulk deletion through the real command, from the click on "Delete Selected DMs" to the login
// window being back, against its floor (the rows times the service's delay, and the service's own
// time answering at its connections) and against its peers (Peers.h), all on the same service
// process. The program and its peers take turns, so that whatever else the machine does weighs on
// each alike, and each figure is the median of its turns.
#include "bench/Benchmarks.h"

#include "bench/Peers.h"
#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"
#include "platform/net/XmlHttpRequest.h"
#include "service/DirectMessagesRequests.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/WindowDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPage = 200;

DeletionFigures programDeletion(ServiceProcess &service, int rows) {
    service.fill(kPage);
    const platform::RequestSettingsScope scope;
    platform::requestSettings().extraCaFile = loopbackCertificate().certFile().toStdString();
    testing_support::MessageBoxRecorder boxes;
    DeletionFigures figures;
    {
        Program program(service.root());
        program.start();
        window_driver::signIn(program);
        if (!program.form2().isLoaded() || program.form2().get().DM_List().ListCount() != kPage)
            throw std::runtime_error("the sign-in did not list the page");
        Form2 &form2 = program.form2().get();
        for (int row = 0; row < rows; ++row)
            form2.DM_List().setSelected(row, true);
        boxes.answerNext(platform::vbYes);

        const ServiceStats before = service.stats();
        service.mark();
        const double cpuStart = processCpuSeconds();
        const auto start = Clock::now();
        window_driver::click(form2, "Command4");
        figures.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        figures.cpuUsPerRequest = (processCpuSeconds() - cpuStart) * 1e6 / rows;
        const ServiceStats after = service.stats();
        if (after.messages != std::size_t(kPage - rows) || boxes.boxes().empty() ||
            boxes.boxes().back().style != platform::vbInformation)
            throw std::runtime_error("the program did not delete every checked message");
        figures.serviceMs = after.connectionMs - before.connectionMs;
        figures.handlerMs = after.handlerMs - before.handlerMs;
        figures.connections = double(after.connections);
        figures.handshakes = double(after.fullHandshakes + after.resumedHandshakes);
        figures.spanMs = after.spanMs;
        settleWindows();
    }
    return figures;
}

using Peer = double (*)(const PeerTarget &, const std::vector<std::int64_t> &,
                        const std::function<void()> &);

DeletionFigures peerDeletion(ServiceProcess &service, Peer peer, int rows) {
    service.fill(kPage);
    PeerTarget target;
    target.root = service.root().toStdString();
    target.caFile = loopbackCertificate().certFile().toStdString();
    ServiceStats before;
    double cpuStart = 0;
    DeletionFigures figures;
    figures.wallMs = peer(target, filledIds(rows), [&] {
        before = service.stats();
        service.mark();
        cpuStart = processCpuSeconds();
    });
    figures.cpuUsPerRequest = (processCpuSeconds() - cpuStart) * 1e6 / rows;
    const ServiceStats after = service.stats();
    if (after.messages != std::size_t(kPage - rows))
        throw std::runtime_error("a peer did not delete every message");
    figures.serviceMs = after.connectionMs - before.connectionMs;
    figures.handlerMs = after.handlerMs - before.handlerMs;
    figures.connections = double(after.connections);
    figures.handshakes = double(after.fullHandshakes + after.resumedHandshakes);
    figures.spanMs = after.spanMs;
    return figures;
}

// The program's own layers without the windows, to tell where its time above the peers goes: the
// service's delete method (request object, transport and the check of each answer), or the
// request object alone (no check of the answer).
double deleteWithServiceMethod(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                               const std::function<void()> &ready) {
    const QString root = QString::fromStdString(target.root);
    const service::Credentials credentials{QString::fromStdString(target.user),
                                           QString::fromStdString(target.password)};
    const auto failed = [](const QString &, int) { return platform::vbOK; };
    if (!service::GetDirectMessages(root, service::Mailbox::Received, credentials, failed)
             .succeeded)
        throw std::runtime_error("the list request failed");
    ready();
    const auto start = Clock::now();
    for (const std::int64_t id : ids) {
        if (!service::DeleteDirectMessages(root, std::int32_t(id), credentials, failed).succeeded)
            throw std::runtime_error("a deletion failed");
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double deleteWithRequestObject(const PeerTarget &target, const std::vector<std::int64_t> &ids,
                               const std::function<void()> &ready) {
    const QString root = QString::fromStdString(target.root);
    const auto send = [&](const QString &method, const QString &address) {
        platform::XmlHttpRequest request;
        request.open(method, address, false, QString::fromStdString(target.user),
                     QString::fromStdString(target.password));
        request.send();
        if (request.status() != 200 || request.responseText().isEmpty())
            throw std::runtime_error("a request failed");
    };
    send(QStringLiteral("GET"), service::listAddress(root, service::Mailbox::Received));
    ready();
    const auto start = Clock::now();
    for (const std::int64_t id : ids)
        send(QStringLiteral("DELETE"), service::destroyAddress(root, std::int32_t(id)));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

DeletionFigures layerDeletion(ServiceProcess &service, Peer peer, int rows) {
    const platform::RequestSettingsScope scope;
    platform::requestSettings().extraCaFile = loopbackCertificate().certFile().toStdString();
    return peerDeletion(service, peer, rows);
}

struct Variant {
    const char *name;
    std::function<DeletionFigures(ServiceProcess &, int)> run;
};

std::vector<Variant> variants(bool withCurlCommand, bool withLayers) {
    std::vector<Variant> all{
        {"program", &programDeletion},
        {"libcurl",
         [](ServiceProcess &s, int rows) { return peerDeletion(s, &deleteWithLibcurl, rows); }},
        {"socket", [](ServiceProcess &s,
                      int rows) { return peerDeletion(s, &deleteWithSocketClient, rows); }},
    };
    if (withLayers) {
        all.push_back({"service-method", [](ServiceProcess &s, int rows) {
                           return layerDeletion(s, &deleteWithServiceMethod, rows);
                       }});
        all.push_back({"request-object", [](ServiceProcess &s, int rows) {
                           return layerDeletion(s, &deleteWithRequestObject, rows);
                       }});
    }
    if (withCurlCommand)
        all.push_back({"curl-command", [](ServiceProcess &s, int rows) {
                           return peerDeletion(s, &deleteWithCurlCommand, rows);
                       }});
    return all;
}

void registerDeletion(const Context &context, int delayMs, int rows, int rounds,
                      bool withCurlCommand) {
    const std::string name =
        "delete/https/d:" + std::to_string(delayMs) + "/rows:" + std::to_string(rows);
    benchmark::RegisterBenchmark(
        name.c_str(),
        [context, delayMs, rows, withCurlCommand, name](benchmark::State &state) {
            const std::vector<Variant> all = variants(withCurlCommand, rows == kPage);
            std::map<std::string, std::vector<DeletionFigures>> runs;
            try {
                ServiceProcess service(context, delayMs);
                std::size_t round = 0;
                for (auto _ : state) {
                    double total = 0;
                    // The order turns with each round: no variant always follows another.
                    for (std::size_t i = 0; i < all.size(); ++i) {
                        const Variant &variant = all[(i + round) % all.size()];
                        // The command-line loop takes seconds a turn: three turns are enough.
                        if (std::string(variant.name) == "curl-command" && round >= 3)
                            continue;
                        runs[variant.name].push_back(variant.run(service, rows));
                        total += runs[variant.name].back().wallMs;
                    }
                    state.SetIterationTime(total / 1000);
                    ++round;
                }
            } catch (const std::exception &error) {
                results().failures.push_back(name + ": " + error.what());
                state.SkipWithError(error.what());
                return;
            }
            for (const auto &[variant, figures] : runs) {
                const DeletionFigures m = median(figures);
                results().deletions[deletionKey(delayMs, variant, rows)] = m;
                state.counters[variant + "_ms"] = m.wallMs;
            }
            // The program against each peer within each round, where the machine's load was the
            // same for both: the median of these ratios is what the targets are held to.
            const auto perRound = [&](const char *peer, const char *what,
                                      double DeletionFigures::*field) {
                std::vector<double> &ratios =
                    results().ratios[deletionKey(delayMs, std::string(what) + peer, rows)];
                ratios.clear();
                for (std::size_t i = 0; i < runs["program"].size() && i < runs[peer].size(); ++i)
                    ratios.push_back(runs["program"][i].*field / (runs[peer][i].*field));
            };
            for (const char *peer : {"libcurl", "socket"}) {
                perRound(peer, "program/", &DeletionFigures::wallMs);
                perRound(peer, "program-at-service/", &DeletionFigures::spanMs);
                perRound(peer, "program-cpu/", &DeletionFigures::cpuUsPerRequest);
            }
        })
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

void registerDeletionBenchmarks(const Context &context) {
    registerDeletion(context, 0, kPage, 11, false);
    registerDeletion(context, 5, kPage, 15, true);
    // Deletion time against the number of checked rows, for the plot.
    for (const int rows : {1, 10, 50, 100})
        registerDeletion(context, 5, rows, 3, false);
}

} // namespace bench
