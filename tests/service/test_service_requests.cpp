#include "service/DirectMessagesRequests.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/LocalService.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QTest>

using testing_support::answer;
using testing_support::LocalService;
using testing_support::MessageBoxRecorder;
using testing_support::ScriptedResponse;

namespace {

const service::Credentials account{QStringLiteral("alice"), QStringLiteral("wonderland")};

} // namespace

class TestServiceRequests : public QObject {
    Q_OBJECT

    LocalService service;
    QString root() const { return QString::fromStdString(service.root()); }

private Q_SLOTS:
    void init() {
        service.clearRequests();
        service.setReceived(testing_support::numberedMessages(3));
    }

    void destroyAddressIsPlainDecimal_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("target");
        QTest::newRow("42") << 42 << QStringLiteral("/direct_messages/destroy/42.xml");
        QTest::newRow("0") << 0 << QStringLiteral("/direct_messages/destroy/0.xml");
        QTest::newRow("-7") << -7 << QStringLiteral("/direct_messages/destroy/-7.xml");
        QTest::newRow("lowest") << int(INT32_MIN)
                                << QStringLiteral("/direct_messages/destroy/-2147483648.xml");
    }

    void destroyAddressIsPlainDecimal() {
        QFETCH(int, id);
        QFETCH(QString, target);
        MessageBoxRecorder boxes;
        service::DeleteDirectMessages(root(), id, account, boxes.fn());
        const auto requests = service.requests();
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests[0].method, std::string("DELETE"));
        QCOMPARE(QString::fromStdString(requests[0].target), target);
        QCOMPARE(requests[0].user, std::string("alice"));
        QCOMPARE(requests[0].password, std::string("wonderland"));
        QVERIFY(requests[0].body.empty());
    }

    void deletionOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("401") << 401 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
    }

    void deletionOutcome() {
        QFETCH(int, status);
        QFETCH(bool, succeeded);
        service.scriptNext("DELETE", "/direct_messages/destroy/", answer(status, "<ok/>"));
        MessageBoxRecorder boxes;
        const service::RequestOutcome outcome =
            service::DeleteDirectMessages(root(), 1001, account, boxes.fn());
        QCOMPARE(outcome.succeeded, succeeded);
        QCOMPARE(boxes.texts(),
                 succeeded ? QStringList() : QStringList(expected_texts::deletionFailed(1001)));
    }

    void deletionWithoutService() {
        MessageBoxRecorder boxes;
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
        QTest::addColumn<bool>("listed");
        const QString refusal = QString::fromStdString(LocalService::errorDocument(
            "/direct_messages.xml?count=200", "Could not authenticate you."));
        QTest::newRow("401 refusal") << 401 << refusal << true;
        QTest::newRow("404 refusal") << 404 << refusal << true;
        QTest::newRow("500 refusal") << 500 << refusal << true;
        QTest::newRow("200 html") << 200 << QStringLiteral("<html><p>hi</p></html>") << true;
        QTest::newRow("200 empty") << 200 << QString() << true;
        QTest::newRow("404 html") << 404 << QStringLiteral("<html><p>gone</p></html>") << false;
        QTest::newRow("500 empty") << 500 << QString() << false;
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
        QCOMPARE(outcome.body, listed ? body : QString());
        QCOMPARE(boxes.boxes().size(), std::size_t(listed ? 0 : 1));
    }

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
