// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Renders the program's windows to PNG files with the real widgets, offscreen, the list filled
// from the demo mailbox by a real sign-in to an in-process demo service.

#include "app/Program.h"
#include "demo/LocalService.h"
#include "platform/list/ListBox.h"
#include "platform/widgets/MessageBox.h"
#include "service/Module1.h"
#include "tools/DemoAccount.h"
#include "tools/DemoMailbox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

struct Failed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class W> W &child(QWidget &window, const char *name) {
    W *widget = window.findChild<W *>(QString::fromLatin1(name));
    if (!widget)
        throw Failed(std::string("no control named ") + name);
    return *widget;
}

void click(QWidget &window, const char *button) {
    QTest::mouseClick(&child<QPushButton>(window, button), Qt::LeftButton);
}

void save(QWidget &window, const QDir &folder, const QString &name) {
    const QString path = folder.filePath(name);
    if (!window.grab().save(path))
        throw Failed("cannot write " + path.toStdString());
    std::printf("%s\n", qPrintable(path));
}

std::size_t deletesReceived(const demo::LocalService &service) {
    std::size_t count = 0;
    for (const auto &request : service.requests())
        count += request.method == "DELETE" ? 1 : 0;
    return count;
}

// A run of twelve deletions caught while the ninth waits for its answer, the sixth having been
// refused: the row at work, the rows done and the failed row, as the user sees them.
void renderDeletionUnderWay(Program &program, demo::LocalService &service, const QDir &folder) {
    Form2 &list = program.form2().get();
    for (int row = 0; row < 12; ++row)
        list.DM_List().setSelected(row, true);
    const auto idOfRow = [&](int row) {
        return std::to_string(program.module1().DM_IDs[std::size_t(row)]);
    };
    service.scriptNext("DELETE", "/direct_messages/destroy/" + idOfRow(5) + ".xml",
                       demo::answer(500, "<html>Internal error</html>"));
    demo::ScriptedResponse slow =
        demo::answer(200, "<direct_message><id>" + idOfRow(8) + "</id></direct_message>");
    slow.delay = std::chrono::milliseconds(400);
    service.scriptNext("DELETE", "/direct_messages/destroy/" + idOfRow(8) + ".xml", slow);
    service.clearRequests();

    bool saved = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &list, [&] {
        if (saved || deletesReceived(service) < 9)
            return;
        QTest::qWait(50);
        save(list, folder, QStringLiteral("deletion.png"));
        saved = true;
    });
    watch.start();
    platform::setMessageBoxOverride([](const QString &, int style) {
        return int{(style & 0x0F) == platform::vbYesNo ? platform::vbYes : platform::vbOK};
    });
    click(list, "Command4");
    platform::clearMessageBoxOverride();
    if (!saved)
        throw Failed("the deletion run was not caught under way");
}

void render(const QDir &folder) {
    demo::LocalService::Options options;
    options.user = demo::defaultUser;
    options.password = demo::defaultPassword;
    demo::LocalService service(options);
    if (!service.isListening())
        throw Failed("the demo service could not listen on loopback");
    service.setReceived(demo::receivedMessages(options.user));
    service.setSent(demo::sentMessages(options.user));

    Program program(QString::fromStdString(service.root()));
    program.start();
    Form1 &login = program.form1();
    QTest::keyClicks(&child<QLineEdit>(login, "username"), QString::fromLatin1(demo::defaultUser));
    QTest::keyClicks(&child<QLineEdit>(login, "password"),
                     QString::fromLatin1(demo::defaultPassword));
    save(login, folder, QStringLiteral("login.png"));

    click(login, "about");
    if (!program.form3().isLoaded())
        throw Failed("the About button opened no window");
    save(program.form3().get(), folder, QStringLiteral("about.png"));
    program.form3().get().close();

    QStringList shown;
    platform::setMessageBoxOverride([&shown](const QString &text, int) {
        shown << text;
        return int{platform::vbOK};
    });
    click(login, "login_to_twitter");
    const QStringList expected{QStringLiteral("200 received DMs has been retrieved.")};
    if (shown != expected || !program.form2().isLoaded())
        throw Failed("the sign-in did not list the demo mailbox: " +
                     shown.join(QStringLiteral(" | ")).toStdString());
    Form2 &list = program.form2().get();
    // A few rows checked, as just before a deletion.
    for (int row : {1, 2, 4})
        list.DM_List().setSelected(row, true);
    save(list, folder, QStringLiteral("messages.png"));

    // The confirmation is rendered as MsgBox would show it and answered No: nothing is deleted.
    bool confirmationSaved = false;
    platform::setMessageBoxOverride([&](const QString &text, int style) {
        const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(text, style);
        box->show();
        QApplication::processEvents();
        save(*box, folder, QStringLiteral("confirmation.png"));
        confirmationSaved = true;
        return int{platform::vbNo};
    });
    click(list, "Command4");
    platform::clearMessageBoxOverride();
    if (!confirmationSaved)
        throw Failed("the Delete button asked no confirmation");

    renderDeletionUnderWay(program, service, folder);
}

} // namespace

int main(int argc, char *argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders Quillory's windows to PNG files in <folder>."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Where the PNG files go (created if missing)."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QDir folder(parser.positionalArguments().constFirst());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "quillory-screenshots: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    try {
        render(folder);
    } catch (const Failed &failure) {
        std::fprintf(stderr, "quillory-screenshots: %s\n", failure.what());
        return 1;
    }
    return 0;
}
