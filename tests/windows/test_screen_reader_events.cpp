// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/a11y/AccessibilityHooks.h"
#include "platform/a11y/ReadOnlyText.h"
#include "platform/gate/CommandGate.h"
#include "platform/gate/GatedControls.h"
#include "platform/list/ListBox.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/PasswordMask.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>
#include <memory>
#include <optional>

// What a screen reader hears: the events the program hands to the accessibility bridge, caught
// by an update handler installed where the bridge would be, and what it reads back.

namespace {

// Each event as the bridge would send it, written out in one line.
QStringList heard;

// Gives one line for an event the tests compare, or an empty string, which listen drops. The child
// number is the row's index in its list, so checking row 0 gives "checked 0 on".
QString describe(QAccessibleEvent *event) {
    const QString child = QString::number(event->child());
    switch (event->type()) {
    case QAccessible::StateChanged: {
        // The event says which states changed, not their new values, so the checked flag here
        // means the mark flipped and on or off is read from the row itself. A change of another
        // state, such as the focus or the selection, gives no line.
        const auto *changed = static_cast<QAccessibleStateChangeEvent *>(event);
        QAccessibleInterface *target = event->accessibleInterface();
        if (!changed->changedStates().checked || target == nullptr)
            return QString();
        return QStringLiteral("checked %1 %2")
            .arg(child, target->state().checked ? QStringLiteral("on") : QStringLiteral("off"));
    }
    case QAccessible::DescriptionChanged: {
        // The event carries no text: the description is read from the row as the event passes, so
        // it must already be set when the event is sent. Announced too early, the line would hold
        // the old description.
        QAccessibleInterface *target = event->accessibleInterface();
        return QStringLiteral("description %1 %2")
            .arg(child, target ? target->text(QAccessible::Description) : QString());
    }
    // Text events carry the characters themselves, so this line shows exactly what leaves the
    // program, with nothing read back from the box. That is what lets the password tests catch a
    // letter that slips out.
    case QAccessible::TextInserted:
        return QStringLiteral("insert ") +
               static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
    case QAccessible::TextRemoved:
        return QStringLiteral("delete ") +
               static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
    // One event can hold both halves of a change: "pw" replaced by "secret" in a masked box is one
    // line, "delete **, insert ******", not a delete line and an insert line.
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        return QStringLiteral("delete %1, insert %2")
            .arg(updated->textRemoved(), updated->textInserted());
    }
    // Other events, such as a moved cursor or a changed selection, leave no trace. An empty list
    // in a test therefore means no mark, description or text was announced, not that the bridge
    // got no event.
    default:
        return QString();
    }
}

// Where each focus event said the focus went, apart: a focus event names a list by its role,
// anything else by its name, or else its object's name.
QStringList focusHeard;

// The name wins when there is one, as for a list row or a button. The object test comes first
// because an interface need not have an object behind it, as with a list's rows; then the empty
// name is returned as it is.
QString focusTarget(QAccessibleInterface &target) {
    if (target.role() == QAccessible::List)
        return QStringLiteral("list");
    const QString name = target.text(QAccessible::Name);
    if (!name.isEmpty() || target.object() == nullptr)
        return name;
    return target.object()->objectName();
}

// Focus events go to their own list and never reach describe, so a test that compares the whole of
// heard is not upset by a focus that moves along the way. One without an interface is dropped, as
// there is nothing to name.
void listen(QAccessibleEvent *event) {
    if (event->type() == QAccessible::Focus) {
        if (QAccessibleInterface *target = event->accessibleInterface())
            focusHeard.append(focusTarget(*target));
        return;
    }
    const QString line = describe(event);
    if (!line.isEmpty())
        heard.append(line);
}

// While a command waits on a request or a box, as it does for most of its run.
struct DuringAWait {
    // Members are built in this order and destroyed in reverse, so the wait begins inside the
    // command and ends before it does. Tests hold this object in a block of its own: the closing
    // brace ends both, also when a failed check returns early.
    platform::CommandGate::Command command;
    platform::CommandGate::Wait wait;
};

using Edit = std::function<void(QLineEdit &)>;
using RowChange = std::function<void(platform::ListBox &)>;
using TextEdit = std::function<void(QAccessibleInterface &)>;

