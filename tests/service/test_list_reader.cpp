// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/ListReader.h"

#include "demo/LocalService.h"
#include "service/DirectMessagesRequests.h"
#include "tests/support/CollectedRows.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/HostileDocuments.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QTest>

using service::Module1;
using testing_support::MessageBoxRecorder;

namespace {

constexpr std::int32_t kEarlier = 99; // what the table held before the reading
constexpr std::int16_t kEarlierCount = 77;

// One message as the service writes it; `id` and `text` are element contents, escapes and all.
QString message(const QString &id, const QString &text) {
    return QStringLiteral("<direct_message><id>%1</id><sender_id>555</sender_id><text>%2</text>"
                          "<recipient_id>666</recipient_id><created_at>Tue Mar 02 19:11:02 +0000 "
                          "2010</created_at></direct_message>")
        .arg(id, text);
}

QString page(const QString &messages) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<direct-messages type=\"array\">%1</direct-messages>")
        .arg(messages);
}

QString idOf(int i) {
    return QString::number(1000 + i);
}
QString textOf(int i) {
    return QStringLiteral("message %1").arg(i);
}

// Messages `from` to `to` - 1, with the IDs and texts above.
QString numbered(int from, int to) {
    QString out;
    for (int i = from; i < to; ++i)
        out += message(idOf(i), textOf(i));
    return out;
}

QList<qint32> numberedIds(int count) {
    QList<qint32> ids;
    for (int i = 0; i < count; ++i)
        ids << 1000 + i;
    return ids;
}

QStringList numberedTexts(int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << textOf(i);
    return texts;
}

QList<qint32> table(const Module1 &module) {
    return QList<qint32>(module.DM_IDs.begin(), module.DM_IDs.end());
}

// What the program looked like each time the reader took the list.
struct Reference {
    qsizetype rows = 0;
    std::int32_t idAtRow = 0; // the entry the next row will belong to
    std::int16_t count = 0;
    bool operator==(const Reference &other) const {
        return rows == other.rows && idAtRow == other.idAtRow && count == other.count;
    }
};

char *toString(const Reference &r) {
    const QString text =
        QStringLiteral("{rows %1, id %2, count %3}").arg(r.rows).arg(r.idAtRow).arg(r.count);
    return qstrdup(text.toUtf8().constData());
}

struct Reading {
    Module1 module;
    testing_support::CollectedRows list;
    QList<Reference> references;
    MessageBoxRecorder boxes;

    Reading() {
        module.DM_IDs.fill(kEarlier);
        module.DM_Count = kEarlierCount;
    }

    void read(const platform::ResponseBody &xml) {
        service::ReadXMLFile(
            xml, module,
            [this]() -> service::MessageRows & {
                const std::size_t next = static_cast<std::size_t>(list.texts.size());
                references << Reference{list.texts.size(),
                                        next < module.DM_IDs.size() ? module.DM_IDs[next] : -1,
                                        module.DM_Count};
                return list;
            },
            boxes.fn());
    }
};

} // namespace

class TestListReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void tooManyForTheCount();
    void countThatJustFits();
    void secondReadingOverwritesItsOwnEntries();
    void readsTheListAsItArrived_data();
    void readsTheListAsItArrived();
};

