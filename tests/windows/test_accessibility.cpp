// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "config/BuildConfig.h"
#include "platform/list/ListBox.h"
#include "tests/support/BrowserStandIn.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QMenu>
#include <QTest>
#include <QUrl>

// What a screen reader reads of the three windows, through Qt's accessibility interfaces.

using namespace window_driver;
using testing_support::BrowserStandIn;

// A test table keeps its cells as QVariant, so the role type is declared to the meta-type system;
// the macro has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

const QUrl makerHomePage(QString::fromUtf8(QUILLORY_MAKER_HOME_PAGE));
const QUrl authorPage(QString::fromUtf8(QUILLORY_AUTHOR_PAGE));

// Finds the control by its object name and asks Qt for the interface a screen reader would get.
// Qt's accessibility cache owns the interface, so callers must not delete it. The Latin-1 copy of
// the name lives until the end of the full expression, which covers the lookup that reads its
// pointer.
QAccessibleInterface *accessibleControl(QWidget &window, const QString &name) {
    return QAccessible::queryAccessibleInterface(
        control<QWidget>(window, name.toLatin1().constData()));
}

} // namespace

class TestAccessibility : public QObject, private ProgramFixture {
    Q_OBJECT

    std::unique_ptr<BrowserStandIn> browser;

    Form1 &form1() { return program->form1(); }

    // Opens the window through the login window's button, as a user does, and then takes the form
    // that press has loaded.
    Form3 &openAbout() {
        click(form1(), "about");
        return program->form3().get();
    }

    // The order of the columns is the order in which the rows stream their cells, and
    // verifyControl() fetches them by these names, so a change here has to be made in both places.
    void addControlsTable() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("spoken");
    }

    // One row of a controls table: the control in `window`, its role and what is read out.
    void verifyControl(QWidget &window) {
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, spoken);
        QAccessibleInterface *control = accessibleControl(window, name);
        // A failed check returns from this helper alone, not from the test that called it. That is
        // enough here because both callers do nothing afterwards.
        QVERIFY(control);
        QCOMPARE(control->role(), role);
        QCOMPARE(control->text(QAccessible::Name), spoken);
    }