// A shown window: the list at the top, the focus in it, a button below, and the two boxes of a
// sign-in.
struct ListWindow {
    // The window owns the four controls: they are made without a parent, and adding them to its
    // layout gives them this one. The plain pointers below stay valid as long as the window does
    // and must not be deleted.
    QWidget window;
    platform::ListBox *list = new platform::ListBox;
    QPushButton *button = new QPushButton(QStringLiteral("About"));
    QLineEdit *username = new QLineEdit;
    QLineEdit *password = new QLineEdit;

    ListWindow() {
        // The controls join the window in this order, which also sets the order in which the focus
        // passes between them. aHiddenControlDoesNotGetTheFocusBack counts on the button coming
        // straight after the list.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(button);
        layout->addWidget(username);
        layout->addWidget(password);
        // The two boxes have no label and so no accessible name. focusTarget falls back to these
        // object names, and the focus tests expect "password" from here.
        username->setObjectName(QStringLiteral("username"));
        password->setObjectName(QStringLiteral("password"));
        platform::setPasswordCharacter(*password, QLatin1Char('*'));
        for (const char *text : {"First", "Second", "Third"})
            list->AddItem(QString::fromLatin1(text));
        // Starts with "Second" current and highlighted, which leaves row 2 as a target for the
        // attempts to move either one. The tests that expect row 1 afterwards rely on this.
        list->setCurrentRow(1);
        // As every command button of the program is.
        platform::connectCommand(*button, window, [] {});
    }
};
using Intrusion = std::function<void(ListWindow &)>;
using Focusing = std::function<QWidget *(ListWindow &)>;

// Shown, active, and the focus on `focused`.
bool showWithFocusOn(ListWindow &w, QWidget &focused) {
    // The order matters: QApplication::focusWidget() names a control of the active window, so the
    // window must be active before the focus is set and checked. Posted events are then handled,
    // so that a late announcement comes before the caller clears focusHeard. The result is
    // returned for the caller to check, since a QVERIFY in here would leave only this function.
    w.window.show();
    w.window.activateWindow();
    if (!QTest::qWaitForWindowActive(&w.window))
        return false;
    focused.setFocus();
    QCoreApplication::sendPostedEvents();
    return QApplication::focusWidget() == &focused;
}

// Edits through this interface come in the way a screen reader's do, past the keyboard and past
// setText. Qt keeps the interface, so the caller does not delete it.
QAccessibleEditableTextInterface *editable(QLineEdit &box) {
    return QAccessible::queryAccessibleInterface(&box)->editableTextInterface();
}

// Each edit of a password box, and what the bridge hears of it, a mask character as "*".
void addPasswordEdits(const char *boxName, const Edit &made, bool startsAfresh) {
    // Starts a row named like "a password box: typed" and fills its first column, so each use
    // below adds the other three in order: the text kept before the edit, the edit, and the lines
    // expected.
    const auto newRow = [&](const char *edit) -> QTestData & {
        return QTest::newRow(qPrintable(
                   QStringLiteral("%1: %2").arg(QLatin1String(boxName), QLatin1String(edit))))
               << made;
    };
    // Six keys are six separate edits, hence six events of one mask character each. The same word
    // set in one call, in the next row, is a single event of six.
    newRow("typed") << QString() << Edit([](QLineEdit &box) {
        QTest::keyClicks(&box, QStringLiteral("secret"));
    }) << QStringList(6, QStringLiteral("insert *"));
    newRow("set by a call") << QString()
                            << Edit([](QLineEdit &box) { box.setText(QStringLiteral("secret")); })
                            << QStringList{QStringLiteral("insert ******")};
    newRow("replaced by a call") << QStringLiteral("pw") << Edit([](QLineEdit &box) {
        box.setText(QStringLiteral("secret"));
    }) << QStringList{QStringLiteral("delete **, insert ******")};
    newRow("cleared after sign-in")
        << QStringLiteral("pw") << Edit([](QLineEdit &box) { box.setText(QString()); })
        << QStringList{QStringLiteral("delete **")};
    // A box shown while edited starts its first edit afresh, as Qt's does.
    newRow("backspace") << QStringLiteral("pw") << Edit([](QLineEdit &box) {
        // Normally the backspace takes the last of the two characters, "delete *". A box that
        // starts afresh drops its whole old text at the first edit, so both go.
        QTest::keyClick(&box, Qt::Key_Backspace);
    }) << QStringList{startsAfresh ? QStringLiteral("delete **") : QStringLiteral("delete *")};
    newRow("a screen reader sets it") << QStringLiteral("pw") << Edit([](QLineEdit &box) {
        editable(box)->replaceText(0, 2, QStringLiteral("xyz"));
    }) << QStringList{QStringLiteral("delete **, insert ***")};
    newRow("a screen reader inserts") << QStringLiteral("pw") << Edit([](QLineEdit &box) {
        // The text goes from "pw" to "pqw", but it is heard as the whole text replaced: two
        // characters out, three in. Deleting one character below is told the same way, two out and
        // one in.
        editable(box)->insertText(1, QStringLiteral("q"));
    }) << QStringList{QStringLiteral("delete **, insert ***")};
    newRow("a screen reader deletes")
        << QStringLiteral("pw") << Edit([](QLineEdit &box) { editable(box)->deleteText(0, 1); })
        << QStringList{QStringLiteral("delete **, insert *")};
}

