// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/gate/GatedControls.h"
#include "platform/list/ListBox.h"
#include "service/Module1.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QAccessible>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

// While a command runs, nothing else starts and no control changes, whatever the source: a screen
// reader's actions (what the accessibility bridge calls), a timer, a queued call. A hidden window
// takes no action at all. The service answers slowly, so that each action lands inside a wait.

using namespace expected_texts;
using namespace window_driver;
using testing_support::MessageBoxRecorder;

namespace {

using Intrusion = std::function<void(Program &)>;

// Qt keeps ownership of the returned interface, so callers use it at once and must not delete it.
QAccessibleInterface *accessible(QWidget &window, const char *name) {
    return QAccessible::queryAccessibleInterface(control<QWidget>(window, name));
}

// The action must be on offer before it is called, so a control that no longer offers it fails the
// test instead of passing as one that ignored the press. QVERIFY returns from this helper only:
// the failure is recorded and the caller carries on.
void act(QWidget &window, const char *name, const QString &action) {
    QAccessibleActionInterface *actions = accessible(window, name)->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(action), name);
    actions->doAction(action);
}

// The window is looked up when the intrusion fires, not when the row is built, because the list
// window does not exist at that time. The name is kept as a bare pointer and must outlive the row,
// as a string literal does.
Intrusion press(QWidget &(*window)(Program &), const char *name) {
    return [window, name](Program &program) {
        act(window(program), name, QAccessibleActionInterface::pressAction());
    };
}

// Counterpart of press() for the radio buttons, whose accessible action is a toggle.
Intrusion toggle(QWidget &(*window)(Program &), const char *name) {
    return [window, name](Program &program) {
        act(window(program), name, QAccessibleActionInterface::toggleAction());
    };
}

QWidget &loginWindow(Program &program) {
    return program.form1();
}

QWidget &listWindow(Program &program) {
    return program.form2().get();
}

// Every way a screen reader has into a text box.
Intrusion writeUserName() {
    return [](Program &program) {
        QAccessibleInterface *box = accessible(program.form1(), "username");
        box->setText(QAccessible::Value, QStringLiteral("mallory"));
        QAccessibleEditableTextInterface *editable = box->editableTextInterface();
        QVERIFY(editable);
        editable->insertText(0, QStringLiteral("eve"));
        // The range from 0 to 0 is empty, so this replaces nothing and acts as a third way to
        // insert at the start.
        editable->replaceText(0, 0, QStringLiteral("trudy"));
    };
}

// Sets the check marks on the items themselves, with no click on the list. If it took effect
// during a deletion, rows 0 and 3 would be checked beside rows 1 and 2, and messages 11 and 44
// could go too.
Intrusion queuedCheckOfEveryRow() {
    return [](Program &program) {
        platform::ListBox &list = program.form2().get().DM_List();
        for (int row = 0; row < list.count(); ++row)
            list.item(row)->setCheckState(Qt::Checked);
    };
}

// close() sends a close event that the window may refuse. Its result is dropped here; the checks
// after the run show whether the window stayed until the end.
Intrusion queuedClose() {
    return [](Program &program) { program.form2().get().close(); };
}

// click() emits the button's signal without any mouse or key event, so blocking user input alone
// would not stop it.
Intrusion queuedClick(const char *name) {
    return [name](Program &program) { control<QPushButton>(program.form2().get(), name)->click(); };
}

} // namespace

// The test table stores its cells as QVariant, which needs the type known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(Intrusion)

class TestOneCommandAtATime : public QObject, private ProgramFixture {
    Q_OBJECT

    Form1 &form1() { return program->form1(); }
    Form2 &form2() { return program->form2().get(); }

