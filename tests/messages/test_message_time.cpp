// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/MessageTime.h"

#include <QLocale>
#include <QTest>

// Which texts are a time the service wrote, and the instant each one names. Whatever is refused
// is shown as written, so a refusal at the edges only changes how a row shows its time.

namespace {

// An impossible date here would give an invalid QDateTime, and the row would then silently expect
// a refusal, so the arguments must name a real day.
QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Five and a half hours east this is 04:22:51 on April 8, the value the local-time rows expect.
const QString kWritten = QStringLiteral("Tue Apr 07 22:52:51 +0000 2009");

} // namespace

// Two data-driven tests: verdicts() checks parsing alone, in UTC, so it doesn't depend on the
// machine's zone. shownAndCopied() checks the two texts made for the user and does depend on it:
// its expected values hold only when the process runs in a zone that was 5:30 ahead of UTC on that
// date.
class TestMessageTime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void verdicts_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QDateTime>("time"); // invalid: no time
        QTest::newRow("as the service writes it") << kWritten << utc(2009, 4, 7, 22, 52, 51);
        // 04:22:51 less 5:30 is 22:52:51 on the day before, the same instant as kWritten.
        QTest::newRow("east of UTC")
            << QStringLiteral("Wed Apr 08 04:22:51 +0530 2009") << utc(2009, 4, 7, 22, 52, 51);
        // 23:30 plus 8:00 is 07:30 on the next day, which here also moves the month and the year.
        // The weekday belongs to the date as written, not to the UTC date.
        QTest::newRow("west of UTC, the day before")
            << QStringLiteral("Mon Dec 31 23:30:00 -0800 2007") << utc(2008, 1, 1, 7, 30, 0);
        QTest::newRow("a leap day")
            << QStringLiteral("Fri Feb 29 12:00:00 +0000 2008") << utc(2008, 2, 29, 12, 0, 0);
        // The offsets the world uses run from -1200 to +1400; Qt takes 14 hours either way.
        QTest::newRow("+1400, the easternmost zone")
            << QStringLiteral("Tue Apr 07 22:52:51 +1400 2009") << utc(2009, 4, 7, 8, 52, 51);
        // 22:52:51 plus 14 hours is 12:52:51 on April 8, so the limit itself is still accepted.
        QTest::newRow("-1400") << QStringLiteral("Tue Apr 07 22:52:51 -1400 2009")
                               << utc(2009, 4, 8, 12, 52, 51);
        // One minute beyond the limit, which shows that the minutes count towards it.
        QTest::newRow("+1401, past any zone")
            << QStringLiteral("Tue Apr 07 22:52:51 +1401 2009") << QDateTime();
        // The hour part is 14 and the minutes are below 60, so checking the two parts separately
        // would let this through; only the total is out of range.
        QTest::newRow("+1459") << QStringLiteral("Tue Apr 07 22:52:51 +1459 2009") << QDateTime();
        QTest::newRow("-1459") << QStringLiteral("Tue Apr 07 22:52:51 -1459 2009") << QDateTime();
        QTest::newRow("no such offset")
            << QStringLiteral("Tue Apr 07 22:52:51 +2400 2009") << QDateTime();
        // An hour in total would be well within 14 hours, so this is refused for its minute part,
        // not for its size.
        QTest::newRow("no such minute of offset")
            << QStringLiteral("Tue Apr 07 22:52:51 +0060 2009") << QDateTime();
        // Other spellings of UTC name the same instant.
        QTest::newRow("UTC by name")
            << QStringLiteral("Tue Apr 07 22:52:51 UTC 2009") << utc(2009, 4, 7, 22, 52, 51);
        QTest::newRow("+00:00") << QStringLiteral("Tue Apr 07 22:52:51 +00:00 2009")
                                << utc(2009, 4, 7, 22, 52, 51);
        // April 7, 2009 was a Tuesday; a weekday that contradicts the date refuses the whole text.
        QTest::newRow("the wrong day of the week")
            << QStringLiteral("Wed Apr 07 22:52:51 +0000 2009") << QDateTime();
        // Without an offset the text names no single instant, and no zone is assumed for it.
        QTest::newRow("no offset") << QStringLiteral("Tue Apr 07 22:52:51 2009") << QDateTime();
        QTest::newRow("another format") << QStringLiteral("2009-04-07T22:52:51Z") << QDateTime();
        QTest::newRow("no such month")
            << QStringLiteral("Tue Foo 07 22:52:51 +0000 2009") << QDateTime();
        QTest::newRow("no such day")
            << QStringLiteral("Thu Apr 31 22:52:51 +0000 2009") << QDateTime();
        // Hour 24 is refused rather than carried over to the next day.
        QTest::newRow("no such hour")
            << QStringLiteral("Tue Apr 07 24:52:51 +0000 2009") << QDateTime();
        // This row and the next two pin the exact layout: a two-digit day, single blanks and
        // nothing after the year.
        QTest::newRow("a one-digit day")
            << QStringLiteral("Tue Apr 7 22:52:51 +0000 2009") << QDateTime();
        QTest::newRow("two blanks")
            << QStringLiteral("Tue Apr  07 22:52:51 +0000 2009") << QDateTime();
        QTest::newRow("a blank after") << kWritten + QLatin1Char(' ') << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }

    void verdicts() {
        QFETCH(QString, written);
        QFETCH(QDateTime, time);
        const QDateTime parsed = parseServiceTime(written);
        // Validity is compared first, so a refused text is settled here and the instant is
        // compared only where one is expected.
        QCOMPARE(parsed.isValid(), time.isValid());
        if (time.isValid())
            QCOMPARE(parsed.toUTC(), time);
    }

    // In the user's zone (five and a half hours east here), or the text as written.
    void shownAndCopied_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("copied");
        // Built as local wall-clock time, so no zone conversion takes part in the expected value.
        const QDateTime local(QDate(2009, 4, 8), QTime(4, 22, 51));
        // The shown text follows the system locale, so its expected value is formatted at run
        // time; the copied text has one fixed form whatever the locale.
        QTest::newRow("a time") << kWritten
                                << QLocale::system().toString(local, QLocale::ShortFormat)
                                << QStringLiteral("2009-04-08 04:22:51");
        QTest::newRow("no time") << QStringLiteral("yesterday at noon")
                                 << QStringLiteral("yesterday at noon")
                                 << QStringLiteral("yesterday at noon");
        // Looks like a service time but is refused for its offset, so both functions fall back to
        // the whole text, offset included.
        QTest::newRow("past any zone") << QStringLiteral("Tue Apr 07 22:52:51 +1459 2009")
                                       << QStringLiteral("Tue Apr 07 22:52:51 +1459 2009")
                                       << QStringLiteral("Tue Apr 07 22:52:51 +1459 2009");
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    // Both functions take the text as written, not a parsed time, so each has to handle a refused
    // text itself.
    void shownAndCopied() {
        QFETCH(QString, written);
        QFETCH(QString, shown);
        QFETCH(QString, copied);
        QCOMPARE(shownTime(written), shown);
        QCOMPARE(copiedTime(written), copied);
    }
};

QTEST_APPLESS_MAIN(TestMessageTime)
#include "test_message_time.moc"
