// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/CheckedRowsCopy.h"
#include "messages/MessageTime.h"
#include "messages/RowDetails.h"
#include "platform/list/ListBox.h"
#include "service/Module1.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"
#include "tools/DemoMailbox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <tuple>

// Choosing many messages quickly: Shift+click and Shift+Space ranges, the row menu (all from one
// person, this row and all below, a copy of the checked messages), Ctrl+C, and who and when in
// each row's tool tip and description. All of it changes only check marks or the clipboard, and
// nothing of it acts during a command or on a hidden window.

using namespace expected_texts;
using namespace window_driver;
using demo::LocalService;
using demo::StoredMessage;
using testing_support::MessageBoxRecorder;

namespace {

// Twelve messages from three people, mixed as a mailbox mixes them.
const char *const kSenders[] = {"ann", "ben",  "ann", "cleo", "ben",  "ann",
                                "ann", "cleo", "ben", "ann",  "cleo", "ann"};

// Row i gets ID 100 + i, the text "message i" and the sender at the same place in kSenders. Later
// checks rely on this: DM_IDs[0] is 100, rows 1 and 3 are deleted as 101 and 103, and a copy of
// row 10 carries 110. Changing the numbering or the order of senders changes the expected marks as
// well.
std::vector<StoredMessage> twelveFromThree() {
    std::vector<StoredMessage> messages;
    for (int i = 0; i < 12; ++i) {
        StoredMessage message = dm(100 + i, "message " + std::to_string(i));
        message.sender = kSenders[i];
        message.recipient = "alice";
        messages.push_back(message);
    }
    return messages;
}

// The check marks as a string, "x" for a checked row: "x..x".
QString marksOf(const platform::ListBox &list) {
    QString marks;
    for (int i = 0; i < list.ListCount(); ++i)
        marks += list.Selected(i) ? QLatin1Char('x') : QLatin1Char('.');
    return marks;
}

// Sets the check marks directly, without a click or key. The string must have at least one
// character per row, because at() requires an index inside it.
void setMarks(platform::ListBox &list, const QString &marks) {
    for (int i = 0; i < list.ListCount(); ++i)
        list.setSelected(i, marks.at(i) == QLatin1Char('x'));
}

// Asks the style where it would draw the check box of this row. The option has to describe the row
// as the view would, with an indicator and with text, or the style would leave no room for the
// box. The result is in viewport coordinates, as the mouse helpers expect.
QPoint checkBoxOf(platform::ListBox &list, int row) {
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualItemRect(list.item(row));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = list.item(row)->text();
    return list.style()
        ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list)
        .center();
}

// A point on the row but away from its check box: the middle of the viewport's width at the row's
// own height. It is also used for hovering and for right clicks.
QPoint textOf(platform::ListBox &list, int row) {
    return {list.viewport()->width() / 2, list.visualItemRect(list.item(row)).center().y()};
}

// The row menu on screen, if one is.
QMenu *shownMenu() {
    // A popup is a window of its own, so the search goes through the top-level widgets and not
    // through the list's children. The name keeps other menus out, and the visibility check skips
    // a menu that is hidden but not yet destroyed.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *menu = qobject_cast<QMenu *>(window);
        if (menu && menu->isVisible() && menu->objectName() == QStringLiteral("rowMenu"))
            return menu;
    }
    return nullptr;
}

// Finds an entry by its object name, whatever its text says. The result is null when the menu has
// no such entry, which is the normal case for "checkParty" on a row that names nobody.
QAction *entry(QMenu &menu, const char *name) {
    return menu.findChild<QAction *>(QString::fromLatin1(name));
}

// The menu's entries as a screen reader reads them.
QStringList entriesOf(QMenu &menu) {
    QStringList texts;
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&menu);
    // Without an interface the condition fails at once and the list comes back empty, so the
    // caller's comparison reports it. Separators count as children but are left out of the result.
    for (int i = 0; read && i < read->childCount(); ++i) {
        if (read->child(i)->role() != QAccessible::Separator)
            texts << read->child(i)->text(QAccessible::Name);
    }
    return texts;
}

// The menu's entries as the menu draws them: "&&" is drawn as "&", and any other "&" only marks
// the entry's key.
QStringList drawnEntriesOf(QMenu &menu) {
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        QString drawn;
        const QString text = action->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // On "&" the index moves on to the next character, and that one is added as it is. So
            // "tom&&jerry" gives "tom&jerry" and "&Copy" gives "Copy". An "&" at the very end has
            // nothing after it and ends the loop before at() could read past the text.
            if (text.at(i) == QLatin1Char('&') && ++i == text.size())
                break;
            drawn += text.at(i);
        }
        texts << drawn;
    }
    return texts;
}

// Hides row menus until shownMenu() finds none, then carries out pending deleteLater() calls, so
// that a later search cannot meet a leftover menu.
void closeMenus() {
    while (QMenu *menu = shownMenu())
        menu->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The time as the copy writes it, in the time zone of the machine running the test, so the
// expected values hold wherever it runs.
QString sheetTime(const QDateTime &time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Put on the clipboard before each test. A test that expects no copy compares with it, so an
// unwanted copy shows up as a changed text.
const QString kClipboardBefore = QStringLiteral("on the clipboard before");

// Whether every direction embedding, override and isolate `text` opens is closed in it, and none
// closes what it did not open: what follows such a text is laid out as if it were not there.
bool directionClosed(const QString &text) {
    std::vector<char> open; // 'e' an embedding or override, 'i' an isolate
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x202A:
        case 0x202B:
        case 0x202D:
        case 0x202E:
            open.push_back('e');
            break;
        case 0x2066:
        case 0x2067:
        case 0x2068:
            open.push_back('i');
            break;
        case 0x202C:
            // This character closes the innermost embedding or override. With nothing open, or
            // with an isolate on top of the stack, it has nothing of its own to close, and the
            // text fails.
            if (open.empty() || open.back() != 'e')
                return false;
            open.pop_back();
            break;
        case 0x2069:
            // Closing an isolate also ends the embeddings opened inside it. For U+2068 U+202E
            // U+2069 the stack grows to 'i' 'e'; the loop drops the 'e', the isolate itself is
            // popped, and the text counts as closed. If the loop empties the stack, no isolate was
            // open and the text fails.
            while (!open.empty() && open.back() == 'e')
                open.pop_back();
            if (open.empty())
                return false;
            open.pop_back();
            break;
        default:
            break;
        }
    }
    // Whatever is still on the stack was opened and never closed, and would reach into the text
    // that follows.
    return open.empty();
}

// Every character but blanks and line breaks, which a tool tip may wrap at.
QString withoutBlanks(QString text) {
    // Removing the blanks from both sides of a comparison makes it independent of where the lines
    // were wrapped, while a missing or extra letter still shows.
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// No tab, no line break of any kind, no other control character.
bool onOneLine(const QString &text) {
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        // A tab, a line feed, a carriage return, an escape and U+0085 are all control characters.
        // The line and paragraph separators have Unicode categories of their own, so they are
        // named separately.
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

// Counts the paints of every message list's rows.
class RowPaints : public QObject {
public:
    // A filter on the application object sees events before the widgets they are meant for, so
    // paints can be counted even for a list window that does not exist yet.
    RowPaints() { qApp->installEventFilter(this); }
    ~RowPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // Rows of the list window itself: the stand-in painted once after the first frame is not it.
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A list's rows are painted on its viewport, whose parent is the list, so the parent is
        // what is examined. For an object without a parent the cast yields null and the event is
        // not counted.
        const auto *list = qobject_cast<platform::ListBox *>(watched->parent());
        if (event->type() == QEvent::Paint && list != nullptr &&
            qobject_cast<const Form2 *>(list->window()) != nullptr)
            ++count;
        // Returning false passes the event on, so counting does not keep anything from being
        // painted.
        return false;
    }
};

} // namespace

