// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where the keys go: a window that is shown is the active one, with the keys where its first
// show put them, and Enter on a focused command button presses that button.

#include "platform/list/ListBox.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QApplication>
#include <QShowEvent>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>

using namespace window_driver;

namespace {

// Keys as the desktop delivers them: to the window, which hands them to its focus.
void typeInto(QWidget &window, const QString &text) {
    for (const QChar character : text)
        QTest::keyClick(window.windowHandle(), character.toLatin1());
}

void pressEnter(QWidget &control, int key) {
    control.setFocus();
    QTest::keyClick(&control, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

QList<bool> checkMarks(platform::ListBox &list) {
    QList<bool> marks;
    for (int i = 0; i < list.ListCount(); ++i)
        marks << list.Selected(i);
    return marks;
}

} // namespace

class TestKeys : public QObject, private ProgramFixture {
    Q_OBJECT

    Form1 &form1() { return program->form1(); }
    Form2 &form2() { return program->form2().get(); }

    // Signs in as a keyboard user does: the password typed, then Enter in its box. The hidden
    // login window keeps the password box as its focus, as it does on an X11 desktop.
    void signInByKeys() {
        type(form1(), "username", QStringLiteral("alice"));
        type(form1(), "password", QStringLiteral("wonderland"));
        QTest::keyClick(control<QLineEdit>(form1(), "password"), Qt::Key_Return);
        QVERIFY(program->form2().isLoaded());
        QVERIFY(form2().isVisible());
        control<QLineEdit>(form1(), "password")->setFocus();
    }

    void openAboutByKeys() {
        QPushButton *about = control<QPushButton>(form1(), "about");
        about->setFocus();
        QTest::keyClick(about, Qt::Key_Space);
        QVERIFY(program->form3().loaded());
        QVERIFY(program->form3().loaded()->isVisible());
    }

    static void expectActiveWithFocus(QWidget &window, const char *focus) {
        QVERIFY(window.isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(window, focus));
    }

private Q_SLOTS:
    void init() { start({dm(11, "one"), dm(22, "two"), dm(33, "three")}, {}); }

    void cleanup() { stop(); }

    // Each way back to the login window leaves it in front with the keys in the user-name box:
    // a keyboard user types the next name without reaching for the mouse.
    void backAtTheLoginWindowTheKeysGoToTheUserName_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("list window's close box") << QStringLiteral("list close box");
        QTest::newRow("end of a deletion") << QStringLiteral("deletion");
        QTest::newRow("About window's close box") << QStringLiteral("about close box");
        QTest::newRow("About window's OK") << QStringLiteral("about ok");
    }

    void backAtTheLoginWindowTheKeysGoToTheUserName() {
        QFETCH(QString, way);
        if (way.startsWith(QLatin1String("about"))) {
            type(form1(), "username", QStringLiteral("bob"));
            openAboutByKeys();
            Form3 &about = *program->form3().loaded();
            if (way == QLatin1String("about ok"))
                click(about, "Command1");
            else
                pressCloseBox(about);
            QVERIFY(!program->form3().isLoaded());
        } else {
            signInByKeys();
            if (way == QLatin1String("deletion")) {
                form2().DM_List().setSelected(1, true);
                boxes->answerNext(platform::vbYes);
                click(form2(), "Command4");
                QCOMPARE(service->received().size(), std::size_t(2));
            } else {
                pressCloseBox(form2());
            }
            QVERIFY(!program->form2().isLoaded());
        }

        expectActiveWithFocus(form1(), "username");
        auto *username = control<QLineEdit>(form1(), "username");
        username->clear();
        typeInto(form1(), QStringLiteral("eve"));
        QCOMPARE(username->text(), QStringLiteral("eve"));
        QVERIFY(control<QLineEdit>(form1(), "password")->text().isEmpty());
    }

    // A window restored from the task bar is shown again by the desktop, not by the program: the
    // keys stay in the box the user was typing in, so a password goes on into its own box.
    void aRestoredLoginWindowKeepsTheBoxBeingTypedIn() {
        expectActiveWithFocus(form1(), "username");
        type(form1(), "username", QStringLiteral("demo"));
        auto *password = control<QLineEdit>(form1(), "password");
        password->setFocus();
        typeInto(form1(), QStringLiteral("quill"));

        // As the desktop delivers it (sendEvent would clear the mark).
        QShowEvent restored;
        QSpontaneKeyEvent::setSpontaneous(&restored);
        qApp->notify(&form1(), &restored);
        typeInto(form1(), QStringLiteral("ory"));

        QCOMPARE(QApplication::focusWidget(), password);
        QCOMPARE(password->text(), QStringLiteral("quillory"));
        QCOMPARE(control<QLineEdit>(form1(), "username")->text(), QStringLiteral("demo"));
    }

    // The list and About windows come up in front with the keys where their layouts put them.
    void aWindowShownIsActiveWithItsFirstFocus() {
        signInByKeys();
        expectActiveWithFocus(form2(), "DM_List");
        pressCloseBox(form2());
        openAboutByKeys();
        expectActiveWithFocus(*program->form3().loaded(), "Picture1");
    }

    // Enter on a focused command button presses it, in every window, as Space does. The list
    // window's commands start from row 0 checked; "marks" are the check marks they leave.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<bool>>("marks");
        const std::pair<const char *, QList<bool>> buttons[] = {
            {"login_to_twitter", {}},
            {"about", {}},
            {"OK", {}},
            {"Command1", {true, true, true}},
            {"Command2", {false, false, false}},
            {"Command3", {false, true, true}},
            {"Command4", {true, false, false}},
        };
        for (const auto &[button, marks] : buttons) {
            QTest::addRow("%s, Return", button)
                << QString::fromLatin1(button) << int(Qt::Key_Return) << marks;
            QTest::addRow("%s, keypad Enter", button)
                << QString::fromLatin1(button) << int(Qt::Key_Enter) << marks;
        }
    }

    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QList<bool>, marks);

        if (button == QLatin1String("login_to_twitter") || button == QLatin1String("about")) {
            type(form1(), "username", QStringLiteral("alice"));
            type(form1(), "password", QStringLiteral("wonderland"));
            pressEnter(*control<QPushButton>(form1(), qPrintable(button)), key);
            const bool signedIn = button == QLatin1String("login_to_twitter");
            QCOMPARE(service->requests().size(), std::size_t(signedIn ? 1 : 0));
            QCOMPARE(program->form3().isLoaded(), !signedIn);
            return;
        }
        if (button == QLatin1String("OK")) {
            openAboutByKeys();
            pressEnter(*control<QPushButton>(*program->form3().loaded(), "Command1"), key);
            QVERIFY(!program->form3().isLoaded());
            QVERIFY(form1().isVisible());
            return;
        }

        signInByKeys();
        platform::ListBox &list = form2().DM_List();
        list.setSelected(0, true);
        boxes->clear();
        pressEnter(*control<QPushButton>(form2(), qPrintable(button)), key);
        QCOMPARE(checkMarks(list), marks);
        // The deletion asks first, and the recorder answers No.
        const bool asks = button == QLatin1String("Command4");
        QCOMPARE(boxes->texts().size(), asks ? 1 : 0);
        QVERIFY(form2().isVisible());
        QCOMPARE(service->requests().size(), std::size_t(1));
    }

    // Off the buttons, Enter does what it did: nothing on the list window.
    void enterOnTheListPressesNothing() {
        signInByKeys();
        boxes->clear();
        pressEnter(form2().DM_List(), Qt::Key_Return);
        QVERIFY(form2().isVisible());
        QVERIFY(boxes->boxes().empty());
        QCOMPARE(checkMarks(form2().DM_List()), QList<bool>({false, false, false}));
    }
};

QTEST_MAIN(TestKeys)
#include "test_keys.moc"
