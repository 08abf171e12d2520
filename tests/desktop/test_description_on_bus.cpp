// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/ListBox.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTest>

// What a screen reader on the desktop's accessibility bus receives when a row's outcome changes:
// the description's new text itself, at the row's own object, not only a pointer back to the row.
class TestDescriptionOnBus : public QObject {
    Q_OBJECT

    struct Change {
        QString path;
        QString property;
        QVariant value;
    };
    QList<Change> changes;

    QDBusConnection listener{QString()};

private Q_SLOTS:
    void initTestCase() {
        QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
        const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
        QVERIFY2(address.isValid(), qPrintable(address.error().message()));
        listener = QDBusConnection::connectToBus(address.value(), QStringLiteral("listener"));
        QVERIFY(listener.isConnected());
        QVERIFY(listener.connect(QString(), QString(),
                                 QStringLiteral("org.a11y.atspi.Event.Object"),
                                 QStringLiteral("PropertyChange"), this, SLOT(take(QDBusMessage))));
        // Asking makes Qt's bridge, which connects to the bus once the launcher has told it
        // where the bus is.
        QTRY_VERIFY(QAccessible::isActive());
        QVERIFY(QDBusConnection(QStringLiteral("a11y")).isConnected());
    }

    void cleanup() { changes.clear(); }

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
