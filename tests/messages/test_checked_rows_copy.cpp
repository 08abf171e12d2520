// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/CheckedRowsCopy.h"

#include <QTest>

// The two copies of the checked messages: for an editor, every message on its own line and in
// its own columns whatever its text holds; for a spreadsheet, CSV that opens as the same table
// and runs no formula a sender wrote.

Q_DECLARE_METATYPE(CopiedMessage)

namespace {

// Holds no tab, comma, quote, line break or formula start, so it appears unchanged in both
// expected copies and a row's difference comes from its other fields.
const QString kWhen = QStringLiteral("2009-04-08 04:22:51");

// The time comes last here so that it can default to kWhen, but the braces fill CopiedMessage by
// position, time first. Time, party and text are all QString, so a wrong order in the braces would
// still compile and only show up as failing rows.
CopiedMessage message(const QString &party, std::int32_t id, const QString &text,
                      const QString &time = kWhen) {
    return {time, party, id, text};
}

} // namespace

// Qt Test pairs copies_data() with copies() by the _data suffix and runs copies() once for each
// row. A row holds one list of messages and both expected copies of it, so the different escaping
// rules of the editor text and the CSV are checked on the same input. A new case needs only a new
// row.
class TestCheckedRowsCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row must stream its values in the order the columns are added: messages, received,
    // text, csv. The expected strings are whole outputs, header and final line end included, so a
    // change to a heading or a line end breaks every row.
    void copies_data() {
        // A column type must be known to Qt's meta-type system, which is why CopiedMessage is
        // declared as a metatype above.
        QTest::addColumn<QList<CopiedMessage>>("messages");
        QTest::addColumn<bool>("received");
        QTest::addColumn<QString>("text");
        // Bytes rather than a QString, so the UTF-8 encoding and the CR LF row ends are compared
        // exactly. Some literals below are split right after a hex escape because a following d, e
        // or f would be read as another hex digit of that escape.
        QTest::addColumn<QByteArray>("csv");

        // In the editor text a real tab turns into a backslash and a t, while a backslash already
        // in the message is doubled, so the two can be told apart. The CSV keeps tabs, backslashes
        // and breaks raw and quotes a field only when it holds a quote, a break or a comma. For
        // 206 the apostrophe goes in front first, then the inner quotes are doubled and the whole
        // field is wrapped, which leaves the apostrophe inside the quotes.
        QTest::newRow("received: tabs, quotes, breaks, emoji and a formula")
            << QList<CopiedMessage>{message(QStringLiteral("ann"), 201,
                                            QStringLiteral("tab\there")),
                                    message(
                                        QStringLiteral("ben"), 203,
                                        QStringLiteral("say \"hi\", then \\n is not a break\\n")),
                                    message(QStringLiteral("ann"), 204,
                                            QStringLiteral("line one\nline two\r\nthree\rfour")),
                                    message(QStringLiteral("cleo"), 205,
                                            QStringLiteral("cake \U0001F382 & caf\u00e9")),
                                    message(QStringLiteral("ann"), 206,
                                            QStringLiteral("=HYPERLINK(\"x\")"))}
            << true
            << QStringLiteral("Time\tFrom\tID\tText\n"
                              "2009-04-08 04:22:51\tann\t201\ttab\\there\n"
                              "2009-04-08 04:22:51\tben\t203\tsay \"hi\", then \\\\n is not a "
                              "break\\\\n\n"
                              "2009-04-08 04:22:51\tann\t204\tline one\\nline two\\nthree\\nfour\n"
                              "2009-04-08 04:22:51\tcleo\t205\tcake \U0001F382 & caf\u00e9\n"
                              "2009-04-08 04:22:51\tann\t206\t=HYPERLINK(\"x\")\n")
            << QByteArray("Time,From,ID,Text\r\n"
                          "2009-04-08 04:22:51,ann,201,tab\there\r\n"
                          "2009-04-08 04:22:51,ben,203,\"say \"\"hi\"\", then \\n is not a "
                          "break\\n\"\r\n"
                          "2009-04-08 04:22:51,ann,204,\"line one\nline two\r\nthree\rfour\"\r\n"
                          "2009-04-08 04:22:51,cleo,205,cake \xF0\x9F\x8E\x82 & caf\xC3\xA9\r\n"
                          "2009-04-08 04:22:51,ann,206,\"'=HYPERLINK(\"\"x\"\")\"\r\n");

        // With received false only the second heading changes, from From to To; the party is
        // written in the same column either way.
        QTest::newRow("sent: the other party is the recipient")
            << QList<CopiedMessage>{message(QStringLiteral("ann"), 201, QStringLiteral("hello"))}
            << false << QStringLiteral("Time\tTo\tID\tText\n2009-04-08 04:22:51\tann\t201\thello\n")
            << QByteArray("Time,To,ID,Text\r\n2009-04-08 04:22:51,ann,201,hello\r\n");

        // An empty list still gives the header with its line end, not an empty string.
        QTest::newRow("nothing: the header alone")
            << QList<CopiedMessage>{} << true << QStringLiteral("Time\tFrom\tID\tText\n")
            << QByteArray("Time,From,ID,Text\r\n");

        // A CR LF pair is one break; every other kind of line break is one too.
        QTest::newRow("every kind of line break")
            << QList<CopiedMessage>{message(QStringLiteral("ann"), 1,
                                            QStringLiteral("a\r\nb\rc\u0085d\u2028e\u2029f\n\n"))}
            << true
            << QStringLiteral("Time\tFrom\tID\tText\n"
                              "2009-04-08 04:22:51\tann\t1\ta\\nb\\nc\\nd\\ne\\nf\\n\\n\n")
            << QByteArray("Time,From,ID,Text\r\n"
                          "2009-04-08 04:22:51,ann,1,\"a\r\nb\rc\xC2\x85"
                          "d\xE2\x80\xA8"
                          "e\xE2\x80\xA9"
                          "f\n\n\"\r\n");

        QTest::newRow("a backslash is doubled for the editor only")
            << QList<CopiedMessage>{message(QStringLiteral("ann"), 1, QStringLiteral("C:\\tmp\\"))}
            << true
            << QStringLiteral("Time\tFrom\tID\tText\n2009-04-08 04:22:51\tann\t1\tC:\\\\tmp\\\\\n")
            << QByteArray("Time,From,ID,Text\r\n2009-04-08 04:22:51,ann,1,C:\\tmp\\\r\n");

        // Each start a spreadsheet takes for a formula, in each field a sender or the service
        // wrote; only the CSV needs the apostrophe.
        QTest::newRow("formula starts in every field")
            << QList<CopiedMessage>{message(QStringLiteral("=cmd"), 1, QStringLiteral("+1")),
                                    message(QStringLiteral("@ann"), 2, QStringLiteral("-1"),
                                            QStringLiteral("-1")),
                                    message(QStringLiteral("ann"), 3, QStringLiteral("@SUM(A1)"),
                                            QStringLiteral("=NOW()")),
                                    message(QStringLiteral("ann"), 4, QStringLiteral("\tx")),
                                    message(QStringLiteral("ann"), 5, QStringLiteral("\rx")),
                                    message(QStringLiteral("ann"), 6, QStringLiteral("a=b"))}
            << true
            << QStringLiteral("Time\tFrom\tID\tText\n"
                              "2009-04-08 04:22:51\t=cmd\t1\t+1\n"
                              "-1\t@ann\t2\t-1\n"
                              "=NOW()\tann\t3\t@SUM(A1)\n"
                              "2009-04-08 04:22:51\tann\t4\t\\tx\n"
                              "2009-04-08 04:22:51\tann\t5\t\\nx\n"
                              "2009-04-08 04:22:51\tann\t6\ta=b\n")
            << QByteArray("Time,From,ID,Text\r\n"
                          "2009-04-08 04:22:51,'=cmd,1,'+1\r\n"
                          "'-1,'@ann,2,'-1\r\n"
                          "'=NOW(),ann,3,'@SUM(A1)\r\n"
                          "2009-04-08 04:22:51,ann,4,'\tx\r\n"
                          "2009-04-08 04:22:51,ann,5,\"'\rx\"\r\n"
                          "2009-04-08 04:22:51,ann,6,a=b\r\n");

        // A time as written, when it is no time the service writes, goes as it is.
        QTest::newRow("a negative ID and a time with a comma")
            << QList<CopiedMessage>{message(QStringLiteral("ann"), -22, QStringLiteral("x"),
                                            QStringLiteral("Tue, Apr 07"))}
            << true << QStringLiteral("Time\tFrom\tID\tText\nTue, Apr 07\tann\t-22\tx\n")
            << QByteArray("Time,From,ID,Text\r\n\"Tue, Apr 07\",ann,-22,x\r\n");
    }

    // Both functions get the same list and the same flag, and the row's name in the test output
    // tells which case failed.
    void copies() {
        QFETCH(QList<CopiedMessage>, messages);
        QFETCH(bool, received);
        QFETCH(QString, text);
        QFETCH(QByteArray, csv);
        // A failed QCOMPARE returns from the function, so the CSV of a row is compared only once
        // its editor text matches.
        QCOMPARE(copiedText(messages, received), text);
        QCOMPARE(copiedCsv(messages, received), csv);
    }
};

QTEST_APPLESS_MAIN(TestCheckedRowsCopy)
#include "test_checked_rows_copy.moc"
