// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program as a native Wayland client of a headless compositor (run by under-weston.sh): the
// login window is shown at its fixed size with a title bar and its close box, it stays so when
// Qt's title bar asks to maximise it, and closing it ends the program.

#include "app/Program.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/ProgramExit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Never contacted: the program sends nothing until the user signs in.
const QString unusedRoot = QStringLiteral("http://127.0.0.1:9");

// The login window's client area, 4215 × 2775 twips at 15 twips a pixel.
const QSize loginWindowSize(281, 185);

} // namespace

class TestWaylandStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Qt falls back to no other platform when asked for this one, but say so plainly.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    }

    void loginWindowIsShownAtItsFixedSize() {
        Program program(unusedRoot);
        program.start();
        QWindow *window = program.form1().windowHandle();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->size(), loginWindowSize);
        QCOMPARE(window->minimumSize(), loginWindowSize);
        QCOMPARE(window->maximumSize(), loginWindowSize);
        QCOMPARE(window->title(), QStringLiteral("Quillory"));
        // Weston draws no frames: Qt draws the title bar with the close box, or there is none.
        QVERIFY2(window->frameMargins().top() > 0, "no title bar, so no close box");

        // What a screen reader is told.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&program.form1());
        QVERIFY(accessible);
        QVERIFY(!accessible->state().invisible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Quillory"));
    }

    // Qt's title bar offers maximise whatever the window asks for, and its button does just
    // this. Weston answers with the size of the screen and drops a client that keeps its own,
    // which ended the program: the window takes that size with its controls where they were,
    // and is back at its fixed size when the state is left.
    void survivesTheWholeScreen_data() {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("maximised") << Qt::WindowMaximized;
        QTest::newRow("full screen") << Qt::WindowFullScreen;
    }

    void survivesTheWholeScreen() {
        QFETCH(Qt::WindowState, state);
        Program program(unusedRoot);
        program.start();
        QWindow *window = program.form1().windowHandle();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *username = program.form1().findChild<QWidget *>(QStringLiteral("username"));
        QVERIFY(username);
        const QRect usernamePlace = username->geometry();

        window->setWindowStates(window->windowStates() ^ state);
        QTRY_VERIFY(window->size().width() > loginWindowSize.width());
        QVERIFY(window->windowStates() & state);
        QVERIFY(window->isExposed());
        QCOMPARE(username->geometry(), usernamePlace);

        window->setWindowStates(window->windowStates() & ~state);
        QTRY_COMPARE(window->size(), loginWindowSize);
        QCOMPARE(window->maximumSize(), loginWindowSize);
        QCOMPARE(program.form1().size(), loginWindowSize);
        QVERIFY(window->isExposed());
    }

    // The same title bar is drawn on every box. The box takes the compositor's size while
    // maximised, is back at its own when that ends, and still answers with the button pressed.
    void aBoxSurvivesTheWholeScreen_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("information") << 64 << int(QMessageBox::Ok) << int(platform::vbOK);
        QTest::newRow("critical") << 16 << int(QMessageBox::Ok) << int(platform::vbOK);
        QTest::newRow("exclamation") << 48 << int(QMessageBox::Ok) << int(platform::vbOK);
        QTest::newRow("confirmation, No") << 36 << int(QMessageBox::No) << int(platform::vbNo);
        QTest::newRow("confirmation, Yes") << 36 << int(QMessageBox::Yes) << int(platform::vbYes);
    }

    void aBoxSurvivesTheWholeScreen() {
        QFETCH(int, style);
        QFETCH(int, button);
        QFETCH(int, answer);
        Program program(unusedRoot);
        program.start();
        QVERIFY(QTest::qWaitForWindowExposed(program.form1().windowHandle()));

        QSize ownSize, maximisedSize, sizeAfter;
        QTimer::singleShot(0, &program.form1(), [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QWindow *window = box->windowHandle();
            if (QTest::qWaitForWindowExposed(window)) {
                ownSize = window->size();
                window->setWindowStates(window->windowStates() | Qt::WindowMaximized);
                if (QTest::qWaitFor([&] { return window->size().width() > ownSize.width(); }))
                    maximisedSize = window->size();
                window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
                if (QTest::qWaitFor([&] { return window->size() == ownSize; }))
                    sizeAfter = window->size();
            }
            box->button(QMessageBox::StandardButton(button))->click();
        });
        QCOMPARE(platform::MsgBox(QStringLiteral("200 received DMs has been retrieved."), style),
                 answer);
        QVERIFY(ownSize.isValid());
        QVERIFY2(maximisedSize.isValid(), "the box never took the compositor's size");
        QCOMPARE(sizeAfter, ownSize);
        QVERIFY(program.form1().windowHandle()->isExposed());
    }

    // Last: the event loop it runs is the program's.
    void closingTheLoginWindowEndsTheProgram() {
        Program program(unusedRoot);
        program.start();
        QWindow *window = program.form1().windowHandle();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // What the close box of Qt's title bar does.
        QTimer::singleShot(0, window, [window] { window->close(); });
        QTimer::singleShot(20000, &program.form1(), [] { QCoreApplication::exit(99); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!program.form1().isVisible());
    }
};

// As the program's own main ends: the Wayland plugin's teardown can hang (ProgramExit.h).
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TestWaylandStart test;
    return platform::endAfterEventLoop(QTest::qExec(&test, argc, argv));
}

#include "test_wayland_start.moc"