    // Signed in, rows 1 and 2 of the four checked.
    void signInAndCheckTwo() {
        signIn(*program);
        // Rows count from zero, so rows 1 and 2 stand for messages 22 and 33, the two that
        // expectOnlyTheConfirmedDeletion() looks for.
        form2().DM_List().setSelected(1, true);
        form2().DM_List().setSelected(2, true);
        // The sign-in has left a list request and a count box behind. Both logs are emptied so
        // that the later totals cover the deletion alone.
        service->clearRequests();
        boxes->clear();
    }

    // While a DELETE waits, a close of the list window asks the run to stop (test_stopping_a_run):
    // Qt 6.4 delivers a close() call as it delivers the close box's.
    void addIntrusions(bool closeIncluded = true) {
        QTest::addColumn<Intrusion>("intrusion");
        QTest::newRow("Select All pressed") << press(&listWindow, "Command1");
        QTest::newRow("Select None pressed") << press(&listWindow, "Command2");
        QTest::newRow("Toggle Selection pressed") << press(&listWindow, "Command3");
        QTest::newRow("Delete pressed again") << press(&listWindow, "Command4");
        QTest::newRow("hidden Authenticate pressed") << press(&loginWindow, "login_to_twitter");
        QTest::newRow("hidden About pressed") << press(&loginWindow, "about");
        QTest::newRow("hidden Sent toggled") << toggle(&loginWindow, "sent");
        QTest::newRow("hidden Sent clicked by a call") << Intrusion(
            [](Program &program) { control<QRadioButton>(program.form1(), "sent")->click(); });
        QTest::newRow("hidden user name written") << writeUserName();
        QTest::newRow("every row checked by a call") << queuedCheckOfEveryRow();
        if (closeIncluded)
            QTest::newRow("the list window closed by a call") << queuedClose();
        QTest::newRow("Select All clicked by a call") << queuedClick("Command1");
    }

    // Exactly the two confirmed rows went, the run ended as usual, and nothing else changed.
    void expectOnlyTheConfirmedDeletion() {
        QCOMPARE(deleteTargets(), std::vector<std::string>({"/direct_messages/destroy/22.xml",
                                                            "/direct_messages/destroy/33.xml"}));
        QCOMPARE(service->requests().size(), std::size_t(2));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        QTRY_VERIFY(!program->form2().isLoaded());
        QVERIFY(form1().isVisible());
        QVERIFY(!program->form3().isLoaded());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QRadioButton>(form1(), "rcvd")->isChecked());
        QVERIFY(!control<QRadioButton>(form1(), "sent")->isChecked());
        // Nothing pressed during the run lands once it has ended.
        QTest::qWait(150);
        QVERIFY(boxes->texts().size() == 2);
        QVERIFY(!program->form2().isLoaded());
        QVERIFY(!program->form3().isLoaded());
    }

