// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/a11y/AccessibilityHooks.h"
#include "platform/list/ListBox.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

// What a screen reader on the desktop's accessibility bus receives, on the road the shipped
// program takes (no update handler of the test's own in front of the program's): when a row's
// outcome changes, the description's new text itself, at the row's own object, not only a pointer
// back to the row; when a password is typed, mask characters only.
class TestDescriptionOnBus : public QObject {
    Q_OBJECT

    struct Change {
        QString path;
        QString property;
        QVariant value;
    };
    QList<Change> changes;
    // Each text change: the object's path and the text inserted or removed.
    QList<std::pair<QString, QString>> textChanges;

    static QString pathOf(QWidget &widget) {
        return QStringLiteral("/org/a11y/atspi/accessible/") +
               QString::number(
                   QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&widget)));
    }

    bool textChangeArrived(const QString &path, const QString &text) const {
        return std::any_of(textChanges.cbegin(), textChanges.cend(), [&](const auto &change) {
            return change.first == path && (text.isNull() || change.second == text);
        });
    }

    QDBusConnection listener{QString()};

private Q_SLOTS:
    void initTestCase() {
        // Where the launcher put the bus, as under-a11y-bus.sh asked it.
        const QString address = QString::fromLocal8Bit(qgetenv("QUILLORY_A11Y_BUS_ADDRESS"));
        QVERIFY(!address.isEmpty());
        listener = QDBusConnection::connectToBus(address, QStringLiteral("listener"));
        QVERIFY(listener.isConnected());
        QVERIFY(listener.connect(QString(), QString(),
                                 QStringLiteral("org.a11y.atspi.Event.Object"),
                                 QStringLiteral("PropertyChange"), this, SLOT(take(QDBusMessage))));
        QVERIFY(
            listener.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                             QStringLiteral("TextChanged"), this, SLOT(takeText(QDBusMessage))));
        // As a screen reader does: Qt's bridge sends text changes only once one has asked.
        QDBusMessage request = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
        request << QStringLiteral("object:text-changed");
        const QDBusMessage registered = listener.call(request);
        QVERIFY2(registered.type() == QDBusMessage::ReplyMessage,
                 qPrintable(registered.errorMessage()));
        // As the program's owner does, and nothing of the test's own in front.
        platform::installAccessibilityAndGateHooks();
        // Asking makes Qt's bridge, which connects to the bus once the launcher has told it
        // where the bus is.
        QTRY_VERIFY(QAccessible::isActive());
        QVERIFY(QDBusConnection(QStringLiteral("a11y")).isConnected());
    }

    void cleanupTestCase() {
        listener = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    }

    void cleanup() {
        changes.clear();
        textChanges.clear();
    }

    void eachOutcomeGoesOnTheBusAsText_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deleted") << 0 << QStringLiteral("From @alice. Deleted");
        QTest::newRow("not deleted") << 1 << QStringLiteral("From @alice. Not deleted");
        QTest::newRow("stopping") << 2
                                  << QStringLiteral("From @alice. Stopping after this message");
    }

    void eachOutcomeGoesOnTheBusAsText() {
        QFETCH(int, outcome);
        QFETCH(QString, expected);
        platform::ListBox list;
        for (const char *text : {"First", "Second", "Third"})
            list.AddItem(QString::fromLatin1(text));
        list.setRowSummary(1, QStringLiteral("From @alice"));
        // As the row at work is during a run.
        list.setCurrentRow(1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&list)->child(1);
        const QString rowPath = QStringLiteral("/org/a11y/atspi/accessible/") +
                                QString::number(QAccessible::uniqueId(row));

        switch (outcome) {
        case 0:
            list.markRowDone(1);
            break;
        case 1:
            list.markRowFailed(1);
            break;
        default:
            list.markRowStopping(1);
            break;
        }

        const auto spoken = [&] {
            return std::any_of(changes.cbegin(), changes.cend(), [&](const Change &c) {
                return c.path == rowPath && c.property == QLatin1String("accessible-description") &&
                       c.value.userType() == QMetaType::QString && c.value.toString() == expected;
            });
        };
        QTRY_VERIFY(spoken());
    }

    void aPasswordGoesOnTheBusAsMasksOnly_data() {
        QTest::addColumn<QLineEdit::EchoMode>("echo");
        QTest::newRow("password") << QLineEdit::Password;
        QTest::newRow("shown while edited") << QLineEdit::PasswordEchoOnEdit;
    }

    // A password box the command gate does not guard, made as any code would make one.
    void aPasswordGoesOnTheBusAsMasksOnly() {
        QFETCH(QLineEdit::EchoMode, echo);
        QLineEdit probe;
        QLineEdit box;
        box.setEchoMode(echo);
        const QString probePath = pathOf(probe);
        const QString boxPath = pathOf(box);
        // The bridge hears of the request in its own time: a plain box's change on the bus says
        // it has.
        QTRY_VERIFY(([&] {
            QTest::keyClick(&probe, Qt::Key_A);
            return textChangeArrived(probePath, QString());
        }()));

        QTest::keyClicks(&box, QStringLiteral("wonderland"));
        box.setText(QStringLiteral("secret"));
        // Sent after the password's changes on the same connection, so it arrives after them.
        probe.clear();
        QTest::keyClicks(&probe, QStringLiteral("Z"));
        QTRY_VERIFY(textChangeArrived(probePath, QStringLiteral("Z")));

        QStringList sent;
        for (const auto &[path, text] : std::as_const(textChanges)) {
            if (path == boxPath)
                sent << text;
        }
        QVERIFY2(!sent.isEmpty(), "the password box's changes never reached the bus");
        const QChar mask(
            box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box));
        for (const QString &text : std::as_const(sent))
            QCOMPARE(text, QString(text.size(), mask));
    }

    void takeText(const QDBusMessage &message) {
        const QVariantList arguments = message.arguments();
        if (arguments.size() < 4)
            return;
        textChanges.append(
            {message.path(), arguments.at(3).value<QDBusVariant>().variant().toString()});
    }

    void take(const QDBusMessage &message) {
        const QVariantList arguments = message.arguments();
        if (message.signature() != QLatin1String("siiva{sv}") || arguments.size() < 4)
            return;
        changes.append({message.path(), arguments.at(0).toString(),
                        arguments.at(3).value<QDBusVariant>().variant()});
    }
};

QTEST_MAIN(TestDescriptionOnBus)
#include "test_description_on_bus.moc"