void TestListReader::reads_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qint32>>("ids"); // entries 0 to n-1 written; the rest keep kEarlier
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("fails");

    const QString hi = QStringLiteral("hi");
    QTest::newRow("empty text") << QString() << 0 << QList<qint32>() << QStringList() << false;
    QTest::newRow("not well-formed")
        << QStringLiteral("<direct-messages><direct_message><id>1</id><text>hi</text>") << 0
        << QList<qint32>() << QStringList() << false;
    QTest::newRow("empty page") << page(QString()) << 0 << QList<qint32>() << QStringList()
                                << false;
    QTest::newRow("one") << page(message(QStringLiteral("42"), hi)) << 1 << QList<qint32>{42}
                         << QStringList{hi} << false;
    QTest::newRow("full page") << page(numbered(0, 200)) << 200 << numberedIds(200)
                               << numberedTexts(200) << false;
    QTest::newRow("one more than a page")
        << page(numbered(0, 201)) << 201 << numberedIds(201) << numberedTexts(201) << false;
    QTest::newRow("past the table")
        << page(numbered(0, 202)) << 202 << numberedIds(201) << numberedTexts(201) << true;
    QTest::newRow("far past the table")
        << page(numbered(0, 500)) << 500 << numberedIds(201) << numberedTexts(201) << true;

    // Each message's first id and text in document order, those of the messages inside it
    // included.
    QTest::newRow("a message inside another, its own id and text after it")
        << page(QStringLiteral("<direct_message>%1<id>2</id><text>b</text></direct_message>")
                    .arg(message(QStringLiteral("1"), QStringLiteral("a"))))
        << 2 << QList<qint32>{1, 1} << QStringList{QStringLiteral("a"), QStringLiteral("a")}
        << false;
    QTest::newRow("a message inside another, after the outer id")
        << page(QStringLiteral("<direct_message><id>1</id>%1<text>a</text></direct_message>")
                    .arg(message(QStringLiteral("2"), QStringLiteral("b"))))
        << 2 << QList<qint32>{1, 2} << QStringList{QStringLiteral("b"), QStringLiteral("b")}
        << false;
    QTest::newRow("200 messages nested, a filler in the innermost")
        << QString::fromStdString(hostile_documents::nestedMessages(200, 1'000'000)) << 200
        << QList<qint32>(200, 1199) << QStringList(200, QStringLiteral("message 199")) << false;
    QTest::newRow("an inner message without id fails there")
        << page(QStringLiteral("<direct_message><id>1</id><text>a</text>"
                               "<direct_message/></direct_message>"))
        << 2 << QList<qint32>{1} << QStringList{QStringLiteral("a")} << true;

    QTest::newRow("ID past 32 bits at 2")
        << page(numbered(0, 2) + message(QStringLiteral("2147483648"), hi) + numbered(3, 5)) << 5
        << numberedIds(2) << numberedTexts(2) << true;
    QTest::newRow("smallest and largest IDs")
        << page(message(QStringLiteral("-2147483648"), hi) +
                message(QStringLiteral("2147483647"), hi))
        << 2 << QList<qint32>{-2147483647 - 1, 2147483647} << QStringList{hi, hi} << false;
    QTest::newRow("negative and leading-zero IDs")
        << page(message(QStringLiteral("-7"), hi) + message(QStringLiteral("0042"), hi)) << 2
        << QList<qint32>{-7, 42} << QStringList{hi, hi} << false;
    QTest::newRow("ID not a number at 1")
        << page(numbered(0, 1) + message(QStringLiteral("12ab"), hi) + numbered(2, 3)) << 3
        << numberedIds(1) << numberedTexts(1) << true;
    QTest::newRow("ID with blanks at 1")
        << page(numbered(0, 1) + message(QStringLiteral(" 12 "), hi)) << 2 << numberedIds(1)
        << numberedTexts(1) << true;
    QTest::newRow("empty ID at 1") << page(numbered(0, 1) + message(QString(), hi)) << 2
                                   << numberedIds(1) << numberedTexts(1) << true;
    QTest::newRow("ID holds an element at 0") << page(message(QStringLiteral("<n>1</n>"), hi)) << 1
                                              << QList<qint32>() << QStringList() << true;
    QTest::newRow("no ID at 1")
        << page(numbered(0, 1) + QStringLiteral("<direct_message><text>hi</text></direct_message>"))
        << 2 << numberedIds(1) << numberedTexts(1) << true;

    QTest::newRow("empty text at 2")
        << page(numbered(0, 2) + message(QStringLiteral("7"), QString()) + numbered(3, 4)) << 4
        << (numberedIds(2) << 7) << numberedTexts(2) << true;
    QTest::newRow("no text at 0") << page(QStringLiteral(
                                         "<direct_message><id>7</id></direct_message>"))
                                  << 1 << QList<qint32>{7} << QStringList() << true;
    QTest::newRow("escapes in text")
        << page(message(QStringLiteral("1"),
                        QStringLiteral("Tom &amp; Jerry &lt;3 &quot;caf&#233;&quot; &#x1F600;")))
        << 1 << QList<qint32>{1}
        << QStringList{QStringLiteral("Tom & Jerry <3 \"caf\u00e9\" \U0001F600")} << false;
    QTest::newRow("blanks in text kept")
        << page(message(QStringLiteral("1"), QStringLiteral("  spaced \n")) +
                message(QStringLiteral("2"), QStringLiteral(" ")))
        << 2 << QList<qint32>{1, 2}
        << QStringList{QStringLiteral("  spaced \n"), QStringLiteral(" ")} << false;
    QTest::newRow("CDATA text") << page(message(QStringLiteral("1"),
                                                QStringLiteral("<![CDATA[<b>]]>")))
                                << 1 << QList<qint32>{1} << QStringList{QStringLiteral("<b>")}
                                << false;

    QTest::newRow("message in other letter case not counted")
        << page(QStringLiteral("<Direct_Message><id>5</id><text>no</text></Direct_Message>") +
                message(QStringLiteral("6"), hi))
        << 1 << QList<qint32>{6} << QStringList{hi} << false;
    QTest::newRow("ID in other letter case")
        << page(numbered(0, 1) +
                QStringLiteral("<direct_message><ID>5</ID><text>hi</text></direct_message>"))
        << 2 << numberedIds(1) << numberedTexts(1) << true;
    QTest::newRow("text in other letter case")
        << page(QStringLiteral("<direct_message><id>5</id><Text>hi</Text></direct_message>")) << 1
        << QList<qint32>{5} << QStringList() << true;
    QTest::newRow("exact names found past the other case")
        << page(QStringLiteral("<direct_message><ID>5</ID><Text>no</Text><id>6</id><text>yes</text>"
                               "</direct_message>"))
        << 1 << QList<qint32>{6} << QStringList{QStringLiteral("yes")} << false;
    QTest::newRow("nested id ahead of its own")
        << page(QStringLiteral("<direct_message><sender><id>555</id></sender><id>1</id>"
                               "<text>hi</text></direct_message>"))
        << 1 << QList<qint32>{555} << QStringList{hi} << false;
    QTest::newRow("nested text ahead of its own")
        << page(QStringLiteral("<direct_message><id>1</id><sender><status><text>nested</text>"
                               "</status></sender><text>own</text></direct_message>"))
        << 1 << QList<qint32>{1} << QStringList{QStringLiteral("nested")} << false;
    QTest::newRow("messages anywhere in the document")
        << QStringLiteral("<r><a>%1</a><b><c>%2</c></b></r>")
               .arg(message(QStringLiteral("1"), hi), message(QStringLiteral("2"), hi))
        << 2 << QList<qint32>{1, 2} << QStringList{hi, hi} << false;
}

