// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/Program.h"
#include "demo/LocalService.h"
#include "service/Module1.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace window_driver {

// How late a slow service answers, and a moment inside the first wait of a command that leaves
// room for a screen reader's press (100 ms) to land there too.
constexpr std::chrono::milliseconds kSlowAnswer{250};
constexpr int kIntoTheWaitMs = 60;

// A program at its login window, every message box answered by a recorder, in front of a local
// service or of any other root. Test classes inherit it: init() calls start(), or its three steps
// for a service with options of its own or a program with another root, and cleanup() calls stop().
class ProgramFixture {
protected:
    // The recorder; each program starts with an empty message-ID table of its own.
    void startBoxes() { boxes = std::make_unique<testing_support::MessageBoxRecorder>(); }

    void startService(const demo::LocalService::Options &options = {}) {
        service = std::make_unique<demo::LocalService>(options);
    }

    void startProgram(const QString &serviceRoot) {
        program = std::make_unique<Program>(serviceRoot);
        program->start();
    }

    void startProgram() { startProgram(QString::fromStdString(service->root())); }

    // All three, the service holding the given mailboxes.
    void start(std::vector<demo::StoredMessage> received, std::vector<demo::StoredMessage> sent,
               const demo::LocalService::Options &options = {}) {
        startBoxes();
        startService(options);
        service->setReceived(std::move(received));
        service->setSent(std::move(sent));
        startProgram();
    }

    // All three, the service answering each request `delay` late.
    void startSlow(std::vector<demo::StoredMessage> received, std::vector<demo::StoredMessage> sent,
                   std::chrono::milliseconds delay = kSlowAnswer) {
        demo::LocalService::Options options;
        options.delay = delay;
        start(std::move(received), std::move(sent), options);
    }

    // The targets of the DELETEs the service received, in order.
    std::vector<std::string> deleteTargets() const {
        std::vector<std::string> out;
        for (const auto &request : service->requests())
            if (request.method == "DELETE")
                out.push_back(request.target);
        return out;
    }

    void stop() {
        program.reset();
        boxes.reset();
        service.reset();
    }

    std::unique_ptr<demo::LocalService> service;
    std::unique_ptr<testing_support::MessageBoxRecorder> boxes;
    std::unique_ptr<Program> program;
};

} // namespace window_driver