// Whatever the edit, only mask characters go out, and the text reads back as nothing.

} // namespace

// QTest::addColumn and QFETCH need each column's type known to Qt's meta-type system. The macro
// specialises a Qt template and so has to stand at global scope, after the unnamed namespace that
// holds the aliases.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(RowChange)
Q_DECLARE_METATYPE(TextEdit)
Q_DECLARE_METATYPE(Intrusion)
Q_DECLARE_METATYPE(Focusing)

class TestScreenReaderEvents : public QObject {
    Q_OBJECT

    std::unique_ptr<platform::ListBox> list;

    // The index here is the number describe prints for the row's events, so row(1) is the row
    // behind "description 1 Deleted".
    QAccessibleInterface *row(int index) {
        return QAccessible::queryAccessibleInterface(list.get())->child(index);
    }

private Q_SLOTS:
    void initTestCase() {
        // In the bridge's place before the program's first window: the program hands on to it.
        QAccessible::installUpdateHandler(&listen);
        // Comes second on purpose: installing an update handler replaces the one before it, so
        // listen put in afterwards would take the place of the program's handler instead of
        // standing behind it.
        platform::installAccessibilityAndGateHooks();
        // As a screen reader on the desktop's bus makes it: Qt sends nothing while none listens.
        QPlatformAccessibility *bridge =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        // A platform may offer no accessibility support and return null here. A failure in
        // initTestCase keeps the tests from running at all, rather than letting those that expect
        // silence pass because nothing was ever sent.
        QVERIFY(bridge);
        bridge->setActive(true);
    }

    // Every test starts with row 1 current and row 2 checked, two different rows, so that a mix-up
    // of the current row and the mark shows. The lists are cleared last because the setup itself
    // can raise events.
    void init() {
        list = std::make_unique<platform::ListBox>();
        for (const char *text : {"First", "Second", "Third"})
            list->AddItem(QString::fromLatin1(text));
        list->setCurrentRow(1);
        list->setSelected(2, true);
        heard.clear();
        focusHeard.clear();
    }

    void cleanup() { list.reset(); }