private Q_SLOTS:
    void init() {
        // Three received messages and no sent ones. The second text holds markup, so the list test
        // can tell a name read as written from one taken as rich text.
        start({dm(301, "First"), dm(302, "Second <b>"), dm(303, "Third")}, {});
        browser = std::make_unique<BrowserStandIn>();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), browser.get(), "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), browser.get(), "open");
    }

    void cleanup() {
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        browser.reset();
    }

    // Each text box is named by its label, not by the frame around it.
    void loginWindowControls_data() {
        addControlsTable();
        QTest::newRow("user name") << QStringLiteral("username") << QAccessible::EditableText
                                   << QStringLiteral("Username:");
        QTest::newRow("password") << QStringLiteral("password") << QAccessible::EditableText
                                  << QStringLiteral("Password:");
        QTest::newRow("frame") << QStringLiteral("Login") << QAccessible::Grouping
                               << QStringLiteral("Specify your twitter account details");
        QTest::newRow("received") << QStringLiteral("rcvd") << QAccessible::RadioButton
                                  << QStringLiteral("Received");
        QTest::newRow("sent") << QStringLiteral("sent") << QAccessible::RadioButton
                              << QStringLiteral("Sent");
        QTest::newRow("authenticate") << QStringLiteral("login_to_twitter") << QAccessible::Button
                                      << QStringLiteral("Authenticate");
        QTest::newRow("about") << QStringLiteral("about") << QAccessible::Button
                               << QStringLiteral("About");
    }

    void loginWindowControls() { verifyControl(form1()); }

    void passwordIsNeverReadOut() {
        // The contents can be reached in two ways, as the value and through the text interface,
        // and both are asked. Looking for "wonder" and not the full word also catches a reading
        // that gives away just the beginning.
        type(form1(), "password", QStringLiteral("wonderland"));
        QAccessibleInterface *box = accessibleControl(form1(), QStringLiteral("password"));
        QVERIFY(!box->text(QAccessible::Value).contains(QStringLiteral("wonder")));
        QAccessibleTextInterface *text = box->textInterface();
        QVERIFY(text);
        // characterCount() is the end offset, so the whole contents are requested, not just a part
        // near the cursor.
        QVERIFY(!text->text(0, text->characterCount()).contains(QStringLiteral("wonder")));
    }

    void messageListIsNamedAndItsRowsAreCheckable() {
        signIn(*program);
        platform::ListBox &list = program->form2().get().DM_List();
        // Only row 1 is checked, so the loop below has to find that state on the middle row and
        // its absence on the other two.
        list.setSelected(1, true);
        QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&list);
        QVERIFY(view);
        QCOMPARE(view->role(), QAccessible::List);
        QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Direct Messages"));

        QCOMPARE(view->childCount(), 3);
        const QStringList texts{QStringLiteral("First"), QStringLiteral("Second <b>"),
                                QStringLiteral("Third")};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *row = view->child(i);
            QVERIFY(row);
            QCOMPARE(row->role(), QAccessible::CheckBox);
            QCOMPARE(row->text(QAccessible::Name), texts.at(i));
            QVERIFY(row->state().checkable);
            // The state is a one-bit field; the cast gives QCOMPARE two operands of the same type.
            QCOMPARE(bool(row->state().checked), i == 1);
        }
    }

    void theRowMenuOpensOnItsFirstEntryFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    // A menu is heard through the entry that has the highlight: with none, its opening is silent.
    void theRowMenuOpensOnItsFirstEntryFromTheKeyboard() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        signIn(*program);
        platform::ListBox &list = program->form2().get().DM_List();
        // The keys open the menu for the current row, so a row is made current first.
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key(key), modifiers);
        auto *menu = list.findChild<QMenu *>(QStringLiteral("rowMenu"));
        QVERIFY(menu && menu->isVisible());
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction(), menu->actions().first());
        // An open popup takes the input of the application, so it is closed before the test ends.
        menu->hide();
    }

    void aboutWindowControls_data() {
        addControlsTable();
        QTest::newRow("brand link") << QStringLiteral("Label3") << QAccessible::Link
                                    << QStringLiteral("Veltrane @ corbisk");
        QTest::newRow("author link")
            << QStringLiteral("Label6") << QAccessible::Link << QStringLiteral("Doravel");
        QTest::newRow("logo") << QStringLiteral("Picture1") << QAccessible::Link
                              << QStringLiteral("corbisk");
        QTest::newRow("program name")
            << QStringLiteral("Label1") << QAccessible::StaticText << QStringLiteral("Quillory");
        QTest::newRow("by") << QStringLiteral("Label4") << QAccessible::StaticText
                            << QStringLiteral("By");
        QTest::newRow("disclaimer heading")
            << QStringLiteral("Label7") << QAccessible::StaticText << QStringLiteral("DISCLAIMER:");
        // The box is expected under the same words as its heading Label7, but with the role of a
        // text box.
        QTest::newRow("disclaimer") << QStringLiteral("Text1") << QAccessible::EditableText
                                    << QStringLiteral("DISCLAIMER:");
        QTest::newRow("OK") << QStringLiteral("Command1") << QAccessible::Button
                            << QStringLiteral("OK");
    }

    void aboutWindowControls() { verifyControl(openAbout()); }

    // A screen reader follows a link with its press action, as a click would.
    void linksArePressedThroughTheirAction_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QUrl>("address");
        QTest::newRow("brand link") << QStringLiteral("Label3") << makerHomePage;
        QTest::newRow("logo") << QStringLiteral("Picture1") << makerHomePage;
        QTest::newRow("author link") << QStringLiteral("Label6") << authorPage;
    }

    void linksArePressedThroughTheirAction() {
        QFETCH(QString, name);
        QFETCH(QUrl, address);
        Form3 &about = openAbout();
        QAccessibleActionInterface *actions = accessibleControl(about, name)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

        actions->doAction(QAccessibleActionInterface::pressAction());

        // Comparing the whole list catches a link that opened nothing, one that opened twice and
        // one that opened the wrong address. The lines after it check that the press left the same
        // About window loaded and on screen.
        QCOMPARE(browser->opened, QList<QUrl>{address});
        QCOMPARE(program->form3().loaded(), &about);
        QVERIFY(about.isVisible());
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
