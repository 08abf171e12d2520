// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/LocalService.h"
#include "platform/net/XmlHttpRequest.h"
#include "service/DestroyAnswer.h"
#include "service/DirectMessagesRequests.h"
#include "service/ListReader.h"
#include "tests/support/CollectedRows.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/HostileDocuments.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QStringEncoder>
#include <QTest>

#include <set>

using demo::answer;
using demo::LocalService;
using demo::ScriptedResponse;
using testing_support::MessageBoxRecorder;

namespace {

// Runs the service's delete and list requests against a local HTTP service and checks what is
// sent, which answers count as success and which boxes appear. Tests script the next answer for a
// method and target, make the request with this account, then compare the outcome with the
// service's record. One service lives as long as the test object, and init() renews its messages
// before each run. The rules for recognizing a deletion are also tested directly on answer texts,
// without any request.
const service::Credentials account{QStringLiteral("alice"), QStringLiteral("wonderland")};

} // namespace

class TestServiceRequests : public QObject {
    Q_OBJECT

    LocalService service;
    // Asks the service for its address each time, as the base to which the requests add their
    // paths.
    QString root() const { return QString::fromStdString(service.root()); }

    // A multiset, because requests over different connections may arrive in any order, while a
    // target sent twice must still show up twice.
    std::multiset<std::string> deletes() const {
        std::multiset<std::string> targets;
        for (const auto &request : service.requests()) {
            if (request.method == "DELETE")
                targets.insert(request.target);
        }
        return targets;
    }

private Q_SLOTS:
    void init() {
        service.clearRequests();
        service.setReceived(demo::numberedMessages(3));
    }

