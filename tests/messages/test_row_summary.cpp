// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/RowDetails.h"

#include <QLocale>
#include <QTest>

// The line that tells who and when, for a row's tool tip and its description.

class TestRowSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row holds the three arguments of rowSummary() and the exact line it must give back;
    // `written` and `shown` are shared so that rows differ in the person, the direction and the
    // presence of a time.
    void summary_data() {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("received");
        QTest::addColumn<QString>("summary");
        // 22:52:51 UTC plus 5:30 is 04:22:51, so the date moves on from 7 to 8 April. Rows
        // expecting `shown` hold where the process runs at that offset; the locale may be any, as
        // both sides use the system's.
        const QString written = QStringLiteral("Tue Apr 07 22:52:51 +0000 2009");
        // Five and a half hours east of UTC here.
        const QString shown = QLocale::system().toString(
            QDateTime(QDate(2009, 4, 8), QTime(4, 22, 51)), QLocale::ShortFormat);
        QTest::newRow("received") << QStringLiteral("ann") << written << true
                                  << QStringLiteral("From @ann, ") + shown;
        QTest::newRow("sent") << QStringLiteral("ben") << written << false
                              << QStringLiteral("To @ben, ") + shown;
        // Text that is no date passes through unchanged.
        QTest::newRow("a time as written") << QStringLiteral("ann") << QStringLiteral("yesterday")
                                           << true << QStringLiteral("From @ann, yesterday");
        // Without a time the comma goes too.
        QTest::newRow("no time") << QStringLiteral("ben") << QString() << false
                                 << QStringLiteral("To @ben");
        // Without a name the time stands alone, whatever the direction.
        QTest::newRow("nobody named") << QString() << written << true << shown;
        QTest::newRow("neither") << QString() << QString() << false << QString();
    }

    void summary() {
        QFETCH(QString, party);
        QFETCH(QString, written);
        QFETCH(bool, received);
        QFETCH(QString, summary);
        QCOMPARE(rowSummary(party, written, received), summary);
    }
};

QTEST_APPLESS_MAIN(TestRowSummary)
#include "test_row_summary.moc"
