// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Runs one whole session of the program against the local service: a sign-in refused for a wrong
// password, a sign-in, and a deletion of every row of which one fails. Exits with 0 only when all
// of it happened as a person would have seen it; test_security reads what it wrote.
#include "tests/security/ProbeAccount.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/WindowDriver.h"

#include <QApplication>

#include <cstdio>

using namespace window_driver;
using demo::LocalService;
using testing_support::MessageBoxRecorder;

namespace {

int fail(const char *why) {
    std::fprintf(stderr, "session probe: %s\n", why);
    return 1;
}

bool sentWithTheAccount(const LocalService &service) {
    for (const auto &request : service.requests()) {
        if (request.user != probe_account::kUser ||
            (request.password != probe_account::kPassword &&
             request.password != probe_account::kWrongPassword))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));

    LocalService::Options options;
    options.user = probe_account::kUser;
    options.password = probe_account::kPassword;
    LocalService service(options);
    if (!service.isListening())
        return fail("the local service is not listening");
    service.setReceived({dm(11, "one"), dm(22, "two"), dm(33, "three")});
    demo::ScriptedResponse refused;
    refused.status = 500;
    refused.body = LocalService::errorDocument("/direct_messages/destroy/22.xml", "Try again.");
    service.scriptNext("DELETE", "/direct_messages/destroy/22.xml", refused);

    MessageBoxRecorder boxes;
    Program program(root(service));
    program.start();

    const QString user = QString::fromLatin1(probe_account::kUser);
    signIn(program, user, QString::fromLatin1(probe_account::kWrongPassword));
    if (program.form2().isLoaded() || !boxes.texts().value(0).startsWith(QStringLiteral("Auth")))
        return fail("the wrong password was not refused");
    signIn(program, user, QString::fromLatin1(probe_account::kPassword));
    if (!program.form2().isLoaded())
        return fail("the sign-in did not open the list");
    click(program.form2().get(), "Command1");
    boxes.answerNext(platform::vbYes);
    click(program.form2().get(), "Command4");

    if (service.requests().size() != 5 || !sentWithTheAccount(service))
        return fail("the service did not receive two list requests and three deletions");
    if (!boxes.texts().contains(expected_texts::notDeleted(1, 3)))
        return fail("the failed deletion was not reported");
    std::printf("%s\n", probe_account::kDoneMarker);
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", probe_account::kDoneMarker);
    return 0;
}
