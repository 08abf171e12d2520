// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/ListReader.h"

#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QTest>

// The reader keeps who and when of each message beside its row, and nothing else it does
// changes: the ID table, the count, the texts and the boxes are those of a list without them.

using testing_support::MessageBoxRecorder;

namespace {

// Rows as the list window keeps them: each text with the details given after it.
class RowsWithDetails : public service::MessageRows {
public:
    void AddItem(const QString &text) override {
        texts << text;
        details.push_back({QStringLiteral("(none)"), QString(), QString()});
    }
    void setLastRowDetails(const service::MessageDetails &given) override {
        details.back() = given;
    }
    QStringList texts;
    std::vector<service::MessageDetails> details;
};

QString page(const QString &messages) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<direct-messages type=\"array\">%1</direct-messages>")
        .arg(messages);
}

// A user element as the service nests it in a message, with a time and a name of its own.
QString user(const char *element, const QString &name) {
    return QStringLiteral("<%1><id>7</id><screen_name>%2</screen_name><created_at>Sat Mar 15 "
                          "09:12:44 +0000 2008</created_at></%1>")
        .arg(QLatin1String(element), name);
}

} // namespace

class TestMessageDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detailsOfEachMessage_data() {
        QTest::addColumn<QString>("inside"); // the message's elements after its id and text
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("createdAt");
        const QString time = QStringLiteral("Tue Apr 07 22:52:51 +0000 2009");
        QTest::newRow("as the service writes them")
            << QStringLiteral("<created_at>%1</created_at><sender_screen_name>maria"
                              "</sender_screen_name><recipient_screen_name>demo"
                              "</recipient_screen_name>")
                       .arg(time) +
                   user("sender", QStringLiteral("maria")) +
                   user("recipient", QStringLiteral("demo"))
            << QStringLiteral("maria") << QStringLiteral("demo") << time;
        // The message's own time comes before its users' times in document order.
        QTest::newRow("users' times are not the message's")
            << QStringLiteral("<created_at>%1</created_at>").arg(time) +
                   user("sender", QStringLiteral("maria"))
            << QString() << QString() << time;
        QTest::newRow("no time of its own, only its users'")
            << user("sender", QStringLiteral("maria")) + user("recipient", QStringLiteral("demo"))
            << QString() << QString() << QString();
        QTest::newRow("no time of its own, only its sender's")
            << user("sender", QStringLiteral("maria")) << QString() << QString() << QString();
        QTest::newRow("no time of its own, only its recipient's")
            << user("recipient", QStringLiteral("demo")) << QString() << QString() << QString();
        QTest::newRow("none of them") << QString() << QString() << QString() << QString();
        QTest::newRow("empty elements")
            << QStringLiteral("<created_at/><sender_screen_name></sender_screen_name>") << QString()
            << QString() << QString();
        QTest::newRow("an element where a text belongs")
            << QStringLiteral("<sender_screen_name><b>maria</b></sender_screen_name>") << QString()
            << QString() << QString();
        QTest::newRow("escapes, CDATA and a malformed time")
            << QStringLiteral("<sender_screen_name>&lt;tom&amp;jerry&gt;</sender_screen_name>"
                              "<recipient_screen_name><![CDATA[a<b]]></recipient_screen_name>"
                              "<created_at>yesterday, at noon</created_at>")
            << QStringLiteral("<tom&jerry>") << QStringLiteral("a<b")
            << QStringLiteral("yesterday, at noon");
    }

    void detailsOfEachMessage() {
        QFETCH(QString, inside);
        QFETCH(QString, sender);
        QFETCH(QString, recipient);
        QFETCH(QString, createdAt);
        const QString body = page(QStringLiteral("<direct_message><id>5</id><text>first</text>"
                                                 "%1</direct_message><direct_message><id>6</id>"
                                                 "<text>second</text></direct_message>")
                                      .arg(inside));
        service::Module1 module;
        RowsWithDetails rows;
        MessageBoxRecorder boxes;
        service::ReadXMLFile(
            platform::ResponseBody(body), module,
            [&rows]() -> service::MessageRows & { return rows; }, boxes.fn());

        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(rows.texts, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(module.DM_Count, std::int16_t(2));
        QCOMPARE(module.DM_IDs[0], 5);
        QCOMPARE(module.DM_IDs[1], 6);
        QCOMPARE(int(rows.details.size()), 2);
        QCOMPARE(rows.details[0].senderScreenName, sender);
        QCOMPARE(rows.details[0].recipientScreenName, recipient);
        QCOMPARE(rows.details[0].createdAt, createdAt);
        // A message with none has none, whatever came before it.
        QVERIFY(rows.details[1].senderScreenName.isEmpty());
        QVERIFY(rows.details[1].createdAt.isEmpty());
    }

    // A reading that stops keeps the details of exactly the rows it appended.
    void aReadingThatStopsKeepsTheDetailsOfItsRows() {
        const QString body = page(
            QStringLiteral("<direct_message><id>5</id><text>first</text><sender_screen_name>ann"
                           "</sender_screen_name></direct_message><direct_message><id>6</id>"
                           "<sender_screen_name>bob</sender_screen_name></direct_message>"));
        service::Module1 module;
        RowsWithDetails rows;
        MessageBoxRecorder boxes;
        service::ReadXMLFile(
            platform::ResponseBody(body), module,
            [&rows]() -> service::MessageRows & { return rows; }, boxes.fn());
        QCOMPARE(boxes.texts(), QStringList(expected_texts::kParseFailed));
        QCOMPARE(rows.texts, QStringList(QStringLiteral("first")));
        QCOMPARE(int(rows.details.size()), 1);
        QCOMPARE(rows.details[0].senderScreenName, QStringLiteral("ann"));
        QCOMPARE(module.DM_IDs[1], 6);
    }
};

QTEST_MAIN(TestMessageDetails)
#include "test_message_details.moc"