    // Each row reads as a check box, checked or not; the mark is the whole choice.
    void rowsReadAsCheckBoxes() {
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *r = row(i);
            QCOMPARE(r->role(), QAccessible::CheckBox);
            QVERIFY(r->state().checkable);
            // Row 1 is current and still has to read as unchecked; row 2 alone was checked in
            // init. The cast is needed because the state flags are bit fields, which QCOMPARE
            // cannot take by reference.
            QCOMPARE(bool(r->state().checked), i == 2);
            QCOMPARE(r->text(QAccessible::Name), list->item(i)->text());
        }
    }

    void everyMarkChangeIsHeard_data() {
        QTest::addColumn<RowChange>("change");
        QTest::addColumn<QStringList>("expected");
        // The key names no row, so it acts on the current one: row 1, unchecked by init, turns on.
        // The rows below name theirs: 0 starts unchecked and turns on, 2 starts checked and turns
        // off.
        QTest::newRow("Space on the current row")
            << RowChange([](platform::ListBox &l) { QTest::keyClick(&l, Qt::Key_Space); })
            << QStringList{QStringLiteral("checked 1 on")};
        QTest::newRow("a call checks a row")
            << RowChange([](platform::ListBox &l) { l.setSelected(0, true); })
            << QStringList{QStringLiteral("checked 0 on")};
        QTest::newRow("a call clears a row")
            << RowChange([](platform::ListBox &l) { l.setSelected(2, false); })
            << QStringList{QStringLiteral("checked 2 off")};
        QTest::newRow("the row's accessible action") << RowChange([](platform::ListBox &l) {
            QAccessibleInterface *r = QAccessible::queryAccessibleInterface(&l)->child(0);
            r->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }) << QStringList{QStringLiteral("checked 0 on")};
        QTest::newRow("the action unchecks") << RowChange([](platform::ListBox &l) {
            QAccessibleInterface *r = QAccessible::queryAccessibleInterface(&l)->child(2);
            r->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }) << QStringList{QStringLiteral("checked 2 off")};
    }

    // However a mark changes, the row says so; the selection stays where it was.
    void everyMarkChangeIsHeard() {
        QFETCH(RowChange, change);
        QFETCH(QStringList, expected);
        // Puts the highlight on row 1 alone, so that the checks at the end can tell a changed mark
        // from a moved selection. Any event this raises is cleared before the change under test.
        list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        heard.clear();

        change(*list);

        // Compares the whole list, so a mark announced twice fails just as one not announced does.
        QCOMPARE(heard, expected);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
        QCOMPARE(list->currentRow(), 1);
    }

    // The row's action asks the gate like every other change: during a wait nothing changes and
    // nothing is heard.
    void theRowsActionIsRefusedDuringAWait_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("unchecked row") << 0;
        QTest::newRow("checked row") << 2;
    }

    void theRowsActionIsRefusedDuringAWait() {
        QFETCH(int, index);
        // The two data rows start from opposite marks, 0 unchecked and 2 checked, so the mark is
        // compared with what it was before and not with a fixed value.
        const bool before = list->Selected(index);
        list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        heard.clear();
        {
            const DuringAWait waiting;
            QAccessibleActionInterface *actions = row(index)->actionInterface();
            // The row still offers its actions during a wait; the refusal lies in what doAction
            // does. The checks come after the block, so a change made as the wait ends would show
            // too.
            QVERIFY(actions);
            actions->doAction(QAccessibleActionInterface::toggleAction());
        }
        QCOMPARE(list->Selected(index), before);
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{list->item(1)});
        QVERIFY(heard.isEmpty());
    }

    void eachOutcomeIsHeard_data() {
        QTest::addColumn<RowChange>("mark");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deleted") << RowChange([](platform::ListBox &l) { l.markRowDone(1); })
                                 << QStringLiteral("description 1 Deleted");
        QTest::newRow("not deleted") << RowChange([](platform::ListBox &l) { l.markRowFailed(1); })
                                     << QStringLiteral("description 1 Not deleted");
        // Unlike the row's toggle action, an outcome is let through during a wait: a refusal here
        // would leave the row without its description and the test with nothing heard.
        QTest::newRow("during a wait") << RowChange([](platform::ListBox &l) {
            const DuringAWait waiting;
            l.markRowDone(1);
        }) << QStringLiteral("description 1 Deleted");
    }

    // The outcome is announced as the row's description; its name stays its text.
    void eachOutcomeIsHeard() {
        QFETCH(RowChange, mark);
        QFETCH(QString, expected);

        mark(*list);

        QCOMPARE(heard, QStringList{expected});
        QCOMPARE(row(1)->text(QAccessible::Name), QStringLiteral("Second"));
    }

    void passwordNeverGoesOnTheBus_data() {
        QTest::addColumn<Edit>("made");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");
        // The three kinds of box share the same edits and differ in how they come to hide their
        // text. The last argument says whether the first edit throws the old text away, which
        // changes what a backspace takes.
        addPasswordEdits("the sign-in's box", Edit([](QLineEdit &box) {
                             platform::setPasswordCharacter(box, QLatin1Char('*'));
                             platform::guardTextBox(box);
                         }),
                         false);
        // This box gets nothing but Qt's echo mode and is never passed to guardTextBox, so the
        // masking cannot depend on that call.
        addPasswordEdits("a password box",
                         Edit([](QLineEdit &box) { box.setEchoMode(QLineEdit::Password); }), false);
        addPasswordEdits(
            "shown while edited",
            Edit([](QLineEdit &box) { box.setEchoMode(QLineEdit::PasswordEchoOnEdit); }), true);
    }

    // However the box was made to hide its text.
    void passwordNeverGoesOnTheBus() {
        QFETCH(Edit, made);
        QFETCH(QString, kept);
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        QLineEdit box;
        // The box is made to hide its text before any text goes in, and the cursor is put at the
        // end so that typing appends and backspace takes the last character. The events of this
        // setup are then cleared.
        made(box);
        box.setText(kept);
        box.end(false);
        heard.clear();

        edit(box);

        // The mask character depends on the style and on the box, so it is asked for and written
        // as "*" to keep the expected lines the same everywhere. A letter of the password is left
        // as it is and fails the comparison.
        const QChar mask(
            box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box));
        for (QString &line : heard)
            line.replace(mask, QLatin1Char('*'));
        QCOMPARE(heard, expected);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&box);
        QAccessibleTextInterface *text = read->textInterface();
        // Reads the text back both ways a screen reader can, as a value and through the text
        // interface. It passes when there are as many mask characters as characters: "xyz" must
        // give three of three, and a cleared box gives none of none.
        for (QString readBack :
             {read->text(QAccessible::Value), text->text(0, text->characterCount())})
            QCOMPARE(readBack.replace(mask, QLatin1Char('*')).count(QLatin1Char('*')),
                     readBack.size());
    }

    void aBoxThatShowsNothingSaysNothing_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("text");
        // The cursor stands after "pw", so typing "secret" leaves "pwsecret" and a backspace
        // leaves "p", while the insertion at position 1 gives "pqw".
        QTest::newRow("typed") << Edit([](QLineEdit &box) {
            QTest::keyClicks(&box, QStringLiteral("secret"));
        }) << QStringLiteral("pwsecret");
        QTest::newRow("set by a call")
            << Edit([](QLineEdit &box) { box.setText(QStringLiteral("secret")); })
            << QStringLiteral("secret");
        QTest::newRow("backspace")
            << Edit([](QLineEdit &box) { QTest::keyClick(&box, Qt::Key_Backspace); })
            << QStringLiteral("p");
        QTest::newRow("a screen reader inserts")
            << Edit([](QLineEdit &box) { editable(box)->insertText(1, QStringLiteral("q")); })
            << QStringLiteral("pqw");
    }

    // A box that shows nothing of its text tells nothing of it either, not even its length.
    void aBoxThatShowsNothingSaysNothing() {
        QFETCH(Edit, edit);
        QFETCH(QString, text);
        QLineEdit box;
        box.setEchoMode(QLineEdit::NoEcho);
        platform::guardTextBox(box);
        box.setText(QStringLiteral("pw"));
        box.end(false);
        heard.clear();

        edit(box);

        // Checks first that the edit took effect; without this, a box that ignored the edit would
        // pass as silent.
        QCOMPARE(box.text(), text);
        QCOMPARE(heard, QStringList());
    }

    void aRefusedChangeIsSilent_data() {
        QTest::addColumn<QLineEdit::EchoMode>("echo");
        QTest::addColumn<Edit>("edit");
        const Edit setText([](QLineEdit &box) { box.setText(QStringLiteral("evil")); });
        const Edit typed([](QLineEdit &box) { QTest::keyClicks(&box, QStringLiteral("evil")); });
        const Edit accessibleSet([](QLineEdit &box) {
            QAccessible::queryAccessibleInterface(&box)->setText(QAccessible::Value,
                                                                 QStringLiteral("evil"));
        });
        const Edit inserted(
            [](QLineEdit &box) { editable(box)->insertText(0, QStringLiteral("evil")); });
        // This range and the one below lie inside "bob", so each edit would change the text if let
        // through: the deletion would leave "b", the replacement "evil".
        const Edit deleted([](QLineEdit &box) { editable(box)->deleteText(0, 2); });
        const Edit replaced(
            [](QLineEdit &box) { editable(box)->replaceText(0, 3, QStringLiteral("evil")); });
        // Runs the six edits on a readable box and on a masked one, twelve rows in all, named like
        // "password: typed".
        for (const auto &[echo, name] : {std::pair{QLineEdit::Normal, "user name"},
                                         std::pair{QLineEdit::Password, "password"}}) {
            const QByteArray box(name);
            QTest::newRow(QByteArray(box + ": set by a call").constData()) << echo << setText;
            QTest::newRow(QByteArray(box + ": typed").constData()) << echo << typed;
            QTest::newRow(QByteArray(box + ": a screen reader sets it").constData())
                << echo << accessibleSet;
            QTest::newRow(QByteArray(box + ": a screen reader inserts").constData())
                << echo << inserted;
            QTest::newRow(QByteArray(box + ": a screen reader deletes").constData())
                << echo << deleted;
            QTest::newRow(QByteArray(box + ": a screen reader replaces").constData())
                << echo << replaced;
        }
    }

    // A change the gate refuses leaves the text as it was and tells the screen reader nothing.
    void aRefusedChangeIsSilent() {
        QFETCH(QLineEdit::EchoMode, echo);
        QFETCH(Edit, edit);
        QLineEdit box;
        box.setEchoMode(echo);
        platform::guardTextBox(box);
        // The starting text has to go in before the wait begins: the box is already guarded, and a
        // setText during a wait is one of the changes that must be refused.
        box.setText(QStringLiteral("bob"));
        heard.clear();
        {
            const DuringAWait waiting;
            edit(box);
        }
        QCOMPARE(box.text(), QStringLiteral("bob"));
        // QLineEdit::setText is not virtual, so a plain call does reach the box. Silence here
        // means that neither the change nor its undoing was announced.
        QCOMPARE(heard, QStringList());
    }

    void aReadOnlyTextRefusesEveryEdit_data() {
        QTest::addColumn<TextEdit>("edit");
        const auto editing = [](std::function<void(QAccessibleEditableTextInterface &)> edit) {
            return TextEdit([edit](QAccessibleInterface &text) {
                // Having no editable interface at all counts as a refusal too: the edit is skipped
                // and the text still has to read as written. If there is one, deleting 0 to 4
                // would take away "Use ".
                if (QAccessibleEditableTextInterface *editable = text.editableTextInterface())
                    edit(*editable);
            });
        };
        QTest::newRow("text inserted") << editing(
            [](QAccessibleEditableTextInterface &e) { e.insertText(0, QStringLiteral("Z")); });
        QTest::newRow("text deleted")
            << editing([](QAccessibleEditableTextInterface &e) { e.deleteText(0, 4); });
        QTest::newRow("text replaced") << editing([](QAccessibleEditableTextInterface &e) {
            e.replaceText(0, 4, QStringLiteral("evil"));
        });
    }

    // The disclaimer reports read-only and stays as written, whatever a screen reader asks.
    void aReadOnlyTextRefusesEveryEdit() {
        QFETCH(TextEdit, edit);
        QPlainTextEdit disclaimer;
        disclaimer.setPlainText(QStringLiteral("Use it at your own risk."));
        disclaimer.setReadOnly(true);
        platform::keepReadOnly(disclaimer);
        QAccessibleInterface *text = QAccessible::queryAccessibleInterface(&disclaimer);
        QVERIFY(text->state().readOnly);

        edit(*text);

        QCOMPARE(disclaimer.toPlainText(), QStringLiteral("Use it at your own risk."));
        // Refusing edits must not cost the reader the text: it has to come back in full both
        // through the text interface and as the value.
        QAccessibleTextInterface *read = text->textInterface();
        QVERIFY(read);
        QCOMPARE(read->text(0, read->characterCount()), QStringLiteral("Use it at your own risk."));
        QCOMPARE(text->text(QAccessible::Value), QStringLiteral("Use it at your own risk."));
    }

    void nothingMovesTheFocusOrTheHighlightDuringAWait_data() {
        QTest::addColumn<Intrusion>("intrusion");
        QTest::newRow("a screen reader grabs the focus") << Intrusion([](ListWindow &w) {
            QAccessible::queryAccessibleInterface(w.button)->actionInterface()->doAction(
                QAccessibleActionInterface::setFocusAction());
        });
        QTest::newRow("a call moves the focus")
            << Intrusion([](ListWindow &w) { w.button->setFocus(); });
        QTest::newRow("a screen reader selects through the table") << Intrusion([](ListWindow &w) {
            // The list may offer no table interface, and then there is no such way in to try. The
            // next two rows differ from each other: setSelected moves just the highlight,
            // setCurrentRow the current row.
            if (QAccessibleTableInterface *table =
                    QAccessible::queryAccessibleInterface(w.list)->tableInterface())
                table->selectRow(2);
        });
        QTest::newRow("a call selects a row")
            << Intrusion([](ListWindow &w) { w.list->item(2)->setSelected(true); });
        QTest::newRow("a call moves the current row")
            << Intrusion([](ListWindow &w) { w.list->setCurrentRow(2); });
    }

    // While a command waits, the focus stays and so does the highlight.
    void nothingMovesTheFocusOrTheHighlightDuringAWait() {
        QFETCH(Intrusion, intrusion);
        ListWindow w;
        // The window is shown and focused before the wait starts, as a focus set during one is
        // just what the gate puts back.
        QVERIFY(showWithFocusOn(w, *w.list));
        {
            const DuringAWait waiting;
            intrusion(w);
        }
        QCOMPARE(QApplication::focusWidget(), w.list);
        QCOMPARE(w.list->currentRow(), 1);
        QCOMPARE(w.list->selectedItems(), QList<QListWidgetItem *>{w.list->item(1)});
    }

    // A box the command opens while it waits takes the focus and moves it among its buttons;
    // once it is closed, the focus is back in the window below it.
    void aBoxOpenedDuringAWaitHasTheFocus() {
        ListWindow w;
        QVERIFY(showWithFocusOn(w, *w.list));
        {
            const DuringAWait waiting;
            const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(
                QStringLiteral("Go on?"), platform::vbQuestion | platform::vbYesNo);
            // Shown with show() and not run with exec(), which would not return until the box is
            // closed and would leave no chance to press Tab in it.
            box->show();
            QVERIFY(QTest::qWaitForWindowActive(box.get()));
            QCOMPARE(QApplication::focusWidget(), box->button(QMessageBox::Yes));
            QTest::keyClick(box->button(QMessageBox::Yes), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), box->button(QMessageBox::No));
            box->hide();
            // As the window manager does once the box is gone.
            w.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w.window));
            // Checked while the wait still lasts and again after it, so that the end of the wait
            // does not move the focus either.
            QCOMPARE(QApplication::focusWidget(), w.list);
        }
        QCOMPARE(QApplication::focusWidget(), w.list);
    }

    // A control hidden while a command waits gives up the focus for good: shown again, it does
    // not take it back from where the focus went meanwhile.
    void aHiddenControlDoesNotGetTheFocusBack() {
        ListWindow w;
        w.window.show();
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.list->setFocus();
        {
            const DuringAWait waiting;
            w.list->hide();
            // Qt passes the focus on when its control is hidden, and here the gate must let the
            // move stand, since a hidden control cannot keep the focus. The button is next in the
            // window's focus order.
            QCOMPARE(QApplication::focusWidget(), w.button);
        }
        w.list->show();
        QCOMPARE(QApplication::focusWidget(), w.button);
    }

    void theListNamesItsCurrentRowWhenItTakesTheFocus_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a row is current") << 1 << QStringLiteral("Second");
        QTest::newRow("the last row is current") << 2 << QStringLiteral("Third");
        // A Qt item view that takes the focus with no current row makes its first one current, so
        // "First" is expected here and not silence.
        QTest::newRow("no row is current") << -1 << QStringLiteral("First");
    }

    // The list's own focus event names only "list": the row a Space acts on is told after it.
    void theListNamesItsCurrentRowWhenItTakesTheFocus() {
        QFETCH(int, current);
        QFETCH(QString, expected);
        ListWindow w;
        w.list->setCurrentRow(current);
        // The focus starts on the button so that giving it to the list is a real change; setting
        // it where it already is would raise no event.
        QVERIFY(showWithFocusOn(w, *w.button));
        focusHeard.clear();

        w.list->setFocus(Qt::TabFocusReason);
        QCoreApplication::sendPostedEvents();

        // More than two events may come, but the last two must be the list and then its row. The
        // size is checked first because the index below would be out of range with fewer.
        QVERIFY2(focusHeard.size() >= 2, qPrintable(focusHeard.join(QLatin1Char('|'))));
        QCOMPARE(focusHeard.last(), expected);
        QCOMPARE(focusHeard.at(focusHeard.size() - 2), QStringLiteral("list"));
    }

    void theRowAtWorkIsHeard_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the next row") << 2 << QStringLiteral("Third");
        // Making row 1 current again changes nothing in the list and would raise no event of its
        // own, so this row shows that the announcement does not depend on a move.
        QTest::newRow("the row already current") << 1 << QStringLiteral("Second");
    }

    // Each row a run works on is told as the focus, whether or not the current row moves to it.
    void theRowAtWorkIsHeard() {
        QFETCH(int, row);
        QFETCH(QString, expected);
        ListWindow w;
        QVERIFY(showWithFocusOn(w, *w.list));
        focusHeard.clear();

        w.list->showRowAtWork(row);

        // Exactly one event, and no posted events are handled before the comparison: the row must
        // be told within the call, and a row that also becomes current must not be told twice.
        QCOMPARE(focusHeard, QStringList{expected});
    }

    void theLastFocusEventNamesTheRealFocus_data() {
        QTest::addColumn<Focusing>("focused");
        QTest::addColumn<Intrusion>("intrusion");
        QTest::addColumn<QString>("expected");
        const Focusing onList([](ListWindow &w) -> QWidget * { return w.list; });
        const Focusing onPassword([](ListWindow &w) -> QWidget * { return w.password; });
        QTest::newRow("a screen reader grabs the focus from the list")
            << onList << Intrusion([](ListWindow &w) {
                   QAccessible::queryAccessibleInterface(w.button)->actionInterface()->doAction(
                       QAccessibleActionInterface::setFocusAction());
               })
            << QStringLiteral("Second");
        QTest::newRow("a call moves the focus from the list")
            << onList << Intrusion([](ListWindow &w) { w.button->setFocus(); })
            << QStringLiteral("Second");
        QTest::newRow("a call moves it from the password to the user name")
            << onPassword << Intrusion([](ListWindow &w) { w.username->setFocus(); })
            << QStringLiteral("password");
        QTest::newRow("a screen reader grabs it from the password")
            << onPassword << Intrusion([](ListWindow &w) {
                   QAccessible::queryAccessibleInterface(w.username)
                       ->actionInterface()
                       ->doAction(QAccessibleActionInterface::setFocusAction());
               })
            << QStringLiteral("password");
    }

    // A move the gate puts back during a wait ends, on the bus too, where the focus really is.
    void theLastFocusEventNamesTheRealFocus() {
        QFETCH(Focusing, focused);
        QFETCH(Intrusion, intrusion);
        QFETCH(QString, expected);
        ListWindow w;
        QWidget *keeper = focused(w);
        QVERIFY(showWithFocusOn(w, *keeper));
        focusHeard.clear();
        {
            const DuringAWait waiting;
            intrusion(w);
            // The wait handles what was posted, as the program's does while a request waits.
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(QApplication::focusWidget(), keeper);
        // A refused move may not pass in silence, and last() needs at least one entry. Events
        // naming the other control may come before; what counts is the one the screen reader is
        // left with.
        QVERIFY(!focusHeard.isEmpty());
        QCOMPARE(focusHeard.last(), expected);
    }
};

QTEST_MAIN(TestScreenReaderEvents)
#include "test_screen_reader_events.moc"
