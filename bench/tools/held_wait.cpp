// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program waiting for a held answer, in a process of its own on an X display with its
// accessibility on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, a session bus and an accessibility bus
// given by the caller). It signs in with the message boxes answered at once and prints
//   ready BUS_NAME ROW_PATH
// (its name on the accessibility bus and the object path of the list's last row), then reads
// one command a line:
//   delete HOLD_MS  checks the first row and deletes it through the list window's command, its
//                   answer held HOLD_MS by the service (told so by the caller); then prints
//                   "deleted WAKES SECONDS", the event dispatcher's wake-ups over the middle of
//                   the wait (a quarter of a second after the click to a quarter before the
//                   answer) and that span's length, and signs in again ("ready ...")
// and ends at the end of its input.
// Usage: quillory-bench-held-wait ROOT CA_FILE
#include "app/Program.h"
#include "platform/MessageBoxStyle.h"
#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/WindowDriver.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMargin = std::chrono::milliseconds(250);

// What the bridge to the accessibility bus has registered the list's last row as, once it is
// connected.
bool printReady(Program &program) {
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected() || !program.form2().isLoaded())
        return false;
    platform::ListBox &list = program.form2().get().DM_List();
    QAccessibleInterface *listInterface = QAccessible::queryAccessibleInterface(&list);
    if (listInterface == nullptr || listInterface->childCount() == 0)
        return false;
    QAccessibleInterface *row = listInterface->child(listInterface->childCount() - 1);
    if (row == nullptr)
        return false;
    std::printf("ready %s /org/a11y/atspi/accessible/%u\n", qPrintable(bus.baseService()),
                QAccessible::uniqueId(row));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROOT CA_FILE\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    platform::requestSettings().extraCaFile = argv[2];
    testing_support::MessageBoxRecorder boxes;
    Program program(QString::fromLocal8Bit(argv[1]));
    program.start();

    Clock::time_point from, to;
    int wakes = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
        const Clock::time_point now = Clock::now();
        if (now >= from && now < to)
            ++wakes;
    });
    const auto signIn = [&] {
        window_driver::signIn(program);
        // The bridge connects to the accessibility bus once the session bus has answered.
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, poll, [&program, poll] {
            if (printReady(program))
                poll->deleteLater();
        });
        poll->start(20);
    };

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        // Nothing more is read while the command runs, its wait included.
        input.setEnabled(false);
        std::string line;
        if (!std::getline(std::cin, line)) {
            QCoreApplication::exit(0);
            return;
        }
        if (line.rfind("delete ", 0) == 0 && program.form2().isLoaded()) {
            const auto hold = std::chrono::milliseconds(std::stoi(line.substr(7)));
            Form2 &form2 = program.form2().get();
            form2.DM_List().setSelected(0, true);
            boxes.answerNext(platform::vbYes);
            wakes = 0;
            from = Clock::now() + kMargin;
            to = Clock::now() + hold - kMargin;
            window_driver::click(form2, "Command4");
            std::printf("deleted %d %.3f\n", wakes,
                        std::chrono::duration<double>(to - from).count());
            std::fflush(stdout);
            if (program.form2().isLoaded())
                program.form2().get().Unload();
            signIn();
        } else {
            std::printf("error\n");
            std::fflush(stdout);
        }
        input.setEnabled(true);
    });
    QTimer::singleShot(0, &app, signIn);
    return QApplication::exec();
}