private Q_SLOTS:
    void init() {
        startSlow({dm(11, "one"), dm(22, "two"), dm(33, "three"), dm(44, "four")},
                  {dm(101, "sent one"), dm(102, "sent two")});
    }
    void cleanup() {
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void nothingStartsWhileADeletionWaits_data() { addIntrusions(false); }

    void nothingStartsWhileADeletionWaits() {
        QFETCH(Intrusion, intrusion);
        signInAndCheckTwo();
        boxes->answerNext(platform::vbYes);
        // Has to be armed before the click, which blocks until the command ends. At 60 ms the
        // first answer, due after 250 ms, is still awaited. The lambda holds the intrusion by
        // reference, so it must fire before this function returns.
        QTimer::singleShot(kIntoTheWaitMs, this, [&] { intrusion(*program); });

        click(form2(), "Command4");

        expectOnlyTheConfirmedDeletion();
    }

    void nothingStartsWhileTheConfirmationIsOpen_data() { addIntrusions(); }

    void nothingStartsWhileTheConfirmationIsOpen() {
        QFETCH(Intrusion, intrusion);
        signInAndCheckTwo();
        boxes->answerNext(platform::vbYes);
        bool first = true;
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            // The completion message is a box too and calls this handler again. The flag limits
            // the intrusion to the first box, the confirmation.
            if (std::exchange(first, false))
                intrusion(*program);
        });

        click(form2(), "Command4");

        expectOnlyTheConfirmedDeletion();
    }

    // A click queued before the command started lands inside its first wait.
    void aClickQueuedBeforeTheRunIsDropped() {
        signInAndCheckTwo();
        boxes->answerNext(platform::vbYes);
        QTimer::singleShot(0, control<QPushButton>(form2(), "Command1"), &QAbstractButton::click);

        click(form2(), "Command4");

        expectOnlyTheConfirmedDeletion();
    }

    // A screen reader's press lands 100 ms after it is made: one made while the completion box
    // is open lands after the run has ended, on the login window shown again, and must not act
    // there.
    void aPressDuringTheLastBoxDoesNotLandAfterTheRun_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("hidden About") << QStringLiteral("about");
        QTest::newRow("hidden Authenticate") << QStringLiteral("login_to_twitter");
    }

    void aPressDuringTheLastBoxDoesNotLandAfterTheRun() {
        QFETCH(QString, button);
        const QByteArray name = button.toLatin1();
        signInAndCheckTwo();
        boxes->answerNext(platform::vbYes);
        boxes->onShown([&](const MessageBoxRecorder::Box &box) {
            if (box.text == kCompletion)
                press(&loginWindow, name.constData())(*program);
        });

        click(form2(), "Command4");

        // The run is over and the press's click is still to come; it has landed once the button
        // is up again.
        QPushButton *pressed = control<QPushButton>(form1(), name.constData());
        QVERIFY(form1().isVisible());
        QVERIFY(pressed->isDown());
        QTRY_VERIFY(!pressed->isDown());
        expectOnlyTheConfirmedDeletion();
    }

    // Here the login window is the shown one and no list window is open yet, so only its own
    // controls are tried.
    void nothingStartsWhileTheSignInWaits_data() {
        QTest::addColumn<Intrusion>("intrusion");
        QTest::newRow("Authenticate pressed") << press(&loginWindow, "login_to_twitter");
        QTest::newRow("About pressed") << press(&loginWindow, "about");
        QTest::newRow("Sent toggled") << toggle(&loginWindow, "sent");
        QTest::newRow("Sent clicked by a call") << Intrusion(
            [](Program &program) { control<QRadioButton>(program.form1(), "sent")->click(); });
        QTest::newRow("user name written") << writeUserName();
        QTest::newRow("Authenticate clicked by a call") << Intrusion([](Program &program) {
            control<QPushButton>(program.form1(), "login_to_twitter")->click();
        });
    }

    void nothingStartsWhileTheSignInWaits() {
        QFETCH(Intrusion, intrusion);
        QTimer::singleShot(kIntoTheWaitMs, this, [&] { intrusion(*program); });
        // Read while the count box is open, because the user name box is emptied later and a name
        // written during the wait would leave no trace by then.
        QString typedAtTheCount;
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            typedAtTheCount = control<QLineEdit>(form1(), "username")->text();
        });

        signIn(*program);

        QCOMPARE(service->requests().size(), std::size_t(1));
        QCOMPARE(service->requests()[0].target, std::string("/direct_messages.xml?count=200"));
        QCOMPARE(boxes->texts(), QStringList(retrieved(4)));
        QVERIFY(program->form2().isLoaded());
        QVERIFY(form2().isVisible());
        QVERIFY(!program->form3().isLoaded());
        // A second list appended by a repeated sign-in would make eight rows.
        QCOMPARE(form2().DM_List().count(), 4);
        QCOMPARE(form2().DM_List().item(0)->text(), QStringLiteral("one"));
        QCOMPARE(program->module1().DM_IDs[0], 11);
        QVERIFY(control<QRadioButton>(form1(), "rcvd")->isChecked());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QCOMPARE(form1().loginState().strUsername, QStringLiteral("alice"));
        QCOMPARE(typedAtTheCount, QStringLiteral("alice"));
        // Outlasts the 100 ms a screen reader's press may take, so an action that was merely put
        // off would show up in the counts below.
        QTest::qWait(150);
        QCOMPARE(service->requests().size(), std::size_t(1));
        QCOMPARE(boxes->texts().size(), 1);
    }

    // Outside any command the hidden login window takes no action: a second sign-in through it
    // would append another mailbox to the open list and overwrite the IDs behind its rows.
    void theHiddenLoginWindowTakesNoAction() {
        signIn(*program);
        service->clearRequests();
        boxes->clear();

        toggle(&loginWindow, "sent")(*program);
        writeUserName()(*program);
        accessible(form1(), "password")->setText(QAccessible::Value, QStringLiteral("secret"));
        press(&loginWindow, "login_to_twitter")(*program);
        press(&loginWindow, "about")(*program);
        QTest::qWait(150);

        QVERIFY(service->requests().empty());
        QVERIFY(boxes->texts().isEmpty());
        QVERIFY(!program->form3().isLoaded());
        QVERIFY(form2().isVisible());
        QVERIFY(control<QRadioButton>(form1(), "rcvd")->isChecked());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QLineEdit>(form1(), "password")->text().isEmpty());
        QCOMPARE(form2().DM_List().count(), 4);
        QCOMPARE(program->module1().DM_IDs[0], 11);

        form2().DM_List().setSelected(0, true);
        boxes->answerNext(platform::vbYes);
        click(form2(), "Command4");
        QCOMPARE(deleteTargets(), std::vector<std::string>({"/direct_messages/destroy/11.xml"}));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
    }

    // A window not shown yet is on no desktop and out of a screen reader's reach: the program's
    // own code may still act through its controls. Once shown and hidden again they take none.
    void aWindowNotShownYetActs() {
        QWidget window;
        auto *button = new QPushButton(&window);
        int runs = 0;
        platform::connectCommand(*button, window, [&] { ++runs; });

        button->click();
        QCOMPARE(runs, 1);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.hide();
        button->click();
        QCOMPARE(runs, 1);
    }

    // A command's own code starts no other command inside it.
    void aCommandStartsNoOtherInsideIt() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::optional<bool> innerStarted;
        bool innerRan = false;

        const bool outerStarted = platform::runCommand(
            window, [&] { innerStarted = platform::runCommand(window, [&] { innerRan = true; }); });

        QVERIFY(outerStarted);
        QCOMPARE(innerStarted, std::optional<bool>(false));
        QVERIFY(!innerRan);
    }

    // The shown window still answers a screen reader as before.
    void theShownWindowStillAnswersAScreenReader() {
        toggle(&loginWindow, "sent")(*program);
        QVERIFY(control<QRadioButton>(form1(), "sent")->isChecked());
        accessible(form1(), "username")->setText(QAccessible::Value, QStringLiteral("alice"));
        accessible(form1(), "password")->setText(QAccessible::Value, QStringLiteral("wonderland"));
        QCOMPARE(control<QLineEdit>(form1(), "username")->text(), QStringLiteral("alice"));

        press(&loginWindow, "login_to_twitter")(*program);

        // The press lands after a short delay, hence the polling. The order matters as well:
        // form2() is asked only once the window is loaded.
        QTRY_VERIFY(program->form2().isLoaded() && form2().isVisible());
        QCOMPARE(boxes->texts(), QStringList(retrieved(2, "sent")));
        // 101 is the first sent message, so the toggle decided which mailbox was requested.
        QCOMPARE(program->module1().DM_IDs[0], 101);
        act(form2(), "Command1", QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(form2().DM_List().Selected(1));
    }
};

QTEST_MAIN(TestOneCommandAtATime)
#include "test_one_command_at_a_time.moc"