void TestListReader::reads() {
    QFETCH(QString, xml);
    QFETCH(int, count);
    QFETCH(QList<qint32>, ids);
    QFETCH(QStringList, rows);
    QFETCH(bool, fails);

    Reading reading;
    reading.read(xml);

    QCOMPARE(reading.module.DM_Count, std::int16_t(count));
    QList<qint32> expectedIds(201, kEarlier);
    for (int i = 0; i < ids.size(); ++i)
        expectedIds[i] = ids[i];
    QCOMPARE(table(reading.module), expectedIds);
    QCOMPARE(reading.list.texts, rows);
    QCOMPARE(reading.boxes.texts(),
             fails ? QStringList{expected_texts::kParseFailed} : QStringList());
    if (fails)
        QCOMPARE(reading.boxes.boxes().front().style, int(platform::vbCritical));

    // The list is taken once per message whose ID was stored: after the count and that ID are
    // written, before its row. A window loading at the first reference sees exactly that.
    QList<Reference> expectedReferences;
    for (int i = 0; i < ids.size(); ++i)
        expectedReferences << Reference{i, ids[i], std::int16_t(count)};
    QCOMPARE(reading.references, expectedReferences);
}

void TestListReader::tooManyForTheCount() {
    Reading reading;
    reading.read(page(QStringLiteral("<direct_message/>").repeated(32768)));

    QCOMPARE(reading.module.DM_Count, kEarlierCount);
    QCOMPARE(reading.module.DM_IDs[0], kEarlier);
    QVERIFY(reading.references.isEmpty());
    QVERIFY(reading.list.texts.isEmpty());
    QCOMPARE(reading.boxes.texts(), QStringList{expected_texts::kParseFailed});
}