// Drives the list window with clicks, keys and accessibility actions and then reads the marks, the
// clipboard and the service's record. Most tests call signInTo() for a mailbox of their own and
// describe user input as short steps for act(). The last three tests instead try one intrusion at
// a bad moment: prepare() opens a menu where one is needed, intrudeAndLook() acts and notes the
// result in `seen`, and the test then checks that marks and clipboard are unchanged.
class TestChoosingMessages : public QObject, private ProgramFixture {
    Q_OBJECT

    Form2 &form2() { return program->form2().get(); }
    platform::ListBox &list() { return form2().DM_List(); }

    // Starts the program on the given mailbox, picks received or sent before signing in, and waits
    // until the list window is active, since keys and focus depend on that. Row 0 is made current
    // as a known starting point. The records of requests and boxes are cleared last, so a test
    // sees only what its own steps caused.
    void signInTo(std::vector<StoredMessage> received, std::vector<StoredMessage> sent = {},
                  bool sentMailbox = false, const LocalService::Options &options = {}) {
        start(std::move(received), std::move(sent), options);
        chooseMailbox(*program, sentMailbox);
        signIn(*program);
        QVERIFY(QTest::qWaitForWindowActive(&form2()));
        list().setCurrentRow(0);
        service->clearRequests();
        boxes->clear();
    }