    void destroyAddressIsPlainDecimal_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("target");
        QTest::newRow("42") << 42 << QStringLiteral("/direct_messages/destroy/42.xml");
        QTest::newRow("0") << 0 << QStringLiteral("/direct_messages/destroy/0.xml");
        // The sign goes into the path as it is, with no escaping and no grouping of digits.
        QTest::newRow("-7") << -7 << QStringLiteral("/direct_messages/destroy/-7.xml");
        // The lowest ID has no positive counterpart in 32 bits, so writing it as a sign and a
        // negated value would overflow.
        QTest::newRow("lowest") << int(INT32_MIN)
                                << QStringLiteral("/direct_messages/destroy/-2147483648.xml");
    }

    void destroyAddressIsPlainDecimal() {
        QFETCH(int, id);
        QFETCH(QString, target);
        MessageBoxRecorder boxes;
        service::DeleteDirectMessages(root(), id, account, boxes.fn());
        const auto requests = service.requests();
        // Exactly one request may go out, with the credentials on it from the start rather than
        // after a first refusal.
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests[0].method, std::string("DELETE"));
        QCOMPARE(QString::fromStdString(requests[0].target), target);
        QCOMPARE(requests[0].user, std::string("alice"));
        QCOMPARE(requests[0].password, std::string("wonderland"));
        QVERIFY(requests[0].body.empty());
    }

    // Only the message's own document, or a bodiless 204 that cannot belong to another request,
    // counts as a deletion; every other answer is a refusal.
    void deletionOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("keptConnection");
        QTest::addColumn<bool>("succeeded");
        demo::StoredMessage message;
        message.id = 1001;
        message.text = "Message 1001";
        const QString named = QString::fromStdString(LocalService::messageDocument(message));
        message.idText = "+0001001";
        const QString zeros = QString::fromStdString(LocalService::messageDocument(message));
        message.id = 1002;
        message.idText.clear();
        const QString other = QString::fromStdString(LocalService::messageDocument(message));
        const QString error = QString::fromStdString(
            LocalService::errorDocument("/direct_messages/destroy/1001.xml", "No such message."));
        QTest::newRow("200 with the message") << 200 << named << true << true;
        QTest::newRow("200 with the message, its ID signed and zero-padded")
            << 200 << zeros << true << true;
        QTest::newRow("201 with the message") << 201 << named << true << true;
        QTest::newRow("200 naming another message") << 200 << other << true << false;
        QTest::newRow("200 with an error document") << 200 << error << true << false;
        QTest::newRow("200 naming no message") << 200 << QStringLiteral("<ok/>") << true << false;
        QTest::newRow("200 empty") << 200 << QString() << true << false;
        QTest::newRow("200 empty, first on its connection") << 200 << QString() << false << false;
        QTest::newRow("200 OK text") << 200 << QStringLiteral("OK") << true << false;
        QTest::newRow("204, first on its connection") << 204 << QString() << false << true;
        QTest::newRow("204 on a kept connection") << 204 << QString() << true << false;
        QTest::newRow("401") << 401 << error << true << false;
        QTest::newRow("404 with the message") << 404 << named << true << false;
        QTest::newRow("500") << 500 << QString() << false << false;
    }

    void deletionOutcome() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, keptConnection);
        QFETCH(bool, succeeded);
        MessageBoxRecorder boxes;
        // A list request first leaves a connection open for the DELETE to use.
        if (keptConnection) {
            QVERIFY(
                service::GetDirectMessages(root(), service::Mailbox::Received, account, boxes.fn())
                    .succeeded);
        } else {
            // An earlier row may have left a connection open; closing it makes the DELETE the
            // first request on a new one.
            platform::XmlHttpRequest().closeConnection();
        }
        // Must come after the list request above, which would otherwise stay in the record.
        service.clearRequests();
        service.scriptNext("DELETE", "/direct_messages/destroy/",
                           answer(status, body.toStdString()));
        const service::RequestOutcome outcome =
            service::DeleteDirectMessages(root(), 1001, account, boxes.fn());
        QCOMPARE(outcome.succeeded, succeeded);
        // A refusal shows exactly one box, with the ID in its text; a success shows none.
        QCOMPARE(boxes.texts(),
                 succeeded ? QStringList() : QStringList(expected_texts::deletionFailed(1001)));
    }

    // The service deletes the first message and answers, then sends a stray answer on the same
    // connection after the next DELETE has gone out there; it refuses that next one. The stray
    // must not pass for the refused deletion's answer, nor the refusal for the third one's.
    void aLateStrayAnswerIsNoDeletion_data() {
        QTest::addColumn<QByteArray>("stray");
        QTest::addColumn<int>("delayMs");
        // Complete HTTP answers as raw bytes, each of which could be read as a success. The length
        // of 6 in the last one must match its body, "200 OK".
        const std::pair<const char *, QByteArray> strays[] = {
            {"204", "HTTP/1.1 204 No Content\r\n\r\n"},
            {"empty 200", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
            {"200 OK text",
             "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\n200 OK"},
        };
        for (const auto &[name, stray] : strays) {
            // Each stray is sent after a short and after a long delay, six rows in all, so the
            // test does not hang on one particular timing.
            for (const int delayMs : {20, 300})
                QTest::addRow("%s after %d ms", name, delayMs) << stray << delayMs;
        }
    }

    void aLateStrayAnswerIsNoDeletion() {
        QFETCH(QByteArray, stray);
        QFETCH(int, delayMs);
        ScriptedResponse answered;
        answered.kind = ScriptedResponse::Kind::AnswerThenStray;
        // The service really deletes message 1000 besides answering, which the check of the
        // remaining messages relies on.
        answered.serviceActs = true;
        answered.delay = std::chrono::milliseconds(delayMs);
        answered.stray = stray.toStdString();
        service.scriptNext("DELETE", "/direct_messages/destroy/1000.xml", answered);
        // This answer is scripted without any deletion, so message 1001 must still be there at the
        // end.
        service.scriptNext("DELETE", "/direct_messages/destroy/1001.xml",
                           answer(500, LocalService::errorDocument(
                                           "/direct_messages/destroy/1001.xml", "Internal error")));
        MessageBoxRecorder boxes;

        QList<bool> done;
        // The order matters: 1000 brings the stray, 1001 meets it, and 1002 shows that requests
        // work normally afterwards.
        for (const std::int32_t id : {1000, 1001, 1002})
            done << service::DeleteDirectMessages(root(), id, account, boxes.fn()).succeeded;

        QCOMPARE(done, QList<bool>({true, false, true}));
        QCOMPARE(boxes.texts(), QStringList(expected_texts::deletionFailed(1001)));
        // The refused DELETE may reach the service after the third, over its old connection.
        QTRY_COMPARE(deletes().size(), std::size_t(3));
        // Each target appears once, so no DELETE was repeated after the stray or the refusal.
        QCOMPARE(deletes(), std::multiset<std::string>({"/direct_messages/destroy/1000.xml",
                                                        "/direct_messages/destroy/1001.xml",
                                                        "/direct_messages/destroy/1002.xml"}));
        // What the service still holds must agree with what the caller was told: 1000 and 1002
        // gone, 1001 kept.
        const auto left = service.received();
        QCOMPARE(left.size(), std::size_t(1));
        QCOMPARE(left[0].id, std::int64_t(1001));
    }

    // Which answers name the destroyed message: the first message's first `id`, in document order,
    // by its first child's value; an error document anywhere, or any fault in the text, names
    // nothing.
    void destroyAnswerCheck_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("named");
        demo::StoredMessage message;
        message.id = 1001;
        message.text = "Message 1001";
        const QString document = QString::fromStdString(LocalService::messageDocument(message));
        const auto message1001 = [](const char *inner) {
            return QStringLiteral("<direct_message>%1</direct_message>")
                .arg(QString::fromUtf8(inner));
        };
        QTest::newRow("the message's document") << document << true;
        QTest::newRow("text of references")
            << message1001("<id>&#49;0&#x30;1</id><text>a &amp; b</text>") << true;
        QTest::newRow("two CDATA sections, one node")
            << message1001("<id><![CDATA[10]]><![CDATA[01]]></id>") << true;
        QTest::newRow("text, then CDATA: the text alone")
            << message1001("<id>10<![CDATA[01]]></id>") << false;
        QTest::newRow("a comment first: its value") << message1001("<id><!--1001-->5</id>") << true;
        QTest::newRow("a comment, then the ID") << message1001("<id><!--x-->1001</id>") << false;
        QTest::newRow("an element first") << message1001("<id><b/>1001</id>") << false;
        QTest::newRow("an empty id") << message1001("<id/><id>1001</id>") << false;
        QTest::newRow("blanks around the ID") << message1001("<id> 1001</id>") << false;
        QTest::newRow("the first id is the sender's")
            << message1001("<sender><id>1001</id></sender><id>7</id>") << true;
        QTest::newRow("the first message without id")
            << QStringLiteral("<r><direct_message/><direct_message><id>1001</id>"
                              "</direct_message></r>")
            << false;
        QTest::newRow("no message") << QStringLiteral("<id>1001</id>") << false;
        QTest::newRow("an error document after the message")
            << QStringLiteral("<r>%1<hash/></r>").arg(message1001("<id>1001</id>")) << false;
        QTest::newRow("an error document inside the user")
            << message1001("<id>1001</id><sender><hash/></sender>") << false;
        QTest::newRow("cut short after the ID") << message1001("<id>1001</id>").chopped(3) << false;
        QTest::newRow("a stray character at the end")
            << message1001("<id>1001</id>") + QStringLiteral("<") << false;
        QTest::newRow("an undeclared prefix after the ID")
            << message1001("<id>1001</id><p:user/>") << false;
        QTest::newRow("XML 2.0") << QStringLiteral("<?xml version=\"2.0\"?>") +
                                        message1001("<id>1001</id>")
                                 << false;
        QTest::newRow("an instruction named with a colon after the ID")
            << message1001("<id>1001</id><?p:q?>") << false;
        QTest::newRow("nested deeper than the reader goes, after the ID")
            << QStringLiteral("<direct_message><id>1001</id>%1%2</direct_message>")
                   .arg(QStringLiteral("<a>").repeated(300), QStringLiteral("</a>").repeated(300))
            << false;
        QTest::newRow("a NUL character after the message")
            << message1001("<id>1001</id>") + QChar(u'\0') << false;
        QTest::newRow("a document type")
            << QStringLiteral("<!DOCTYPE direct_message>") + message1001("<id>1001</id>") << true;
        // Names chosen to share one slot of a table keyed by a hash anyone can compute.
        const std::vector<std::string> colliding = hostile_documents::collidingNames(2000, 12);
        const std::string messageText = LocalService::messageDocument(message);
        QTest::newRow("colliding element names after the ID")
            << QString::fromStdString(
                   hostile_documents::namedElements(messageText, colliding, 500'000))
            << true;
        QTest::newRow("colliding prefixes around the message")
            << QString::fromStdString(
                   hostile_documents::declaredPrefixes(messageText, colliding, 500'000))
            << true;
        QTest::newRow("the ID as an entity")
            << QStringLiteral("<!DOCTYPE d [<!ENTITY n \"1001\">]>") + message1001("<id>&n;</id>")
            << false;
    }

    void destroyAnswerCheck() {
        QFETCH(QString, body);
        QFETCH(bool, named);
        QCOMPARE(service::namesMessage(body, 1001), named);
    }

    // A body is UTF-8. Bytes that expat would read as UTF-16, or that hold a NUL, are no list and
    // no destroy answer: the same bytes get the same verdict on both sides.
    void bodiesThatAreNoUtf8AreRefusedAlike_data() {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QString>("encoding"); // of the document after the prefix
        QTest::addColumn<bool>("read");
        QTest::newRow("UTF-8") << QByteArray() << QStringLiteral("UTF-8") << true;
        QTest::newRow("UTF-16LE without a mark")
            << QByteArray() << QStringLiteral("UTF-16LE") << false;
        QTest::newRow("UTF-16BE without a mark")
            << QByteArray() << QStringLiteral("UTF-16BE") << false;
        QTest::newRow("UTF-8 mark, then UTF-16LE")
            << QByteArray("\xEF\xBB\xBF") << QStringLiteral("UTF-16LE") << false;
        QTest::newRow("UTF-16LE with its mark")
            << QByteArray("\xFF\xFE") << QStringLiteral("UTF-16LE") << false;
        QTest::newRow("a NUL byte ahead")
            << QByteArray("\0", 1) << QStringLiteral("UTF-8") << false;
    }

    void bodiesThatAreNoUtf8AreRefusedAlike() {
        QFETCH(QByteArray, prefix);
        QFETCH(QString, encoding);
        QFETCH(bool, read);
        const auto encoded = [&](const std::string &document) {
            QStringEncoder encoder(encoding.toLatin1().constData());
            const QByteArray bytes = prefix + QByteArray(encoder(QString::fromStdString(document)));
            return bytes.toStdString();
        };
        demo::StoredMessage message;
        message.id = 1001;
        message.text = "Message 1001";
        service.scriptNext("DELETE", "/direct_messages/destroy/",
                           answer(200, encoded(LocalService::messageDocument(message))));
        MessageBoxRecorder boxes;
        QCOMPARE(service::DeleteDirectMessages(root(), 1001, account, boxes.fn()).succeeded, read);

        service.scriptNext("GET", "/direct_messages.xml",
                           answer(200, encoded(LocalService::listDocument({message}))));
        const service::ListOutcome list =
            service::GetDirectMessages(root(), service::Mailbox::Received, account, boxes.fn());
        QVERIFY(list.succeeded);
        service::Module1 module;
        testing_support::CollectedRows rows;
        service::ReadXMLFile(
            list.body, module, [&rows]() -> service::MessageRows & { return rows; }, boxes.fn());
        QCOMPARE(module.DM_Count, std::int16_t(read ? 1 : 0));
        QCOMPARE(rows.texts, read ? QStringList{QStringLiteral("Message 1001")} : QStringList());
        QCOMPARE(boxes.texts(),
                 read ? QStringList() : QStringList(expected_texts::deletionFailed(1001)));
    }

    void deletionWithoutService() {
        MessageBoxRecorder boxes;
        // No service is expected on port 1 of this machine, so the request fails without any
        // answer and the body stays empty.
        const service::RequestOutcome outcome = service::DeleteDirectMessages(
            QStringLiteral("http://127.0.0.1:1"), 42, account, boxes.fn());
        QVERIFY(!outcome.succeeded);
        QVERIFY(outcome.body.isEmpty());
        QCOMPARE(boxes.texts(), QStringList(expected_texts::deletionFailed(42)));
        QCOMPARE(boxes.boxes()[0].style, 16);
    }

    // A refusal of the credentials must reach the check whatever its status; any other answer
    // outside 2xx is no list.
    void listBodies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        // Whether the body is handed on to the caller. That does not mean it holds messages:
        // refusals of the credentials and an empty 200 are handed on as well.
        QTest::addColumn<bool>("listed");
        const QString refusal = QString::fromStdString(LocalService::errorDocument(
            "/direct_messages.xml?count=200", "Could not authenticate you."));
        QTest::newRow("401 refusal") << 401 << refusal << true;
        QTest::newRow("404 refusal") << 404 << refusal << true;
        QTest::newRow("500 refusal") << 500 << refusal << true;
        // With a 2xx status the body is passed on unexamined, while the same kind of page with 404
        // is dropped.
        QTest::newRow("200 html") << 200 << QStringLiteral("<html><p>hi</p></html>") << true;
        QTest::newRow("200 empty") << 200 << QString() << true;
        QTest::newRow("404 html") << 404 << QStringLiteral("<html><p>gone</p></html>") << false;
        QTest::newRow("500 empty") << 500 << QString() << false;
        // Status 401 alone is not enough: without a `hash` element the answer is not taken for a
        // refusal of the credentials.
        QTest::newRow("401 without hash") << 401 << QStringLiteral("<errors/>") << false;
    }

    void listBodies() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, listed);
        service.scriptNext("GET", "/direct_messages.xml", answer(status, body.toStdString()));
        MessageBoxRecorder boxes;
        const service::RequestOutcome outcome =
            service::GetDirectMessages(root(), service::Mailbox::Received, account, boxes.fn());
        QCOMPARE(outcome.succeeded, listed);
        // When the answer is no list, its body must not leak through: the outcome is empty and one
        // box is shown.
        QCOMPARE(outcome.body, listed ? body : QString());
        QCOMPARE(boxes.boxes().size(), std::size_t(listed ? 0 : 1));
    }

    // Uses the sent mailbox, so the failure path is covered for the other list too, with the same
    // box text for retrieval.
    void listWithoutService() {
        MessageBoxRecorder boxes;
        const service::RequestOutcome outcome = service::GetDirectMessages(
            QStringLiteral("http://127.0.0.1:1"), service::Mailbox::Sent, account, boxes.fn());
        QVERIFY(!outcome.succeeded);
        QVERIFY(outcome.body.isEmpty());
        QCOMPARE(boxes.texts(), QStringList(expected_texts::kRetrievalFailed));
    }
};

QTEST_MAIN(TestServiceRequests)
#include "test_service_requests.moc"