// The largest count is written; the reading then fails on the first message, which has no ID.
void TestListReader::countThatJustFits() {
    Reading reading;
    reading.read(page(QStringLiteral("<direct_message/>").repeated(32767)));

    QCOMPARE(reading.module.DM_Count, std::int16_t(32767));
    QCOMPARE(reading.module.DM_IDs[0], kEarlier);
    QVERIFY(reading.references.isEmpty());
    QCOMPARE(reading.boxes.texts(), QStringList{expected_texts::kParseFailed});
}

void TestListReader::secondReadingOverwritesItsOwnEntries() {
    Reading reading;
    reading.read(page(numbered(0, 5)));
    reading.list.texts.clear();
    reading.references.clear();

    reading.read(page(message(QStringLiteral("7"), QStringLiteral("a")) +
                      message(QStringLiteral("8"), QStringLiteral("b"))));

    QCOMPARE(reading.module.DM_Count, std::int16_t(2));
    QCOMPARE(table(reading.module).mid(0, 6), (QList<qint32>{7, 8, 1002, 1003, 1004, kEarlier}));
    QCOMPARE(reading.list.texts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(reading.boxes.boxes().empty());
}

// The list as the service sent it, fetched over HTTP and read from the bytes that arrived: texts
// in UTF-8 whatever the document declares, each byte that is no UTF-8 read as U+FFFD.
void TestListReader::readsTheListAsItArrived_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("rows");

    const QByteArray two = "<direct_message><id>1</id><text>caf\xC3\xA9</text></direct_message>"
                           "<direct_message><id>2</id><text>\xF0\x9F\x98\x80</text>"
                           "</direct_message></direct-messages>";
    const QStringList both{QStringLiteral("caf\u00e9"), QStringLiteral("\U0001F600")};
    QTest::newRow("UTF-8") << "<?xml version='1.0' encoding='UTF-8'?><direct-messages>" + two
                           << both;
    QTest::newRow("byte-order mark ahead") << "\xEF\xBB\xBF<direct-messages>" + two << both;
    QTest::newRow("declared Latin-1, sent in UTF-8")
        << "<?xml version='1.0' encoding='ISO-8859-1'?><direct-messages>" + two << both;
    QTest::newRow("a Latin-1 byte")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><direct-messages>"
                      "<direct_message><id>1</id><text>caf\xE9</text></direct_message>"
                      "<direct_message><id>2</id><text>ok</text></direct_message>"
                      "</direct-messages>")
        << QStringList{QStringLiteral("caf\uFFFD"), QStringLiteral("ok")};
}

void TestListReader::readsTheListAsItArrived() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, rows);

    demo::LocalService service;
    service.scriptNext("GET", "/direct_messages.xml", demo::answer(200, body.toStdString()));
    MessageBoxRecorder boxes;
    const service::ListOutcome outcome = service::GetDirectMessages(
        QString::fromStdString(service.root()), service::Mailbox::Received,
        {QStringLiteral("alice"), QStringLiteral("wonderland")}, boxes.fn());
    QVERIFY(outcome.succeeded);

    Reading reading;
    reading.read(outcome.body);
    QCOMPARE(reading.list.texts, rows);
    QCOMPARE(table(reading.module).mid(0, 2), (QList<qint32>{1, 2}));
    QVERIFY(reading.boxes.boxes().empty());
    QVERIFY(boxes.boxes().empty());
}

QTEST_GUILESS_MAIN(TestListReader)
#include "test_list_reader.moc"