    // One step a person takes: "click 3", "shift-click 5", "shift-click-text 5", "space 2",
    // "shift-space 7", or a menu entry on a row, "checkParty 4" or "uncheckBelow 9".
    void act(const QString &step) {
        // A step is a word, one blank and a row number; both parts are read without a check, so a
        // step without a number does not belong here. The button names in countsFollowTheMarks()
        // are therefore sent to click() and not to this method.
        const QStringList words = step.split(QLatin1Char(' '));
        const QString what = words.at(0);
        const int row = words.at(1).toInt();
        platform::ListBox &rows = list();
        if (what == QStringLiteral("click") || what == QStringLiteral("shift-click")) {
            QTest::mouseClick(rows.viewport(), Qt::LeftButton,
                              what == QStringLiteral("click") ? Qt::NoModifier : Qt::ShiftModifier,
                              checkBoxOf(rows, row));
        } else if (what == QStringLiteral("shift-click-text")) {
            QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              textOf(rows, row));
        } else if (what == QStringLiteral("space") || what == QStringLiteral("shift-space")) {
            // Keys work on the current row, so the row is made current first. Doing so must not
            // move the start of a range: "space 3" followed by "shift-space 7" is expected to mark
            // rows 3 to 7.
            rows.setCurrentRow(row);
            QTest::keyClick(&rows, Qt::Key_Space,
                            what == QStringLiteral("space") ? Qt::NoModifier : Qt::ShiftModifier);
        } else {
            // Anything else is taken as the object name of a menu entry. The menu is opened from
            // the keyboard on the given row, so that a person's name and "below" refer to that
            // row.
            rows.setCurrentRow(row);
            QTest::keyClick(&rows, Qt::Key_Menu);
            QMenu *menu = shownMenu();
            QVERIFY2(menu, qPrintable(step));
            QAction *action = entry(*menu, what.toLatin1().constData());
            QVERIFY2(action, qPrintable(step));
            // trigger() runs the entry without passing through the menu, which would otherwise
            // close itself, so the menu is closed by hand before the next step.
            action->trigger();
            closeMenus();
        }
    }

    // What an intrusion found right after it acted.
    struct Seen {
        QString marks;
        QString clipboard;
        bool menuOpened = false;
        // Stays false when the intrusion never ran. expectNothingChanged() looks at it first, so a
        // timer or callback that did not fire cannot pass for an intrusion without effect.
        bool looked = false;
    } seen;
    // The program may destroy a menu while a test still holds it. These pointers then become null,
    // and intrudeAndLook() checks the entry before using it.
    QPointer<QAction> preparedEntry;
    QPointer<QMenu> preparedMenu;

    // Rows 1 and 3, which are the IDs 101 and 103 that expectNothingChanged() looks for among the
    // deletions.
    inline static const QString kMarksBefore = QStringLiteral(".x.x........");

    // Each way into the marks and the clipboard; "entry" names an entry of a menu opened before.
    void addIntrusions() {
        QTest::addColumn<QString>("intrusion");
        // The five steps that name a row are carried out by act(); intrudeAndLook() handles the
        // others itself. A new intrusion has to be understood by one of the two.
        for (const char *step :
             {"click 5", "shift-click 8", "shift-click-text 8", "space 6", "shift-space 9",
              "Menu key", "Shift+F10", "right click", "Ctrl+C", "entry checkParty",
              "entry uncheckParty", "entry checkBelow", "entry uncheckBelow", "entry copyChecked"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }

    // Opens the menu ahead of time for intrusions that press one of its entries, because at the
    // critical moment no menu is supposed to open. It opens on row 1, a message from ben. Each
    // entry would then leave a trace if it acted: checkParty would add rows 4 and 8, uncheckParty
    // would clear row 1, uncheckBelow would clear rows 1 and 3, and copyChecked would replace the
    // clipboard.
    void prepare(const QString &intrusion) {
        if (!intrusion.startsWith(QStringLiteral("entry ")))
            return;
        list().setCurrentRow(1);
        QTest::keyClick(&list(), Qt::Key_Menu);
        preparedMenu = shownMenu();
        QVERIFY(preparedMenu);
        // The prefix "entry " is six characters long; what follows is the object name of the
        // entry.
        preparedEntry = entry(*preparedMenu, intrusion.mid(6).toLatin1().constData());
        QVERIFY(preparedEntry);
    }

    // Acts and then notes marks, clipboard and menu in the same call, before the program can go
    // on. Looking after the run would be too late, because the list window is unloaded by then.
    void intrudeAndLook(const QString &intrusion) {
        platform::ListBox &rows = list();
        if (intrusion == QStringLiteral("Menu key")) {
            QTest::keyClick(&rows, Qt::Key_Menu);
        } else if (intrusion == QStringLiteral("Shift+F10")) {
            QTest::keyClick(&rows, Qt::Key_F10, Qt::ShiftModifier);
        } else if (intrusion == QStringLiteral("right click")) {
            // As the desktop delivers it, past any input the wait lets through.
            QContextMenuEvent request(QContextMenuEvent::Mouse, textOf(rows, 2),
                                      rows.viewport()->mapToGlobal(textOf(rows, 2)));
            QCoreApplication::sendEvent(rows.viewport(), &request);
        } else if (intrusion == QStringLiteral("Ctrl+C")) {
            QTest::keyClick(&rows, Qt::Key_C, Qt::ControlModifier);
        } else if (intrusion.startsWith(QStringLiteral("entry "))) {
            // The menu may have been destroyed since prepare(). An entry that is gone cannot be
            // pressed, and the look at the marks and the clipboard follows all the same.
            if (preparedEntry)
                preparedEntry->trigger();
        } else {
            act(intrusion);
        }
        seen.marks = marksOf(rows);
        seen.clipboard = QGuiApplication::clipboard()->text();
        QMenu *menu = shownMenu();
        // The menu opened by prepare() may still be on screen and does not count. Only another
        // menu, opened by the intrusion itself, is reported.
        seen.menuOpened = menu != nullptr && menu != preparedMenu;
        seen.looked = true;
    }

    // Rows 1 and 3 checked, a slow service; the Delete button's confirmation answered Yes.
    void startTheSlowRun(const QString &intrusion) {
        LocalService::Options options;
        options.delay = kSlowAnswer;
        signInTo(twelveFromThree(), {}, false, options);
        setMarks(list(), kMarksBefore);
        // The marks are set before the menu is opened, because its copy entry is enabled only
        // while something is checked.
        prepare(intrusion);
        boxes->answerNext(platform::vbYes);
    }

    void expectNothingChanged() {
        QVERIFY(seen.looked);
        QCOMPARE(seen.marks, kMarksBefore);
        QCOMPARE(seen.clipboard, kClipboardBefore);
        QVERIFY(!seen.menuOpened);
        // Holds every request, not just deletions, with its method in front. An additional request
        // of another kind would therefore fail the comparison as well.
        std::vector<std::string> deletes;
        for (const auto &request : service->requests())
            deletes.push_back(request.method + " " + request.target);
        QCOMPARE(deletes, std::vector<std::string>({"DELETE /direct_messages/destroy/101.xml",
                                                    "DELETE /direct_messages/destroy/103.xml"}));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        // Waits for the window to be unloaded, so the run has ended completely before cleanup()
        // stops the program.
        QTRY_VERIFY(!program->form2().isLoaded());
    }

private Q_SLOTS:
    void init() {
        // Only what outlives a test is reset here. The program is not started, because each test
        // needs its own mailbox, and one of them needs no program at all.
        seen = Seen();
        QGuiApplication::clipboard()->setText(kClipboardBefore);
    }

    void cleanup() {
        // Menus and the tool tip go first, while the list they belong to still exists. Then the
        // program is stopped, and the objects it left to deleteLater() are destroyed before the
        // next test looks through the top-level windows.
        closeMenus();
        QToolTip::hideText();
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void stepsSetTheMarks_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("marks");
        const auto steps = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *step : list)
                out << QString::fromLatin1(step);
            return out;
        };
        // Senders: ann ben ann cleo ben ann ann cleo ben ann cleo ann
        QTest::newRow("a click checks one row") << steps({"click 2"}) << "..x.........";
        // Both ends belong to the range: a start at 2 and a Shift+click on 6 mark five rows, 2 to
        // 6.
        QTest::newRow("shift-click down from the last click")
            << steps({"click 2", "shift-click 6"}) << "..xxxxx.....";
        QTest::newRow("shift-click up from the last click")
            << steps({"click 8", "shift-click 5"}) << ".....xxxx...";
        // The range's start takes the new mark too, when it had the other one.
        QTest::newRow("shift-click up to a start that was unchecked")
            << steps({"click 8", "click 8", "shift-click 5"}) << ".....xxxx...";
        // The first step checks all twelve rows. Pressing Space twice on row 9 leaves it checked
        // but makes it the start. Shift+Space then unchecks row 4, and rows 4 to 9 take that new
        // state, the start included.
        QTest::newRow("shift-space up to a start that was checked")
            << steps({"checkBelow 0", "space 9", "space 9", "shift-space 4"}) << "xxxx......xx";
        QTest::newRow("shift-click on the text, not the box")
            << steps({"click 1", "shift-click-text 4"}) << ".xxxx.......";
        QTest::newRow("shift-click with no start checks only its row")
            << steps({"shift-click 4"}) << "....x.......";
        // After the first two steps all rows are checked. The click unchecks row 3 and makes it
        // the start, and the Shift+click unchecks row 8, so 3 to 8 are cleared. The state comes
        // from the row clicked last; a range does not simply check.
        QTest::newRow("a range unchecks when its row is unchecked")
            << steps({"click 0", "shift-click 11", "click 3", "shift-click 8"}) << "xxx......xxx";
        QTest::newRow("the next range starts at the last range's row")
            << steps({"click 1", "shift-click 3", "shift-click 6"}) << ".xxxxxx.....";
        QTest::newRow("shift-space from a space")
            << steps({"space 3", "shift-space 7"}) << "...xxxxx....";
        QTest::newRow("shift-space from a click")
            << steps({"click 10", "shift-space 9"}) << ".........xx.";
        QTest::newRow("shift-space with no start checks only its row")
            << steps({"shift-space 5"}) << ".....x......";
        // The entry reaches matching rows above the current one too: ann wrote rows 0, 2, 5, 6, 9
        // and 11, and the menu was opened on row 2.
        QTest::newRow("check all from one person") << steps({"checkParty 2"}) << "x.x..xx..x.x";
        // The second person is added to the first. Rows 3, 7 and 10 from cleo stay checked when 1,
        // 4 and 8 from ben join them.
        QTest::newRow("check all from two people")
            << steps({"checkParty 3", "checkParty 1"}) << ".x.xx..xx.x.";
        QTest::newRow("uncheck all from one person")
            << steps({"checkBelow 0", "uncheckParty 4"}) << "x.xx.xxx.xxx";
        QTest::newRow("check this and all below") << steps({"checkBelow 7"}) << ".......xxxxx";
        // Of ann's six rows, 6, 9 and 11 lie at or below row 6 and lose their marks; 0, 2 and 5
        // keep theirs.
        QTest::newRow("uncheck this and all below")
            << steps({"checkParty 0", "uncheckBelow 6"}) << "x.x..x......";
        // The menu entry leaves its row as the start of the next range: 9 to 11 are checked first,
        // then Shift+click on 6 adds the rows from 6 to 9.
        QTest::newRow("a range starts from a menu's row")
            << steps({"checkBelow 9", "shift-click 6"}) << "......xxxxxx";
    }

    void stepsSetTheMarks() {
        QFETCH(QStringList, steps);
        QFETCH(QString, marks);
        signInTo(twelveFromThree());
        for (const QString &step : steps)
            act(step);
        QCOMPARE(marksOf(list()), marks);
        // Marking is purely local: it sends no request, shows no box, and leaves the IDs and the
        // row texts alone. A deletion relies on the row number and the ID still belonging
        // together.
        QVERIFY(service->requests().empty());
        QVERIFY(boxes->texts().isEmpty());
        QCOMPARE(program->module1().DM_IDs[0], 100);
        QCOMPARE(list().item(3)->text(), QStringLiteral("message 3"));
    }

    // A range never starts from a row of an earlier list.
    void aNewListForgetsTheRangesStart() {
        signInTo(twelveFromThree());
        act(QStringLiteral("click 2"));
        form2().close();
        QTRY_VERIFY(!program->form2().isLoaded());
        signIn(*program);
        QVERIFY(QTest::qWaitForWindowActive(&form2()));
        act(QStringLiteral("shift-click 6"));
        QCOMPARE(marksOf(list()), QStringLiteral("......x....."));
        // Rows appended to a list start it afresh too.
        act(QStringLiteral("click 8"));
        // The click on row 8 had set a start, but the appended row takes it away. The Shift+click
        // on 10 therefore marks just that row, and row 9 stays clear in a list that now has 13
        // rows.
        form2().AddItem(QStringLiteral("one more"));
        act(QStringLiteral("shift-click 10"));
        QCOMPARE(marksOf(list()), QStringLiteral("......x.x.x.."));
    }

    void menuOpensOnTheRowFromMouseAndKeys_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click") << QStringLiteral("right click");
        QTest::newRow("Menu key") << QStringLiteral("Menu");
        QTest::newRow("Shift+F10") << QStringLiteral("Shift+F10");
    }

    void menuOpensOnTheRowFromMouseAndKeys() {
        QFETCH(QString, how);
        signInTo(twelveFromThree());
        list().setCurrentRow(3);
        const QRect row = list().visualItemRect(list().item(3));
        if (how == QStringLiteral("right click")) {
            // Through the window, as the desktop delivers it: the press brings the menu.
            list().setCurrentRow(0);
            // The current row is 0, from ann, while the pointer is on row 3, from cleo. The
            // expected names can therefore only come from the row under the pointer. The position
            // is given in the coordinates of the window, since the press is delivered there and
            // not to the list.
            QTest::mouseClick(form2().windowHandle(), Qt::RightButton, Qt::NoModifier,
                              list().viewport()->mapTo(&form2(), textOf(list(), 3)));
        } else if (how == QStringLiteral("Menu")) {
            QTest::keyClick(&list(), Qt::Key_Menu);
        } else {
            QTest::keyClick(&list(), Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu *menu = shownMenu();
        QVERIFY(menu);
        QCOMPARE(entriesOf(*menu), QStringList({QStringLiteral("Check all from @cleo"),
                                                QStringLiteral("Uncheck all from @cleo"),
                                                QStringLiteral("Check this and all below"),
                                                QStringLiteral("Uncheck this and all below"),
                                                QStringLiteral("Copy checked messages")}));
        // Beside its row, on the list.
        const QRect placed = menu->geometry();
        const QRect rowOnScreen(list().viewport()->mapToGlobal(row.topLeft()), row.size());
        // The menu's upper edge may lie at most one row's height from the lower edge of its row.
        // This leaves room for differences in frames and still catches a menu placed at a corner
        // of the list or the screen.
        QVERIFY2(
            std::abs(placed.top() - rowOnScreen.bottom()) <= row.height(),
            qPrintable(
                QStringLiteral("menu at %1, row at %2").arg(placed.top()).arg(rowOnScreen.top())));
        // Nothing is checked, so there is nothing to copy yet.
        QVERIFY(!entry(*menu, "copyChecked")->isEnabled());
        QVERIFY(entry(*menu, "checkParty")->isEnabled());
    }

    // Two key presses check every message from one person, and a screen reader reads the menu.
    void sixtyOfTwoHundredFromOnePersonInTwoKeys() {
        std::vector<StoredMessage> page;
        // Rows whose last digit is 0, 1 or 2 come from maria, which makes 3 in each ten and 60 in
        // 200. The others are spread over seven names, so a wrong match would change the count.
        for (int i = 0; i < 200; ++i) {
            StoredMessage message = dm(5000 + i, "note " + std::to_string(i));
            message.sender = i % 10 < 3 ? "maria" : "sender" + std::to_string(i % 7);
            page.push_back(message);
        }
        signInTo(page);
        // Row 42 ends in 2 and so is one of maria's; the menu opened on it offers her name.
        list().setCurrentRow(42);
        QTest::keyClick(&list(), Qt::Key_Menu);
        QMenu *menu = shownMenu();
        QVERIFY(menu);
        QVERIFY(menu->hasFocus() || QApplication::activePopupWidget() == menu);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::PopupMenu);
        QCOMPARE(read->childCount(), 7); // five entries, two separators
        QCOMPARE(read->child(0)->text(QAccessible::Name), QStringLiteral("Check all from @maria"));
        QCOMPARE(read->child(0)->role(), QAccessible::MenuItem);
        // The second key. C chooses the entry in the open menu, which then closes by itself, so
        // the test waits for that and does not call closeMenus().
        QTest::keyClick(menu, Qt::Key_C);
        QTRY_VERIFY(!shownMenu());

        int checked = 0;
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(list().Selected(i), i % 10 < 3);
            checked += list().Selected(i) ? 1 : 0;
        }
        QCOMPARE(checked, 60);
        QVERIFY(service->requests().empty());
    }

    // A screen reader presses an entry with the menu open: the entry acts and the menu goes.
    void aScreenReadersPressActsAndClosesTheMenu() {
        signInTo(twelveFromThree());
        list().setCurrentRow(3);
        QTest::keyClick(&list(), Qt::Key_Menu);
        QMenu *menu = shownMenu();
        QVERIFY(menu);
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(menu)->child(0);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Check all from @cleo"));
        QVERIFY(item->actionInterface());
        // The press goes through the accessible entry and not through the QAction, because closing
        // the menu is part of what is tested. The closing may need another round of events, so it
        // is waited for.
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!shownMenu());
        QCOMPARE(marksOf(list()), QStringLiteral("...x...x..x."));
    }

    // A screen reader's toggle starts a range as Space does.
    void aScreenReadersToggleStartsARange() {
        signInTo(twelveFromThree());
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&list())->child(2);
        QVERIFY(row && row->actionInterface());
        // Toggling through the row's own interface checks row 2 without a mouse or key event.
        // Shift+Space on row 5 then has to fill 2 to 5, which works only if the toggle has set the
        // start.
        row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        act(QStringLiteral("shift-space 5"));
        QCOMPARE(marksOf(list()), QStringLiteral("..xxxx......"));
    }

    void menuNamesTheOtherParty_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("entries");
        // These three entries do not depend on a person and so end each expected list, including
        // the one for a row that names nobody.
        const QStringList rest{QStringLiteral("Check this and all below"),
                               QStringLiteral("Uncheck this and all below"),
                               QStringLiteral("Copy checked messages")};
        QTest::newRow("received: the sender")
            << false << QStringLiteral("ann")
            << QStringList{QStringLiteral("Check all from @ann"),
                           QStringLiteral("Uncheck all from @ann")} +
                   rest;
        QTest::newRow("sent: the recipient") << true << QStringLiteral("ann")
                                             << QStringList{QStringLiteral("Check all to @ann"),
                                                            QStringLiteral("Uncheck all to @ann")} +
                                                    rest;
        // In a menu text a single "&" marks a key and is not drawn. The name must come out with
        // its "&" in both readings, the screen reader's and the drawn one.
        QTest::newRow("an ampersand stays one")
            << false << QStringLiteral("tom&jerry")
            << QStringList{QStringLiteral("Check all from @tom&jerry"),
                           QStringLiteral("Uncheck all from @tom&jerry")} +
                   rest;
        // Names are cut after 64 characters and end in an ellipsis, so 300 letters become 64 and
        // U+2026.
        QTest::newRow("a long name is cut")
            << false << QString(300, QLatin1Char('n'))
            << QStringList{QStringLiteral("Check all from @") + QString(64, QLatin1Char('n')) +
                               QChar(0x2026),
                           QStringLiteral("Uncheck all from @") + QString(64, QLatin1Char('n')) +
                               QChar(0x2026)} +
                   rest;
        QTest::newRow("nobody named: no entries for a person") << false << QString() << rest;
    }

    void menuNamesTheOtherParty() {
        QFETCH(bool, sent);
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        std::vector<StoredMessage> messages;
        for (int i = 0; i < 3; ++i) {
            StoredMessage message = dm(300 + i, "m" + std::to_string(i));
            message.sender = sent ? "alice" : name.toStdString();
            message.recipient = sent ? name.toStdString() : "alice";
            messages.push_back(message);
        }
        // A fourth message from and to somebody else. Its row must stay clear when the first three
        // are checked as a group, hence "xxx." below.
        StoredMessage other = dm(399, "other");
        other.sender = "zed";
        other.recipient = "zed";
        messages.push_back(other);
        if (sent)
            signInTo({}, messages, true);
        else
            signInTo(messages);
        list().setCurrentRow(1);
        QTest::keyClick(&list(), Qt::Key_Menu);
        QMenu *menu = shownMenu();
        QVERIFY(menu);
        QCOMPARE(entriesOf(*menu), entries);
        // Compares the drawn text as well, since a name with a bare "&" could be read correctly
        // and still be drawn without it.
        QCOMPARE(drawnEntriesOf(*menu), entries);
        // The entry is missing when the row names nobody; that table row ends with the comparison
        // of the entries.
        if (QAction *check = entry(*menu, "checkParty")) {
            check->trigger();
            QCOMPARE(marksOf(list()), QStringLiteral("xxx."));
        }
    }

    void serviceTextsStayOnTheirLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("direct"); // set on the row: no XML document carries it
        QTest::addColumn<QString>("checkEntry");
        QTest::addColumn<QString>("summary");
        const QString time = QStringLiteral("Tue Apr 07 22:52:51 +0000 2009");
        // The tip shows local time in the short format of the system's locale. It is computed here
        // in the same way, so the test does not depend on the language or time zone of the
        // machine.
        const QString shown =
            QLocale::system().toString(kServiceTime.toLocalTime(), QLocale::ShortFormat);
        const QString n64 = QString(64, QLatin1Char('n')) + QChar(0x2026);
        QTest::newRow("an override never closed")
            << QStringLiteral("\u202Eecila") << time << false
            << QStringLiteral("Check all from @ecila") << QStringLiteral("From @ecila, ") + shown;
        // Neither control character may be left. A stray close would end an isolate around the
        // name too early and let the override after it act on the rest of the entry.
        QTest::newRow("a close of an isolate it did not open")
            << QStringLiteral("\u2069\u202Eecila") << time << false
            << QStringLiteral("Check all from @ecila") << QStringLiteral("From @ecila, ") + shown;
        // In a menu, text after a tab is drawn in the shortcut column. The tab has to become a
        // blank, so that the rest of the name stays visibly part of the name.
        QTest::newRow("a tab before a fake shortcut")
            << QStringLiteral("bob\tCtrl+Shift+D") << time << false
            << QStringLiteral("Check all from @bob Ctrl+Shift+D")
            << QStringLiteral("From @bob Ctrl+Shift+D, ") + shown;
        QTest::newRow("a line feed before a fake entry")
            << QStringLiteral("bob\nUncheck all from @eve") << time << false
            << QStringLiteral("Check all from @bob Uncheck all from @eve")
            << QStringLiteral("From @bob Uncheck all from @eve, ") + shown;
        // A line separator is not a control character and needs its own treatment. The "&" within
        // the name is kept as an ordinary character and must not mark a key.
        QTest::newRow("a line separator before a fake entry")
            << QStringLiteral("bob\u2028Co&py checked messages") << time << false
            << QStringLiteral("Check all from @bob Co&py checked messages")
            << QStringLiteral("From @bob Co&py checked messages, ") + shown;
        QTest::newRow("a paragraph separator and a next line")
            << QStringLiteral("a\u2029b\u0085c") << time << false
            << QStringLiteral("Check all from @a b c") << QStringLiteral("From @a b c, ") + shown;
        // XML 1.0 cannot carry an escape character, so this name is set on the rows directly. Both
        // the carriage return and the escape turn into a blank: "a", "b" and "[31mc" remain.
        QTest::newRow("a carriage return and an escape")
            << QStringLiteral("a\rb\x1b[31mc") << time << true
            << QStringLiteral("Check all from @a b [31mc")
            << QStringLiteral("From @a b [31mc, ") + shown;
        QTest::newRow("a name of 100,000 characters")
            << QString(100000, QLatin1Char('n')) << time << false
            << QStringLiteral("Check all from @") + n64
            << QStringLiteral("From @") + n64 + QStringLiteral(", ") + shown;
        // The time is limited like the name. This text cannot be parsed as a time, so it is shown
        // as written but cut after 64 characters.
        QTest::newRow("a time of 100,000 characters")
            << QStringLiteral("ann") << QString(100000, QLatin1Char('t')) << false
            << QStringLiteral("Check all from @ann")
            << QStringLiteral("From @ann, ") + QString(64, QLatin1Char('t')) + QChar(0x2026);
        QTest::newRow("a time with an override and a line break")
            << QStringLiteral("ann") << QStringLiteral("\u202Eyesterday\nnoon") << false
            << QStringLiteral("Check all from @ann") << QStringLiteral("From @ann, yesterday noon");
        // Right-to-left letters are legitimate in a name and are kept. The isolate U+2068 to
        // U+2069 around them keeps their direction from reordering the words and the time next to
        // them.
        QTest::newRow("a right-to-left name is isolated")
            << QStringLiteral("\u0639\u0644\u064A") << time << false
            << QStringLiteral("Check all from @\u2068\u0639\u0644\u064A\u2069")
            << QStringLiteral("From @\u2068\u0639\u0644\u064A\u2069, ") + shown;
        // The cut is made inside the isolate: 64 letters, the ellipsis, then the closing mark.
        // Cutting the finished text instead could lose that mark and leave the isolate open.
        QTest::newRow("a long right-to-left name, cut inside its isolate")
            << QString(300, QChar(0x05D0)) << time << false
            << QStringLiteral("Check all from @\u2068") + QString(64, QChar(0x05D0)) +
                   QStringLiteral("\u2026\u2069")
            << QStringLiteral("From @\u2068") + QString(64, QChar(0x05D0)) +
                   QStringLiteral("\u2026\u2069, ") + shown;
        // The book symbol takes two UTF-16 units. After 63 letters, the 64th place would hold only
        // its first half, so the cut moves back to 63 letters and the symbol is dropped whole.
        QTest::newRow("a cut never splits a letter from another plane")
            << QString(63, QLatin1Char('n')) + QStringLiteral("\U0001F4DA\U0001F4DA") << time
            << false
            << QStringLiteral("Check all from @") + QString(63, QLatin1Char('n')) + QChar(0x2026)
            << QStringLiteral("From @") + QString(63, QLatin1Char('n')) + QChar(0x2026) +
                   QStringLiteral(", ") + shown;
    }

    // A name or time the service chose cannot add a shortcut, a line or a reversed run to the
    // menu, the tool tip or the description, nor make them long; the rows, the matching and the
    // copies keep it as sent.
    void serviceTextsStayOnTheirLine() {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(bool, direct);
        QFETCH(QString, checkEntry);
        QFETCH(QString, summary);
        std::vector<StoredMessage> messages;
        for (int i = 0; i < 3; ++i) {
            StoredMessage message = dm(500 + i, "text " + std::to_string(i));
            // Rows 0 and 2 carry the name under test and row 1 another one, so checking by person
            // has to give "x.x". For the direct case a harmless name is signed in first and
            // replaced below.
            message.sender = i == 1 ? "zed" : direct ? "someone" : name.toStdString();
            message.createdAt = direct ? "" : written.toStdString();
            messages.push_back(message);
        }
        signInTo(messages);
        // Replaces what the rows keep about sender and time after signing in, for a value that
        // could not arrive in a document from the service.
        if (direct) {
            service::MessageDetails details;
            details.senderScreenName = name;
            details.createdAt = written;
            keepRowDetails(list(), 0, details, true);
            keepRowDetails(list(), 2, details, true);
        }

        list().setCurrentRow(2);
        QTest::keyClick(&list(), Qt::Key_Menu);
        QMenu *menu = shownMenu();
        QVERIFY(menu);
        const QStringList entries = entriesOf(*menu);
        QCOMPARE(entries.value(0), checkEntry);
        // Dropping the "C" of "Check" and putting "Unc" in front gives "Uncheck", so one column of
        // the table covers both entries.
        QCOMPARE(entries.value(1), QStringLiteral("Unc") + checkEntry.mid(1));
        for (QAction *action : menu->actions()) {
            QVERIFY2(onOneLine(action->text()), qPrintable(action->text()));
            QVERIFY(directionClosed(action->text()));
            // "Uncheck all from @" has 18 characters; 64 letters, the ellipsis and two isolate
            // marks bring it to 85. The limit leaves some room for the "&" that marks an entry's
            // key.
            QVERIFY(action->text().size() <= 100);
        }
        // The fake shortcut in a name must not become a real one.
        QCOMPARE(entry(*menu, "checkParty")->shortcut(), QKeySequence());
        entry(*menu, "checkParty")->trigger();
        closeMenus();
        QCOMPARE(marksOf(list()), QStringLiteral("x.x"));

        const QPoint at = textOf(list(), 0);
        // The tool tip event is sent to the viewport directly, which spares the test the delay of
        // a real hover.
        QHelpEvent hover(QEvent::ToolTip, at, list().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list().viewport(), &hover);
        QLabel *tip = shownToolTip();
        QVERIFY(tip);
        QTextDocument shownTip;
        // The tip is rich text. Passing it through a document gives the characters a person would
        // see, so escaped markup in a message is compared as plain text.
        shownTip.setHtml(tip->text());
        const QString tipText = shownTip.toPlainText();
        // A long first line may wrap, never break where the service put a break.
        QCOMPARE(withoutBlanks(tipText), withoutBlanks(summary + QStringLiteral("text 0")));
        QVERIFY2(tipText.count(QLatin1Char('\n')) <= 3, qPrintable(tipText));
        QVERIFY(directionClosed(tipText));

        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&list())->child(0);
        const QString description = row->text(QAccessible::Description);
        QCOMPARE(description, summary);
        QVERIFY(onOneLine(description));
        // With both parts cut, "From @" takes 6 characters, an isolated name 67, the comma and
        // blank 2 and the time 65, or 140 together.
        QVERIFY(description.size() <= 160);

        // The shortening is for display only. The row still keeps the complete name and time as
        // the service sent them, even at 100,000 characters, and its own text is untouched.
        QCOMPARE(otherPartyOf(list(), 0), name);
        QCOMPARE(writtenTimeOf(list(), 0), written);
        QCOMPARE(list().item(0)->text(), QStringLiteral("text 0"));
    }

    void countsFollowTheMarks_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("entry"); // the menu's copy entry, as a screen reader reads it
        QTest::addColumn<QString>("description"); // the list's
        const auto steps = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *step : list)
                out << QString::fromLatin1(step);
            return out;
        };
        // Senders: ann ben ann cleo ben ann ann cleo ben ann cleo ann
        QTest::newRow("none") << steps({}) << "Copy checked messages"
                              << "No messages checked";
        QTest::newRow("one click") << steps({"click 4"}) << "Copy 1 checked message"
                                   << "1 message checked";
        QTest::newRow("a click and its undoing")
            << steps({"click 4", "click 4"}) << "Copy checked messages"
            << "No messages checked";
        QTest::newRow("Select All") << steps({"Command1"}) << "Copy 12 checked messages"
                                    << "12 messages checked";
        QTest::newRow("Select All, then None")
            << steps({"Command1", "Command2"}) << "Copy checked messages"
            << "No messages checked";
        // Two rows are checked by clicks, then inverting leaves the other 10 of the 12 checked.
        QTest::newRow("Invert") << steps({"click 0", "click 5", "Command3"})
                                << "Copy 10 checked messages"
                                << "10 messages checked";
        QTest::newRow("a range") << steps({"click 2", "shift-click 6"}) << "Copy 5 checked messages"
                                 << "5 messages checked";
        QTest::newRow("a range by the keys")
            << steps({"space 3", "shift-space 9"}) << "Copy 7 checked messages"
            << "7 messages checked";
        QTest::newRow("all from one person") << steps({"checkParty 0"}) << "Copy 6 checked messages"
                                             << "6 messages checked";
        // Six rows are ann's; unchecking from row 9 down takes away 9 and 11, which leaves 4.
        QTest::newRow("all from one person, some of them unchecked again")
            << steps({"checkParty 0", "uncheckBelow 9"}) << "Copy 4 checked messages"
            << "4 messages checked";
        // Rows 9, 10 and 11 are three, and the click on row 0 makes four. Clicking one row after a
        // menu command must adjust the count, not restart it.
        QTest::newRow("this and all below, then one more")
            << steps({"checkBelow 9", "click 0"}) << "Copy 4 checked messages"
            << "4 messages checked";
    }

    // A user sees how many are checked without pasting anything: in the row menu's copy entry,
    // and a screen reader in the list's description.
    void countsFollowTheMarks() {
        QFETCH(QStringList, steps);
        QFETCH(QString, entry);
        QFETCH(QString, description);
        signInTo(twelveFromThree());
        // Fetched once, before the steps, and read after them: an interface that a screen reader
        // already holds has to give the new count too.
        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(&list());
        for (const QString &step : steps) {
            if (step.startsWith(QStringLiteral("Command")))
                click(form2(), step.toLatin1().constData());
            else
                act(step);
        }
        QCOMPARE(rows->text(QAccessible::Description), description);
        // Row 1 names a person, so the menu has its full five entries and the copy entry is the
        // fifth, at index 4.
        list().setCurrentRow(1);
        QTest::keyClick(&list(), Qt::Key_Menu);
        QMenu *menu = shownMenu();
        QVERIFY(menu);
        QCOMPARE(entriesOf(*menu).value(4), entry);
        // The fetched string `entry` hides the helper function of the same name, so the function
        // is called with "::". The copy entry is usable exactly when its text carries a number.
        QCOMPARE(::entry(*menu, "copyChecked")->isEnabled(),
                 entry != QStringLiteral("Copy checked messages"));
        // The entry's key is still shown beside it.
        QCOMPARE(::entry(*menu, "copyChecked")->shortcut(), QKeySequence(QKeySequence::Copy));
    }

    // The list's description stays current while rows come and go.
    void theListsCountFollowsTheRows() {
        signInTo(twelveFromThree());
        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(&list());
        QCOMPARE(rows->text(QAccessible::Description), QStringLiteral("No messages checked"));
        click(form2(), "Command1");
        QCOMPARE(rows->text(QAccessible::Description), QStringLiteral("12 messages checked"));
        // The appended row is the thirteenth, at index 12. Checking it must be counted although
        // the rows before it were checked by the button.
        form2().AddItem(QStringLiteral("one more"));
        list().setSelected(12, true);
        QCOMPARE(rows->text(QAccessible::Description), QStringLiteral("13 messages checked"));
        // takeItem() hands the item over to the caller, who has to delete it. The row was checked,
        // so the count falls from 13 to 12 without any mark having been changed.
        delete list().takeItem(0);
        QCOMPARE(rows->text(QAccessible::Description), QStringLiteral("12 messages checked"));
        list().clear();
        QCOMPARE(rows->text(QAccessible::Description), QStringLiteral("No messages checked"));
    }

    void ctrlCFromEachControl_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("anyChecked");
        QTest::addColumn<QString>("copied");
        // With rows checked, each of the five controls must lead to the same copy. With none
        // checked, the list copies its current row, "message 4", and the buttons leave the
        // clipboard as it was.
        for (const char *control : {"DM_List", "Command1", "Command2", "Command3", "Command4"}) {
            const QString name = QString::fromLatin1(control);
            QTest::addRow("%s, rows checked", control) << name << true << QStringLiteral("copy");
            QTest::addRow("%s, none checked", control)
                << name << false
                << (name == QStringLiteral("DM_List") ? QStringLiteral("message 4")
                                                      : kClipboardBefore);
        }
    }

    // Ctrl+C copies the checked rows whichever control has the focus (after Select All it is a
    // button); with none checked only the list has a row to copy.
    void ctrlCFromEachControl() {
        QFETCH(QString, focus);
        QFETCH(bool, anyChecked);
        QFETCH(QString, copied);
        signInTo(twelveFromThree());
        if (anyChecked)
            setMarks(list(), QStringLiteral("...x......x."));
        // Row 4 is not among the checked rows 3 and 10, so copying the current row by mistake
        // would give a different text.
        list().setCurrentRow(4);
        QWidget *control = form2().findChild<QWidget *>(focus);
        QVERIFY(control);
        control->setFocus();
        QVERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
        if (copied == QStringLiteral("copy")) {
            QCOMPARE(clipboard->text().split(QLatin1Char('\n')).size(), 4); // header, two, end
            QVERIFY(clipboard->text().contains(QStringLiteral("\t103\tmessage 3\n")));
            QVERIFY(clipboard->text().contains(QStringLiteral("\t110\tmessage 10\n")));
            QVERIFY(clipboard->hasFormat(QStringLiteral("text/csv")));
        } else {
            QCOMPARE(clipboard->text(), copied);
            // The CSV form belongs to a copy of checked messages. Its absence shows that this was
            // the plain copy of one row, or no copy.
            QVERIFY(!clipboard->hasFormat(QStringLiteral("text/csv")));
        }
        // Nothing else happened: no click, no mark, no request.
        QCOMPARE(marksOf(list()),
                 anyChecked ? QStringLiteral("...x......x.") : QString(12, QLatin1Char('.')));
        QVERIFY(boxes->texts().isEmpty());
        QVERIFY(service->requests().empty());
    }

    void copyOfTheCheckedMessages_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("csv");
        const QString when = sheetTime(kServiceTime);
        // The same message has to come out in two forms. The text copy keeps it on one line, with
        // its line feed written as a backslash and "n" and its quotes unchanged. The CSV copy
        // keeps the real line feed, so the field is put in quotes and the quotes inside it are
        // doubled.
        QTest::newRow("received") << false
                                  << QStringLiteral("Time\tFrom\tID\tText\n") + when +
                                         QStringLiteral("\tann\t203\tsay \"hi\", then\\nbye\n")
                                  << "Time,From,ID,Text\r\n" + when.toUtf8() +
                                         ",ann,203,\"say \"\"hi\"\", then\nbye\"\r\n";
        QTest::newRow("sent") << true
                              << QStringLiteral("Time\tTo\tID\tText\n") + when +
                                     QStringLiteral("\tann\t203\tsay \"hi\", then\\nbye\n")
                              << "Time,To,ID,Text\r\n" + when.toUtf8() +
                                     ",ann,203,\"say \"\"hi\"\", then\nbye\"\r\n";
    }

    // What lands on the clipboard, from Ctrl+C and from the menu, for an editor and for a
    // spreadsheet: the checked row's time, other party, ID and text (each kind of text in each
    // copy is tested in test_checked_rows_copy).
    void copyOfTheCheckedMessages() {
        QFETCH(bool, sent);
        QFETCH(QString, text);
        QFETCH(QByteArray, csv);
        std::vector<StoredMessage> messages;
        // Only the middle message will be checked; the ones before and after it show that a copy
        // does not take in its neighbours.
        for (const auto &[id, party, body] :
             std::vector<std::tuple<std::int64_t, std::string, std::string>>{
                 {201, "cleo", "not checked"},
                 {203, "ann", "say \"hi\", then\nbye"},
                 {205, "ben", "not checked either"}}) {
            StoredMessage message = dm(id, body);
            message.sender = sent ? "alice" : party;
            message.recipient = sent ? party : "alice";
            messages.push_back(message);
        }
        if (sent)
            signInTo({}, messages, true);
        else
            signInTo(messages);
        setMarks(list(), QStringLiteral(".x."));

        for (const bool byMenu : {false, true}) {
            // Reset in each round, so the second way of copying cannot pass on what the first one
            // left behind.
            QGuiApplication::clipboard()->setText(kClipboardBefore);
            // The current row is not the checked one: the copy has to follow the marks, also when
            // the menu was opened on another row.
            list().setCurrentRow(0);
            if (byMenu) {
                QTest::keyClick(&list(), Qt::Key_Menu);
                QMenu *menu = shownMenu();
                QVERIFY(menu);
                QAction *copy = entry(*menu, "copyChecked");
                QVERIFY(copy->isEnabled());
                copy->trigger();
                closeMenus();
            } else {
                QTest::keyClick(&list(), Qt::Key_C, Qt::ControlModifier);
            }
            const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
            QVERIFY(copied);
            QCOMPARE(copied->text(), text);
            QCOMPARE(copied->data(QStringLiteral("text/csv")), csv);
        }
        QCOMPARE(marksOf(list()), QStringLiteral(".x."));
        QVERIFY(service->requests().empty());
    }

    void aSpreadsheetTakesEachFieldAsWritten_data() {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("line"); // the message's line of the CSV
        const QString ann = QStringLiteral("ann");
        QTest::newRow("plain") << ann << QStringLiteral("see you at 5")
                               << QByteArray("ann,7,see you at 5");
        // A spreadsheet may run a cell that starts with one of these characters as a formula. An
        // apostrophe is put in front, so "=SUM(A1:A9)" is written as "'=SUM(A1:A9)" and stays
        // text.
        for (const char *start : {"=", "+", "-", "@"}) {
            const QString text = QLatin1String(start) + QStringLiteral("SUM(A1:A9)");
            QTest::addRow("starts with %s", start)
                << ann << text << QByteArray("ann,7,'" + text.toUtf8());
        }
        QTest::newRow("starts with a tab")
            << ann << QStringLiteral("\t=1") << QByteArray("ann,7,'\t=1");
        // A leading carriage return calls for both measures: the apostrophe because of where it
        // stands, and quotes because a line break inside a field would otherwise end the record.
        // The apostrophe goes inside the quotes.
        QTest::newRow("starts with a carriage return")
            << ann << QStringLiteral("\r=1") << QByteArray("ann,7,\"'\r=1\"");
        QTest::newRow("an @ further in")
            << ann << QStringLiteral("mail me @home") << QByteArray("ann,7,mail me @home");
        // The name comes from the service as well, so it gets the same treatment as the text. An
        // "@" further inside a field, as in the row above, is left alone.
        QTest::newRow("a name that starts a formula")
            << QStringLiteral("@evil") << QStringLiteral("hi") << QByteArray("'@evil,7,hi");
        QTest::newRow("a lone carriage return")
            << ann << QStringLiteral("a\rb") << QByteArray("ann,7,\"a\rb\"");
        QTest::newRow("a lone line feed")
            << ann << QStringLiteral("a\nb") << QByteArray("ann,7,\"a\nb\"");
        QTest::newRow("a comma") << ann << QStringLiteral("a,b") << QByteArray("ann,7,\"a,b\"");
        QTest::newRow("a quote") << ann << QStringLiteral("say \"hi\"")
                                 << QByteArray("ann,7,\"say \"\"hi\"\"\"");
    }

    // Each field of the CSV is one cell holding the service's text, and none is run as a formula.
    void aSpreadsheetTakesEachFieldAsWritten() {
        QFETCH(QString, party);
        QFETCH(QString, text);
        QFETCH(QByteArray, line);
        // The message is filled in by hand and passed straight to copiedCsv(), so this test needs
        // no program, window or service.
        CopiedMessage message;
        message.time = QStringLiteral("2009-04-07 22:52:51");
        message.otherParty = party;
        message.id = 7;
        message.text = text;
        QCOMPARE(copiedCsv({message}, true),
                 "Time,From,ID,Text\r\n2009-04-07 22:52:51," + line + "\r\n");
    }

    // With nothing checked, Ctrl+C on the list copies the current row's text, as a list always
    // did.
    void copyWithNothingCheckedTakesTheCurrentRow() {
        signInTo(twelveFromThree());
        list().setCurrentRow(4);
        QTest::keyClick(&list(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("message 4"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/csv")));
    }

    void whoAndWhenInTheTipAndTheDescription_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("summary");
        const QString written = QStringLiteral("Tue Apr 07 22:52:51 +0000 2009");
        const QString shown =
            QLocale::system().toString(kServiceTime.toLocalTime(), QLocale::ShortFormat);
        QTest::newRow("received") << false << QStringLiteral("ann") << written
                                  << rowSummary(QStringLiteral("ann"));
        QTest::newRow("sent") << true << QStringLiteral("ben") << written
                              << rowSummary(QStringLiteral("ben"), kServiceTime, false);
        QTest::newRow("received, no time")
            << false << QStringLiteral("ann") << QString() << QStringLiteral("From @ann");
        QTest::newRow("sent, no time")
            << true << QStringLiteral("ben") << QString() << QStringLiteral("To @ben");
        QTest::newRow("received, a malformed time")
            << false << QStringLiteral("ann") << QStringLiteral("yesterday at noon")
            << QStringLiteral("From @ann, yesterday at noon");
        // Without the offset from UTC the text is not accepted as a time. It is then shown as it
        // was written, not converted by guesswork.
        QTest::newRow("sent, a malformed time")
            << true << QStringLiteral("ben") << QStringLiteral("Tue Apr 07 22:52:51 2009")
            << QStringLiteral("To @ben, Tue Apr 07 22:52:51 2009");
        QTest::newRow("nobody named") << false << QString() << written << shown;
        // With neither name nor time there is no line about the message at all; the tip then
        // consists of the text alone, without an empty line above it.
        QTest::newRow("neither") << true << QString() << QString() << QString();
    }

    void whoAndWhenInTheTipAndTheDescription() {
        QFETCH(bool, sent);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QString, summary);
        StoredMessage message = dm(77, "the text");
        message.sender = sent ? "alice" : name.toStdString();
        message.recipient = sent ? name.toStdString() : "alice";
        message.createdAt = written.toStdString();
        StoredMessage next = dm(78, "next");
        if (sent)
            signInTo({}, {message, next}, true);
        else
            signInTo({message, next});

        const QPoint at = textOf(list(), 0);
        QHelpEvent hover(QEvent::ToolTip, at, list().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list().viewport(), &hover);
        QLabel *tip = shownToolTip();
        QVERIFY(tip);
        QTextDocument shownTip;
        shownTip.setHtml(tip->text());
        const QString expectedTip =
            summary.isEmpty() ? QStringLiteral("the text") : summary + QStringLiteral("\nthe text");
        QCOMPARE(shownTip.toPlainText(), expectedTip);

        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(&list());
        QAccessibleInterface *row = rows->child(0);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("the text"));
        QCOMPARE(row->text(QAccessible::Description), summary);
        // During a run the outcome follows.
        list().markRowDone(0);
        // The outcome is joined to the summary with a full stop, or stands alone when there is
        // none. The visible text of the row is expected to stay the same.
        QCOMPARE(row->text(QAccessible::Description), summary.isEmpty()
                                                          ? QStringLiteral("Deleted")
                                                          : summary + QStringLiteral(". Deleted"));
        QCOMPARE(list().item(0)->text(), QStringLiteral("the text"));
    }

    // What a row tells of itself: its tool tip as plain text, its description, its copy.
    QStringList readFirstRow(bool received) {
        const QPoint at = textOf(list(), 0);
        QHelpEvent hover(QEvent::ToolTip, at, list().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list().viewport(), &hover);
        QTextDocument shownTip;
        // If no tip appears the document stays empty, and the caller's comparison reports that.
        if (QLabel *tip = shownToolTip())
            shownTip.setHtml(tip->text());
        // Hidden again at once, so a second call cannot find the tip of the first.
        QToolTip::hideText();
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&list())->child(0);
        // The row is checked just for the copy and unchecked afterwards, so the method leaves the
        // marks of an unchecked row as it found them and can be called twice in one test.
        list().setSelected(0, true);
        copyCheckedRows(list(), program->module1(), received);
        list().setSelected(0, false);
        return {shownTip.toPlainText(), row->text(QAccessible::Description),
                QGuiApplication::clipboard()->text()};
    }

    void whoAndWhenReadBeforeTheFirstPaint_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("copiedTime");
        const QString written = QStringLiteral("Tue Apr 07 22:52:51 +0000 2009");
        QTest::newRow("received") << false << written << rowSummary(QStringLiteral("ann"))
                                  << sheetTime(kServiceTime);
        QTest::newRow("sent") << true << written
                              << rowSummary(QStringLiteral("ann"), kServiceTime, false)
                              << sheetTime(kServiceTime);
        QTest::newRow("a malformed time") << false << QStringLiteral("yesterday at noon")
                                          << QStringLiteral("From @ann, yesterday at noon")
                                          << QStringLiteral("yesterday at noon");
    }

    // The who/when line is made only when something first reads it: read as the list window
    // opens, before any row is painted, a row tells the same as once it is on screen.
    void whoAndWhenReadBeforeTheFirstPaint() {
        QFETCH(bool, sent);
        QFETCH(QString, written);
        QFETCH(QString, summary);
        QFETCH(QString, copiedTime);
        StoredMessage message = dm(77, "the text");
        message.sender = sent ? "alice" : "ann";
        message.recipient = sent ? "ann" : "alice";
        message.createdAt = written.toStdString();
        // signInTo() is not used here, because the handler below has to be connected after the
        // program starts and before it signs in.
        start(sent ? std::vector<StoredMessage>{} : std::vector<StoredMessage>{message},
              sent ? std::vector<StoredMessage>{message} : std::vector<StoredMessage>{});
        chooseMailbox(*program, sent);
        const RowPaints paints;
        // Starts at -1, so the later comparison with 0 also fails when the handler never ran.
        int paintsBefore = -1;
        QStringList before;
        connect(&program->form1(), &Form1::signedIn, this, [&] {
            paintsBefore = paints.count;
            before = readFirstRow(!sent);
        });
        signIn(*program);
        QVERIFY(QTest::qWaitForWindowExposed(&form2()));
        // Waits until rows have really been painted, so that the second reading is certain to come
        // from a list on screen.
        QTRY_VERIFY(paints.count > 0);
        QCOMPARE(paintsBefore, 0);

        const QString copy =
            QStringLiteral("Time\t%1\tID\tText\n%2\tann\t77\tthe text\n")
                .arg(sent ? QStringLiteral("To") : QStringLiteral("From"), copiedTime);
        const QStringList expected{summary + QStringLiteral("\nthe text"), summary, copy};
        QCOMPARE(before, expected);
        // The second reading has to match the same values as the first, which rules out a row that
        // tells more, or something else, once it has been drawn.
        QCOMPARE(readFirstRow(!sent), expected);
    }

    // The demo's messages carry times as the service writes them, newest first.
    void theDemoMailboxesHaveTheirTimes() {
        for (const auto &mailbox : {demo::receivedMessages("demo"), demo::sentMessages("demo")}) {
            // Starts out invalid for each mailbox, so its first message has nothing to be compared
            // with. From then on each time must be strictly earlier than the one before; equal
            // times fail too.
            QDateTime later;
            for (const StoredMessage &message : mailbox) {
                const QDateTime time = parseServiceTime(QString::fromStdString(message.createdAt));
                QVERIFY2(time.isValid(), message.createdAt.c_str());
                QVERIFY(!later.isValid() || time < later);
                later = time;
            }
        }
    }

    void nothingChangesWhileADeletionWaits_data() { addIntrusions(); }

    void nothingChangesWhileADeletionWaits() {
        QFETCH(QString, intrusion);
        startTheSlowRun(intrusion);
        // Set before the press, because the press returns only when the run is over. The timer
        // fires while the program is waiting for the slow answer to a deletion.
        QTimer::singleShot(kIntoTheWaitMs, this, [&] { intrudeAndLook(intrusion); });
        control<QPushButton>(form2(), "Command4")->click();
        expectNothingChanged();
    }

    void nothingChangesWhileTheConfirmationIsOpen_data() { addIntrusions(); }

    void nothingChangesWhileTheConfirmationIsOpen() {
        QFETCH(QString, intrusion);
        startTheSlowRun(intrusion);
        bool first = true;
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            // The completion box calls this function as well. Exchanging the flag limits the
            // intrusion to the first box, the confirmation.
            if (std::exchange(first, false))
                intrudeAndLook(intrusion);
        });
        control<QPushButton>(form2(), "Command4")->click();
        expectNothingChanged();
    }

    void aHiddenListTakesNoAction_data() { addIntrusions(); }

    void aHiddenListTakesNoAction() {
        QFETCH(QString, intrusion);
        signInTo(twelveFromThree());
        setMarks(list(), kMarksBefore);
        prepare(intrusion);
        // The window is hidden but still loaded, so its list, its marks and a menu opened earlier
        // still exist and could react. An intrusion must have no effect here either, although no
        // command is running.
        form2().hide();
        intrudeAndLook(intrusion);
        QCOMPARE(seen.marks, kMarksBefore);
        QCOMPARE(seen.clipboard, kClipboardBefore);
        QVERIFY(!seen.menuOpened);
        QVERIFY(service->requests().empty());
        QVERIFY(boxes->texts().isEmpty());
    }
};

QTEST_MAIN(TestChoosingMessages)
#include "test_choosing_messages.moc"
