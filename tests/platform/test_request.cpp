// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/LocalService.h"
#include "platform/net/RequestSettings.h"
#include "platform/net/RequestWaitHook.h"
#include "platform/net/XmlHttpRequest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestCertificate.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <thread>

using demo::answer;
using demo::LocalService;
using demo::RecordedRequest;
using demo::ScriptedResponse;
using demo::StoredMessage;
using platform::Failure;
using platform::XmlHttpRequest;
using testing_support::TestCertificate;

namespace {

// The request object alone, with no windows: a hook of its own makes a request wait on the event
// loop, as the windows' own does, so that timers fire while a request waits.
struct EventLoopWait final : platform::RequestWaitHook {};

const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("wonderland");
const QString kGet = QStringLiteral("GET");
const QString kDelete = QStringLiteral("DELETE");
// The query is part of the target the service records, so tests compare the whole string, while
// scriptNext() is given the bare path "/direct_messages.xml" for the same request.
const std::string kListPath = "/direct_messages.xml?count=200";

// Status and text are copied out of the request object, so they stay usable after fetch() has
// destroyed it.
struct Answer {
    long status = 0;
    QString text;
};

// Each call makes its own XmlHttpRequest and drops it on return. Anything that carries over
// between two calls, such as a kept connection, therefore lives outside the request object. A
// Failure thrown by open() or send() passes through to the caller.
Answer fetch(const QString &method, const std::string &url, const QString &user = kUser,
             const QString &password = kPassword) {
    XmlHttpRequest request;
    request.open(method, QString::fromStdString(url), false, user, password);
    request.send();
    return {request.status(), request.responseText()};
}

// A request's answer, or the reason it got none.
struct Outcome {
    // Holds a value exactly when fetch() returned. An HTTP error such as 404 still counts as an
    // answer; only a thrown Failure leaves this empty and fills in the reason.
    std::optional<Answer> answer;
    QString failure;
};

// For tests that need the reason as a value, or want it printed when an expected answer is
// missing. It uses the default account and catches Failure alone; another exception would still
// leave the test.
Outcome attempt(const QString &method, const std::string &url) {
    try {
        return {fetch(method, url), QString()};
    } catch (const Failure &failure) {
        return {std::nullopt, QString::fromUtf8(failure.what())};
    }
}

// Turns UTF-8 bytes from the service side into QString, so that both sides of a QCOMPARE have the
// same type and a mismatch is printed readably.
QString qs(const std::string &text) {
    return QString::fromStdString(text);
}

// Each value selects one branch of the switch in failsWhenNoCompleteResponseArrives(); a new value
// needs a branch there and a row with the expected reason.
enum class NoResponse {
    Refused,
    Unresolvable,
    Closed,
    ResetMidBody,
    ShortBody,
    Stall,
    TrickleBody,
    TrickleHeaders,
    EndlessBody,
    OverLimit,
};

// What the connection carried before the request under test.
enum class Before { Nothing, ListRequest, Deletion };

// A setting changed between two requests on one kept connection.
enum class Change { TrustWithdrawn, BodyLimitLowered, TotalLimitShortened };

} // namespace

// Table columns keep their values through Qt's meta-type system, so addColumn() and QFETCH need
// these enums declared to it. The macro has to stand at global scope, which is why it follows the
// unnamed namespace instead of sitting inside it.
Q_DECLARE_METATYPE(NoResponse)
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Change)

class TestRequest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() once before the first test, and init() and cleanup() around
    // each row of each table, so a setting changed for one row has its own bracket.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a test with its table by name alone: foo_data() fills the rows and foo() then
    // runs once per row. Renaming one of a pair without the other detaches the table.
    void credentialsGoAsBasicUserAndPassword_data();
    void credentialsGoAsBasicUserAndPassword();
    void bodyComesBackWhateverTheStatus_data();
    void bodyComesBackWhateverTheStatus();
    void serviceRefusalsComeBackAsBodies_data();
    void serviceRefusalsComeBackAsBodies();
    void bodyIsDecodedAsUtf8_data();
    void bodyIsDecodedAsUtf8();
    void everyRequestHasATotalLimit();
    void failsWhenNoCompleteResponseArrives_data();
    void failsWhenNoCompleteResponseArrives();
    void bodyUpToTheLimitIsTaken_data();
    void bodyUpToTheLimitIsTaken();
    void onlySynchronousOpenedRequestsAreSent();
    void redirectsAreNotFollowed_data();
    void redirectsAreNotFollowed();
    void requestObjectsShareConnections_data();
    void requestObjectsShareConnections();
    void idleConnectionClosedByServiceIsReplaced();
    void requestGoesOutOnceWhenItsConnectionDies_data();
    void requestGoesOutOnceWhenItsConnectionDies();
    void exchangeStartedWhileAnotherWaitsFails();
    void slowButSteadyAnswerIsNoStall();
    void waitSleepsUntilSomethingArrives_data();
    void waitSleepsUntilSomethingArrives();
    void withoutAHookARequestBlocks();
    void https_data();
    void https();
    void tlsSessionsAreResumed_data();
    void tlsSessionsAreResumed();
    void eachRequestGoesOutAsOpened_data();
    void eachRequestGoesOutAsOpened();
    void changedSettingsHoldFromTheNextRequest_data();
    void changedSettingsHoldFromTheNextRequest();

private:
    // at() throws std::out_of_range for a name that initTestCase() did not store, so a mistyped
    // name in a table stops the test instead of yielding a null pointer.
    const TestCertificate &certificate(const QString &name) const {
        return *certificates_.at(name);
    }

    // By the names the tables use: "loopback" and "otherHost".
    std::map<QString, std::unique_ptr<TestCertificate>> certificates_;
    // Stays false unless both certificates were made. The TLS tests look at it first and skip, so
    // a machine that cannot make certificates still runs the rest.
    bool haveCertificates_ = false;
    // An optional, so that the scope object can be built in init() and destroyed in cleanup(),
    // once per row, rather than living as long as the test class.
    std::optional<platform::RequestSettingsScope> settings_;
};

void TestRequest::initTestCase() {
    // The hook is a factory: it returns a new wait object, owned by the caller, each time it is
    // called. It is installed for the whole process, so a test that removes it has to install it
    // again.
    platform::setRequestWaitHook([] { return std::make_unique<EventLoopWait>(); });
    certificates_[QStringLiteral("loopback")] = std::make_unique<TestCertificate>(
        QStringLiteral("/CN=127.0.0.1"), QStringLiteral("IP:127.0.0.1"));
    // Made just as well as the first but naming a different host. Even when it is trusted, the
    // host check has to reject it for a connection to 127.0.0.1.
    certificates_[QStringLiteral("otherHost")] = std::make_unique<TestCertificate>(
        QStringLiteral("/CN=other.example"), QStringLiteral("DNS:other.example"));
    haveCertificates_ = certificate(QStringLiteral("loopback")).isValid() &&
                        certificate(QStringLiteral("otherHost")).isValid();
}

void TestRequest::init() {
    // Tests write to platform::requestSettings() freely and mostly do not put values back
    // themselves; they rely on this scope beginning before the test body.
    settings_.emplace();
}

void TestRequest::cleanup() {
    // Runs after a failed or skipped row too, since QCOMPARE, QVERIFY and QSKIP only return from
    // the test function, so the scope ends at the same point whatever the result.
    settings_.reset();
}

void TestRequest::credentialsGoAsBasicUserAndPassword_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    // The later rows hold what careless handling would lose. Blanks vanish if the user name is
    // trimmed, and non-ASCII text depends on the encoding. Basic authentication joins the two
    // parts with a colon and splits at the first one: "alice:a:b::c" must come apart as "alice"
    // and "a:b::c".
    QTest::newRow("plain") << kUser << kPassword;
    QTest::newRow("user of blanks only") << QStringLiteral("   ") << kPassword;
    QTest::newRow("non-ASCII password") << kUser << QStringLiteral("wönderländ ☕ ключ");
    QTest::newRow("colons in the password") << kUser << QStringLiteral("a:b::c");
}

void TestRequest::credentialsGoAsBasicUserAndPassword() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    LocalService::Options options;
    // The service is told to expect this row's account, so a 200 already shows that it accepted
    // what was sent; the recorded request then shows that user and password arrived unchanged.
    options.user = user.toStdString();
    options.password = password.toStdString();
    LocalService service(options);
    QVERIFY(service.isListening());
    service.setReceived(demo::numberedMessages(2));

    const Answer answer = fetch(kGet, service.root() + kListPath, user, password);

    QCOMPARE(answer.status, 200L);
    QVERIFY(answer.text.contains(QStringLiteral("<text>Message 1001</text>")));
    const std::vector<RecordedRequest> requests = service.requests();
    // One request in total means the credentials went out with the first attempt. A client that
    // first asked without them and repeated after a 401 would leave two records here.
    QCOMPARE(requests.size(), std::size_t(1));
    QCOMPARE(qs(requests[0].method), kGet);
    QCOMPARE(requests[0].target, kListPath);
    QVERIFY(requests[0].hadAuthorization);
    QCOMPARE(qs(requests[0].user), user);
    QCOMPARE(qs(requests[0].password), password);
    QVERIFY(requests[0].body.empty());
}

void TestRequest::bodyComesBackWhateverTheStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("body");

    const QString xml = QStringLiteral("application/xml; charset=utf-8");
    // The statuses cover success, refusal and server error, and the bodies cover XML, HTML, plain
    // text and nothing at all. The test treats them alike, because neither status nor content type
    // may decide whether the body is handed over.
    QTest::newRow("200 list") << 200 << xml
                              << qs(LocalService::listDocument(demo::numberedMessages(3)));
    QTest::newRow("401 error document")
        << 401 << xml
        << qs(LocalService::errorDocument("/direct_messages.xml", "Could not authenticate you."));
    QTest::newRow("404 HTML page") << 404 << QStringLiteral("text/html")
                                   << QStringLiteral("<html><body><h1>Not here</h1></body></html>");
    QTest::newRow("500 empty body") << 500 << xml << QString();
    QTest::newRow("503 plain text")
        << 503 << QStringLiteral("text/plain") << QStringLiteral("Twitter is over capacity.");
}

void TestRequest::bodyComesBackWhateverTheStatus() {
    QFETCH(int, status);
    QFETCH(QString, contentType);
    QFETCH(QString, body);
    LocalService service;
    ScriptedResponse scripted;
    scripted.status = status;
    scripted.contentType = contentType.toStdString();
    scripted.body = body.toStdString();
    // Scripted by path without the query; the request below asks for the same path with
    // "?count=200" and receives this response.
    service.scriptNext("GET", "/direct_messages.xml", scripted);

    const Answer answer = fetch(kGet, service.root() + kListPath);

    // QCOMPARE wants both sides to be of one type, and the status is a long while the column is an
    // int.
    QCOMPARE(answer.status, long(status));
    QCOMPARE(answer.text, body);
}

// The service's own refusals, as the program meets them: each is an answer, not a failure.
void TestRequest::serviceRefusalsComeBackAsBodies_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");

    // Nothing is scripted for these rows: the service works out each answer itself, and the
    // expected body is built with the service's own document helpers.
    QTest::newRow("wrong password")
        << kGet << qs(kListPath) << QStringLiteral("guess") << 401
        << qs(LocalService::errorDocument(kListPath, "Could not authenticate you."));
    QTest::newRow("no password") << kDelete << QStringLiteral("/direct_messages/destroy/7.xml")
                                 << QString() << 401
                                 << qs(LocalService::errorDocument("/direct_messages/destroy/7.xml",
                                                                   "Could not authenticate you."));
    // A well-formed path whose ID matches no stored message, so the account is accepted and the
    // refusal concerns the message: 404 rather than 401.
    QTest::newRow("unknown message")
        << kDelete << QStringLiteral("/direct_messages/destroy/-7.xml") << kPassword << 404
        << qs(LocalService::errorDocument("/direct_messages/destroy/-7.xml",
                                          "No direct message with that ID found."));
    QTest::newRow("unknown page") << kGet << QStringLiteral("/statuses/friends_timeline.xml?page=2")
                                  << kPassword << 404
                                  << qs(LocalService::errorDocument(
                                         "/statuses/friends_timeline.xml?page=2",
                                         "Sorry, that page does not exist"));
    // The one row that succeeds, as a contrast to the refusals. The test body stores a message
    // with the same ID and text, and the two must be changed together, because the whole document
    // is compared. The text holds markup characters and quotes, which makes any difference in
    // escaping visible.
    StoredMessage message;
    message.id = 42;
    message.text = "Tea at <four> & \"don't\" be late";
    QTest::newRow("destroyed") << kDelete << QStringLiteral("/direct_messages/destroy/42.xml")
                               << kPassword << 200 << qs(LocalService::messageDocument(message));
}

void TestRequest::serviceRefusalsComeBackAsBodies() {
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, body);
    LocalService service;
    StoredMessage message;
    message.id = 42;
    message.text = "Tea at <four> & \"don't\" be late";
    service.setSent({message});
    std::vector<int> observed;
    // Collects the status the service says it sent, so the client's view of the exchange can be
    // checked against the service's view.
    service.setRequestObserver(
        [&observed](const RecordedRequest &, int sentStatus) { observed.push_back(sentStatus); });

    const Answer answer = fetch(method, service.root() + path.toStdString(), kUser, password);

    QCOMPARE(answer.status, long(status));
    QCOMPARE(answer.text, body);
    // Message 42 is gone only in the row that got 200. In the four refused rows the stored message
    // must still be there, so a refusal may not have deleted anything.
    QCOMPARE(service.sent().empty(), status == 200);
    // Comparing the whole vector checks the count as well: one request, answered once, with this
    // status.
    QCOMPARE(observed, std::vector<int>{status});
}

void TestRequest::bodyIsDecodedAsUtf8_data() {
    QTest::addColumn<QString>("text");

    // Each row fails visibly under a wrong decoding. "é" is two bytes in UTF-8 and would read as
    // "Ã©" in Latin-1; the Japanese characters take three bytes each; the emoji take four and
    // become surrogate pairs in a QString, so one character fills two QChars.
    QTest::newRow("accents") << QStringLiteral("Café crème brûlée à Noël");
    QTest::newRow("emoji outside the BMP") << QStringLiteral("See you 🐈‍⬛ 🎉!");
    QTest::newRow("CJK") << QStringLiteral("日本語のメッセージ");
}

void TestRequest::bodyIsDecodedAsUtf8() {
    QFETCH(QString, text);
    LocalService service;
    StoredMessage message;
    message.text = text.toStdString();
    service.setReceived({message});

    const Answer answer = fetch(kGet, service.root() + kListPath);

    QCOMPARE(answer.status, 200L);
    // The surrounding tags pin down both ends of the text, so a lost or added character at either
    // edge fails too. On failure the whole body is printed.
    QVERIFY2(answer.text.contains(QStringLiteral("<text>") + text + QStringLiteral("</text>")),
             qPrintable(answer.text));
}

// The settings the program runs with. Without a total limit, a service that never stops sending
// holds the program for good; the stall limit alone cannot end it.
void TestRequest::everyRequestHasATotalLimit() {
    // Read as init() left them and not changed here; lowering a limit in this test would make its
    // checks meaningless.
    const platform::RequestSettings &settings = platform::requestSettings();
    // libcurl takes a time-out of zero as no time-out at all, so a zero here would switch the
    // limit off instead of making it strict.
    QVERIFY(settings.totalTimeout > std::chrono::milliseconds::zero());
    QVERIFY(settings.totalTimeout <= std::chrono::minutes(2));
    // If the stall limit were the longer one, the total limit would end a silent exchange first,
    // and the failure would no longer say that nothing arrived.
    QVERIFY(settings.stallTimeout < settings.totalTimeout);
}

void TestRequest::failsWhenNoCompleteResponseArrives_data() {
    // Only the beginning is compared, because the rest of several messages varies from run to run,
    // such as a port number, the milliseconds elapsed or the bytes still missing.
    QTest::addColumn<NoResponse>("kind");
    // How the failure's reason begins: libcurl's words for what the network did, the transport's
    // own for the stall and size limits, libcurl's time-out for the total limit.
    QTest::addColumn<QString>("reason");

    const QString totalLimit = QStringLiteral("Operation timed out after ");
    const QString overLimit = QStringLiteral("the answer is larger than the limit");
    QTest::newRow("connection refused")
        << NoResponse::Refused << QStringLiteral("Failed to connect to 127.0.0.1 port ");
    // The top-level name "invalid" is reserved so that it does not resolve, which makes this row
    // independent of the network the test runs on.
    QTest::newRow("host does not resolve")
        << NoResponse::Unresolvable
        << QStringLiteral("Could not resolve host: quillory-test.invalid");
    QTest::newRow("closed without an answer")
        << NoResponse::Closed << QStringLiteral("Empty reply from server");
    QTest::newRow("reset in the middle of the body")
        << NoResponse::ResetMidBody << QStringLiteral("Recv failure: Connection reset by peer");
    QTest::newRow("body shorter than announced")
        << NoResponse::ShortBody << QStringLiteral("transfer closed with ");
    QTest::newRow("stalled") << NoResponse::Stall
                             << QStringLiteral("no data arrived within the stall time-out");
    QTest::newRow("body trickling past the total limit") << NoResponse::TrickleBody << totalLimit;
    QTest::newRow("header lines trickling past the total limit")
        << NoResponse::TrickleHeaders << totalLimit;
    QTest::newRow("endless body") << NoResponse::EndlessBody << overLimit;
    QTest::newRow("body over the size limit") << NoResponse::OverLimit << overLimit;
}

void TestRequest::failsWhenNoCompleteResponseArrives() {
    QFETCH(NoResponse, kind);
    QFETCH(QString, reason);
    // The stall limit well below the total one: a silent service can only be ended by the stall
    // rule, and a reason naming the total limit means the stall rule let it through.
    platform::requestSettings().stallTimeout = std::chrono::seconds(1);
    platform::requestSettings().totalTimeout = std::chrono::seconds(10);
    // 1 MiB, or 1048576 bytes: roomy enough for the list the follow-up request fetches, and
    // quickly passed by a body that does not end.
    platform::requestSettings().bodyLimit = std::size_t(1) << 20;
    // Far longer than the time-outs, so that only the client can end the wait in time.
    const std::chrono::seconds serviceStall(20);

    // An optional, so that two of the cases can shut the service down before the request is sent.
    // From then on, whether it holds a value also tells the later steps if there is a service to
    // script and question.
    std::optional<LocalService> service;
    service.emplace();
    // Taken while the service is running, since the port is part of the root. After a reset the
    // URL still names that port, now without a listener.
    std::string url = service->root() + kListPath;
    ScriptedResponse scripted;
    scripted.body = LocalService::listDocument(demo::numberedMessages(20));
    switch (kind) {
    case NoResponse::Refused:
        // With the listener gone, connecting to its former port is refused at once, so this row
        // does not wait for a time-out.
        service.reset();
        break;
    case NoResponse::Unresolvable:
        // The service plays no part in this row; without it, the checks at the end that count its
        // requests are skipped.
        service.reset();
        url = "http://quillory-test.invalid" + kListPath;
        break;
    case NoResponse::Closed:
        scripted.kind = ScriptedResponse::Kind::CloseWithoutAnswer;
        break;
    case NoResponse::ResetMidBody:
        scripted.kind = ScriptedResponse::Kind::ResetMidBody;
        break;
    case NoResponse::ShortBody:
        scripted.kind = ScriptedResponse::Kind::ShortBody;
        break;
    case NoResponse::Stall:
        scripted.kind = ScriptedResponse::Kind::Stall;
        scripted.delay = serviceStall;
        break;
    case NoResponse::TrickleBody:
    // Pieces 400 ms apart keep each silence well under the 1 s stall limit, so only the total
    // limit can end these rows. At 3 s about seven pieces have gone out, and a 32-byte body would
    // need 32 × 0.4 s = 12.8 s.
    case NoResponse::TrickleHeaders:
        // Never silent for the stall time; the total limit is shortened so that the row ends soon.
        platform::requestSettings().totalTimeout = std::chrono::seconds(3);
        scripted.kind = kind == NoResponse::TrickleBody ? ScriptedResponse::Kind::TrickleBody
                                                        : ScriptedResponse::Kind::TrickleHeaders;
        scripted.delay = std::chrono::milliseconds(400);
        // 32 bytes take 13 s: without a total limit the body arrives whole and the row fails,
        // instead of waiting for the test's own time-out.
        if (kind == NoResponse::TrickleBody)
            scripted.body = "<hash><error>slow</error></hash>";
        break;
    case NoResponse::EndlessBody:
        // No delay or length is needed: the client itself has to give up once the bytes received
        // pass the 1 MiB limit.
        scripted.kind = ScriptedResponse::Kind::EndlessBody;
        break;
    case NoResponse::OverLimit:
        // The kind is left alone, so this is an ordinary, complete answer of 1048577 bytes. The
        // row fails for its size and for no other reason.
        scripted.body = std::string((std::size_t(1) << 20) + 1, 'x');
        break;
    }
    if (service)
        service->scriptNext("GET", "/direct_messages.xml", scripted);

    // Written out instead of calling attempt(), because the request object is needed after the
    // failure to see what state it was left in.
    XmlHttpRequest request;
    request.open(kGet, QString::fromStdString(url), false, kUser, kPassword);
    try {
        request.send();
        QFAIL("send() returned although no complete response arrived");
    } catch (const Failure &failure) {
        const QString said = QString::fromUtf8(failure.what());
        // A failure's reason is text that may be shown or logged, so it must not contain the
        // password given to open().
        QVERIFY2(!said.contains(kPassword), failure.what());
        QVERIFY2(said.startsWith(reason), failure.what());
    }
    // Holds even where a status line and part of the body had arrived, as in the reset and
    // short-body rows: a failed send() leaves no partial answer that a caller could take for a
    // real one.
    QCOMPARE(request.status(), 0L);
    QVERIFY(request.responseText().isEmpty());
    if (!service)
        return;
    // The failed request reached the service once, so the transport did not quietly try again
    // after the failure.
    QCOMPARE(service->requests().size(), std::size_t(1));

    // Nothing of the failed exchange is left to spoil the next one.
    XmlHttpRequest next;
    // Same URL, but the scripted response was used up by the first request, so the service now
    // answers with its ordinary list. The settings of the row still apply.
    next.open(kGet, QString::fromStdString(url), false, kUser, kPassword);
    next.send();
    QCOMPARE(next.status(), 200L);
    // The closing tag and its newline are the end of the document, so their presence shows that
    // the body was not cut off.
    QVERIFY(next.responseText().endsWith(QStringLiteral("</direct-messages>\n")));
}

void TestRequest::bodyUpToTheLimitIsTaken_data() {
    QTest::addColumn<int>("beyond"); // bytes past the limit
    // The two rows stand on either side of the border. With a limit of 4096, a body of 4096 bytes
    // is taken and one of 4097 is refused, so the limit itself is an allowed size.
    QTest::newRow("exactly the limit") << 0;
    QTest::newRow("one byte more") << 1;
}

void TestRequest::bodyUpToTheLimitIsTaken() {
    QFETCH(int, beyond);
    const std::size_t limit = 4096;
    platform::requestSettings().bodyLimit = limit;
    LocalService service;
    // demo::answer() builds a complete scripted response from a status and a body, so only the
    // length of the body differs between the rows.
    service.scriptNext("GET", "/direct_messages.xml",
                       answer(200, std::string(limit + std::size_t(beyond), 'x')));

    const Outcome outcome = attempt(kGet, service.root() + kListPath);

    if (beyond > 0) {
        QVERIFY2(!outcome.answer, "an answer over the limit was taken");
        // The whole reason is compared here, not just its beginning: the transport's own message
        // has no variable part.
        QCOMPARE(outcome.failure, QStringLiteral("the answer is larger than the limit"));
        return;
    }
    QVERIFY2(outcome.answer, qPrintable(outcome.failure));
    QCOMPARE(outcome.answer->status, 200L);
    // Each "x" is one byte in UTF-8 and one QChar, so the decoded length equals the number of
    // bytes sent.
    QCOMPARE(outcome.answer->text.size(), qsizetype(limit));
}

void TestRequest::onlySynchronousOpenedRequestsAreSent() {
    LocalService service;
    XmlHttpRequest request;
    // The order of these calls matters. First send() without open(), then open() with the
    // asynchronous flag set, then send() again: the refused open() must not have left the object
    // in a state that can be sent.
    QVERIFY_THROWS_EXCEPTION(Failure, request.send());
    QVERIFY_THROWS_EXCEPTION(
        Failure, request.open(kGet, qs(service.root() + kListPath), true, kUser, kPassword));
    QVERIFY_THROWS_EXCEPTION(Failure, request.send());
    // All three refusals happen before anything goes over the network.
    QVERIFY(service.requests().empty());

    // The same object is used again, which shows that the refusals did not spoil it for a proper
    // open() and send().
    request.open(kGet, qs(service.root() + kListPath), false, kUser, kPassword);
    request.send();
    QCOMPARE(request.status(), 200L);
}

void TestRequest::redirectsAreNotFollowed_data() {
    QTest::addColumn<int>("status");

    QTest::newRow("301") << 301;
    QTest::newRow("302") << 302;
}

void TestRequest::redirectsAreNotFollowed() {
    QFETCH(int, status);
    LocalService service;
    ScriptedResponse redirect;
    redirect.status = status;
    redirect.contentType = "text/html";
    redirect.body = "<html><body>Moved</body></html>";
    // The target is on the same service, so a client that followed it would leave a second entry
    // in requests(), where the test looks for exactly one.
    redirect.headers = {{"Location", service.root() + "/direct_messages/sent.xml?count=200"}};
    service.scriptNext("GET", "/direct_messages.xml", redirect);

    const Answer answer = fetch(kGet, service.root() + kListPath);

    QCOMPARE(answer.status, long(status));
    QCOMPARE(answer.text, qs(redirect.body));
    QCOMPARE(service.requests().size(), std::size_t(1));
}

void TestRequest::requestObjectsShareConnections_data() {
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<int>("connections");

    // The test sends six requests, one for the list and five deletions: over a shared connection
    // that makes one connection in all, otherwise one for each request.
    QTest::newRow("shared") << true << 1;
    QTest::newRow("fresh each time") << false << 6;
}

void TestRequest::requestObjectsShareConnections() {
    QFETCH(bool, reuse);
    QFETCH(int, connections);
    platform::requestSettings().reuseConnections = reuse;
    LocalService service;
    // The second argument is the first ID, so the messages are numbered 1 to 5 and the loop below
    // can name each of them.
    service.setReceived(demo::numberedMessages(5, 1));
    // The counters run on across requests and tests, so only the difference between two readings
    // says anything about this test.
    const platform::RequestCounters before = platform::requestCounters();

    QCOMPARE(fetch(kGet, service.root() + kListPath).status, 200L);
    for (int id = 1; id <= 5; ++id) {
        const std::string path = "/direct_messages/destroy/" + std::to_string(id) + ".xml";
        QCOMPARE(fetch(kDelete, service.root() + path).status, 200L);
    }

    const platform::RequestCounters after = platform::requestCounters();
    // Counted on both sides: by the service as connections used, and by the client as connections
    // opened. Agreement rules out a connection the client opened but did not use.
    QCOMPARE(service.connectionsUsed(), std::size_t(connections));
    QCOMPARE(after.requests - before.requests, std::uint64_t(6));
    QCOMPARE(after.connectionsOpened - before.connectionsOpened, std::uint64_t(connections));
    // Each of the five deletions took effect, so sharing a connection did not merge or drop any.
    QVERIFY(service.received().empty());
}

// The service closes the kept connection between two requests, while the program runs its event
// loop: the socket, readable from then on, wakes nothing, since between requests no one watches it.
void TestRequest::idleConnectionClosedByServiceIsReplaced() {
    LocalService::Options options;
    // One second of idling is enough for the service to close. The event loop below runs for two,
    // so the connection is already gone when the next request starts.
    options.keepAliveTimeoutSeconds = 1;
    LocalService service(options);
    QCOMPARE(fetch(kGet, service.root() + kListPath).status, 200L);

    int wakes = 0;
    // The dispatcher emits awake each time it returns from waiting, so the count shows how often
    // something roused an otherwise idle loop.
    const QMetaObject::Connection counting = connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    QEventLoop idle;
    QTimer::singleShot(2000, &idle, &QEventLoop::quit);
    idle.exec();
    // The lambda refers to a local variable, so it is disconnected before the function can return
    // through a failed check.
    disconnect(counting);
    // A few wake-ups are normal, the timer's own among them. A closed socket stays readable, so a
    // notifier left on it would wake the loop over and over and pass the bound by far.
    QVERIFY2(wakes <= 5, qPrintable(QStringLiteral("%1 wake-ups").arg(wakes)));

    // The caller notices nothing of the lost connection: the request succeeds at the first call,
    // and the service sees a second connection but no extra request.
    QCOMPARE(fetch(kGet, service.root() + kListPath).status, 200L);
    QCOMPARE(service.requests().size(), std::size_t(2));
    QCOMPARE(service.connectionsUsed(), std::size_t(2));
}

void TestRequest::requestGoesOutOnceWhenItsConnectionDies_data() {
    QTest::addColumn<Before>("before");

    // The rows differ in what the transport knows about the connection when the deletion goes out:
    // used for a GET, used for a DELETE, or freshly opened. Deletion must go out once in each
    // case.
    QTest::newRow("on a connection kept from a list request") << Before::ListRequest;
    QTest::newRow("on a connection kept from a deletion") << Before::Deletion;
    QTest::newRow("on a new connection") << Before::Nothing;
}

// The service deletes the message, then closes the connection without answering. Sent again, the
// DELETE would meet a message already gone; the request fails as one that got no answer instead.
void TestRequest::requestGoesOutOnceWhenItsConnectionDies() {
    QFETCH(Before, before);
    LocalService service;
    service.setReceived(demo::numberedMessages(2, 1));
    // Counts every connection the transport opens, one it gives up before sending included.
    testing_support::LoopbackServer gate(testing_support::forwardTo(service.port()));
    QVERIFY(gate.isListening());
    // All requests go through the gate and not to the service directly; a request sent to
    // service.root() would be missing from the gate's count.
    const std::string root = gate.root();
    if (before == Before::ListRequest)
        QCOMPARE(fetch(kGet, root + kListPath).status, 200L);
    if (before == Before::Deletion)
        QCOMPARE(fetch(kDelete, root + "/direct_messages/destroy/1.xml").status, 200L);
    ScriptedResponse dropped;
    dropped.kind = ScriptedResponse::Kind::CloseWithoutAnswer;
    // The deletion is carried out before the connection is dropped. Without this the message would
    // survive, and the checks could not show the harm of sending it twice.
    dropped.serviceActs = true;
    service.scriptNext("DELETE", "/direct_messages/destroy/2.xml", dropped);

    QVERIFY_THROWS_EXCEPTION(Failure, fetch(kDelete, root + "/direct_messages/destroy/2.xml"));

    // The comparison adds 1 for each matching request, so the sum is the number of times this
    // deletion reached the service.
    std::size_t sent = 0;
    for (const RecordedRequest &request : service.requests())
        sent += request.target == "/direct_messages/destroy/2.xml";
    QCOMPARE(sent, std::size_t(1));
    // Two messages at the start. After a first deletion of message 1, the dropped request removes
    // the last one and none is left; in the other rows only message 2 goes and one remains.
    QCOMPARE(service.received().size(), std::size_t(before == Before::Deletion ? 0 : 1));
    // The next request opens a connection of its own: by its answer the gate has accepted every
    // connection opened before it.
    const Outcome next = attempt(kGet, root + kListPath);
    QVERIFY2(next.answer, qPrintable(next.failure));
    QCOMPARE(next.answer->status, 200L);
    // One connection for everything up to the dropped deletion, and one for the request after it.
    // In the first two rows this also shows that the deletion really travelled on the kept
    // connection.
    QCOMPARE(gate.accepted(), 2);
}

// A second exchange can start only from the events a waiting one lets through. Release builds
// fail it at once, without a request, and the waiting exchange ends as if alone.
void TestRequest::exchangeStartedWhileAnotherWaitsFails() {
#ifndef NDEBUG
    // QSKIP returns from the function, so in a debug build nothing below runs and the assertion is
    // not reached.
    QSKIP("debug builds stop at the transport's assertion instead");
#endif
    LocalService service;
    ScriptedResponse slow = answer(200, LocalService::listDocument(demo::numberedMessages(3)));
    // Longer than the timer's 100 ms, so the timer fires while the first exchange is still waiting
    // for its answer.
    slow.delay = std::chrono::milliseconds(400);
    service.scriptNext("GET", "/direct_messages.xml", slow);
    std::optional<QString> nested;
    QTimer::singleShot(100, [&] {
        // This runs inside the event loop of the waiting request. The failure has to be caught
        // here, because exceptions must not travel through Qt's event handling.
        try {
            fetch(kGet, service.root() + "/direct_messages/sent.xml?count=200");
            // A nested request that got an answer would be recorded as such, so the check below
            // can tell it from a timer that did not fire, which leaves the optional empty.
            nested = QStringLiteral("answered");
        } catch (const Failure &failure) {
            nested = QString::fromUtf8(failure.what());
        }
    });

    const Answer first = fetch(kGet, service.root() + kListPath);

    QCOMPARE(first.status, 200L);
    QCOMPARE(first.text, qs(slow.body));
    QVERIFY(nested.has_value());
    QCOMPARE(*nested, QStringLiteral("another request is still waiting for its answer"));
    // The service saw the outer request alone; the nested one was turned away before it was sent.
    QCOMPARE(service.requests().size(), std::size_t(1));
    // After the refusal the transport still works, and it does so over the same connection: the
    // refused exchange neither blocked nor replaced it.
    QCOMPARE(fetch(kGet, service.root() + kListPath).status, 200L);
    QCOMPARE(service.connectionsUsed(), std::size_t(1));
}

// The stall time-out counts silence, not the length of the whole exchange.
void TestRequest::slowButSteadyAnswerIsNoStall() {
    // The scripted delay of 400 ms is well below this second, so neither of the two requests may
    // be ended as stalled.
    platform::requestSettings().stallTimeout = std::chrono::seconds(1);
    LocalService service;
    ScriptedResponse slow;
    slow.delay = std::chrono::milliseconds(400);
    slow.body = "<hash><error>slow</error></hash>";
    // Both answers are scripted before the first request, so the second can follow the first
    // directly.
    for (const char *path : {"/direct_messages.xml", "/direct_messages/sent.xml"})
        service.scriptNext("GET", path, slow);

    QCOMPARE(fetch(kGet, service.root() + kListPath).text, qs(slow.body));
    QCOMPARE(fetch(kGet, service.root() + "/direct_messages/sent.xml?count=200").text,
             qs(slow.body));
}

void TestRequest::waitSleepsUntilSomethingArrives_data() {
    QTest::addColumn<bool>("keptConnection");
    // A new connection adds the events of connecting to those of waiting, while a kept one has
    // only the answer to wait for. The same bound has to hold for both.
    QTest::newRow("new connection") << false;
    QTest::newRow("kept connection") << true;
}

// While the service holds its answer the waiting request sleeps on the event loop: the dispatcher
// wakes for what arrives (the connection, the answer, a posted call), not on a slice of its own,
// and a call posted meanwhile runs while the request still waits.
void TestRequest::waitSleepsUntilSomethingArrives() {
    QFETCH(bool, keptConnection);
    LocalService service;
    // Sent before the slow answer is scripted, which would otherwise be spent on this request, and
    // before the counting starts, so its wake-ups are not included.
    if (keptConnection)
        QCOMPARE(fetch(kGet, service.root() + kListPath).status, 200L);
    ScriptedResponse held = answer(200, LocalService::listDocument(demo::numberedMessages(3)));
    held.delay = std::chrono::milliseconds(800);
    service.scriptNext("GET", "/direct_messages.xml", held);

    int wakes = 0;
    const QMetaObject::Connection counting = connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakes; });
    bool answered = false;
    // An optional tells three cases apart: the call did not run, it ran during the wait, or it ran
    // afterwards.
    std::optional<bool> answeredWhenPostedCallRan;
    // At 300 ms the answer is still 500 ms away. The timer only posts the call, so the test covers
    // events queued during the wait as well as timers.
    QTimer::singleShot(300, [&] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { answeredWhenPostedCallRan = answered; },
            Qt::QueuedConnection);
    });

    const Answer reply = fetch(kGet, service.root() + kListPath);
    answered = true;
    disconnect(counting);

    QCOMPARE(reply.status, 200L);
    // No event loop runs between the return of fetch() and this check, so a value here means that
    // the call was handled inside the wait.
    QVERIFY(answeredWhenPostedCallRan.has_value());
    QCOMPARE(*answeredWhenPostedCallRan, false);
    // A wait served on a 15 ms slice woke over 50 times here.
    QVERIFY2(wakes <= 12, qPrintable(QStringLiteral("%1 wake-ups").arg(wakes)));
}

// The request object alone, with no wait installed, takes nothing from the event loop.
void TestRequest::withoutAHookARequestBlocks() {
    // An empty function takes the hook away, and the request then waits without turning the event
    // loop.
    platform::setRequestWaitHook({});
    LocalService service;
    ScriptedResponse held = answer(200, LocalService::listDocument(demo::numberedMessages(1)));
    held.delay = std::chrono::milliseconds(200);
    service.scriptNext("GET", "/direct_messages.xml", held);
    bool timerFired = false;
    // Due at once, so it would fire on the very first pass of an event loop during the 200 ms the
    // answer is held back.
    QTimer::singleShot(0, [&] { timerFired = true; });

    const Answer blocked = fetch(kGet, service.root() + kListPath);
    // Read before anything else can run the event loop, since the check at the end lets the timer
    // fire.
    const bool firedDuringTheWait = timerFired;
    // Installed again before the first check, because a failed QCOMPARE returns immediately and
    // the tests after this one would then run without a hook.
    platform::setRequestWaitHook([] { return std::make_unique<EventLoopWait>(); });

    QCOMPARE(blocked.status, 200L);
    QVERIFY(!firedDuringTheWait);
    // This runs the event loop until the timer has fired. It shows that the timer was merely held
    // up by the request, and it also lets the lambda finish while the local variable it refers to
    // still exists.
    QTRY_VERIFY(timerFired);
}

void TestRequest::https_data() {
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("works");

    // Trust and host name are checked separately: the first row has the right host without trust,
    // the last has trust without the right host, and only both together make the request work.
    QTest::newRow("self-signed, not trusted") << QStringLiteral("loopback") << false << false;
    QTest::newRow("trusted") << QStringLiteral("loopback") << true << true;
    QTest::newRow("trusted, but for another host") << QStringLiteral("otherHost") << true << false;
}

void TestRequest::https() {
    QFETCH(QString, certificate);
    QFETCH(bool, trusted);
    QFETCH(bool, works);
    if (!haveCertificates_)
        QSKIP("openssl could not make the test certificates");
    // The fetched column is a local variable that hides the member function of the same name,
    // hence the explicit this.
    const TestCertificate &made = this->certificate(certificate);
    LocalService::Options options;
    options.certFile = made.certFile().toStdString();
    options.keyFile = made.keyFile().toStdString();
    LocalService service(options);
    QVERIFY(service.isListening());
    QVERIFY(service.root().rfind("https://", 0) == 0);
    // The certificate is self-signed and so is its own issuer; naming it as an extra CA file is
    // enough to make it trusted.
    if (trusted)
        platform::requestSettings().extraCaFile = made.certFile().toStdString();

    if (!works) {
        // The connection has to fail during the TLS handshake. No request is recorded, so the
        // account's credentials were not sent to a server that could not prove who it is.
        QVERIFY_THROWS_EXCEPTION(Failure, fetch(kGet, service.root() + kListPath));
        QVERIFY(service.requests().empty());
        return;
    }
    // Three requests over one connection show that encrypted connections are kept and shared
    // between request objects just like plain ones.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fetch(kGet, service.root() + kListPath).status, 200L);
    QCOMPARE(service.requests().size(), std::size_t(3));
    QCOMPARE(service.connectionsUsed(), std::size_t(1));
}

void TestRequest::tlsSessionsAreResumed_data() {
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<int>("requestsPerConnection");
    QTest::addColumn<int>("connections");
    QTest::addColumn<int>("fullHandshakes");

    // Six requests are sent in each row. With two per connection that makes 6 / 2 = 3 connections,
    // the first with a full handshake and the other two resumed. With reuse off, each of the six
    // connections makes a full handshake, so sessions are not carried over either.
    QTest::newRow("one kept-alive connection") << true << 100 << 1 << 1;
    QTest::newRow("service closes every second request") << true << 2 << 3 << 1;
    QTest::newRow("reuse off") << false << 100 << 6 << 6;
}

// A connection the service closed is replaced by one that resumes the TLS session, so that a long
// bulk deletion pays for one full handshake however often the service ends its connections.
void TestRequest::tlsSessionsAreResumed() {
    QFETCH(bool, reuse);
    QFETCH(int, requestsPerConnection);
    QFETCH(int, connections);
    QFETCH(int, fullHandshakes);
    if (!haveCertificates_)
        QSKIP("openssl could not make the test certificates");
    const TestCertificate &loopback = certificate(QStringLiteral("loopback"));
    platform::requestSettings().reuseConnections = reuse;
    platform::requestSettings().extraCaFile = loopback.certFile().toStdString();
    LocalService::Options options;
    options.certFile = loopback.certFile().toStdString();
    options.keyFile = loopback.keyFile().toStdString();
    // The service ends a connection after this many requests. At 100 it does not get that far
    // within six, so the first row sees no closing.
    options.keepAliveMaxCount = std::size_t(requestsPerConnection);
    LocalService service(options);
    QVERIFY(service.isListening());

    for (int i = 0; i < 6; ++i)
        QCOMPARE(fetch(kGet, service.root() + kListPath).status, 200L);

    QCOMPARE(service.connectionsUsed(), std::size_t(connections));
    QCOMPARE(service.tlsHandshakes().full, std::size_t(fullHandshakes));
    // Whatever was not a full handshake must have been a resumed one: 3 - 1 = 2 in the second row,
    // and none in the other two.
    QCOMPARE(service.tlsHandshakes().resumed, std::size_t(connections - fullHandshakes));
}

void TestRequest::eachRequestGoesOutAsOpened_data() {
    QTest::addColumn<QStringList>("methods");
    QTest::addColumn<QStringList>("users");

    const QString head = QStringLiteral("HEAD");
    const QString other = QStringLiteral("mallory");
    // The rows are ordered so that leftovers would show. A GET follows DELETEs and must not go out
    // as one, a body follows a HEAD and must be read again, and the account changes and then
    // changes back.
    QTest::newRow("a list request after deletions")
        << QStringList{kDelete, kDelete, kGet, kDelete} << QStringList{kUser, kUser, kUser, kUser};
    QTest::newRow("a body after a bodiless answer")
        << QStringList{kGet, head, kGet, head, kDelete}
        << QStringList{kUser, kUser, kUser, kUser, kUser};
    QTest::newRow("another account, then the first again")
        << QStringList{kGet, kDelete, kGet, kDelete} << QStringList{kUser, other, other, kUser};
}

// One kept connection carries requests that differ in method and account: each goes out with its
// own, never with what the one before it left behind.
void TestRequest::eachRequestGoesOutAsOpened() {
    QFETCH(QStringList, methods);
    QFETCH(QStringList, users);
    LocalService service;
    service.setReceived(demo::numberedMessages(5, 1));
    // Moves on only after a deletion that succeeded. In the last row the other account's DELETE
    // for message 1 is refused, so the final DELETE by the first account names message 1 again and
    // finds it.
    int nextId = 1;

    for (qsizetype i = 0; i < methods.size(); ++i) {
        const bool owner = users[i] == kUser;
        const std::string path = methods[i] == kDelete
                                     ? "/direct_messages/destroy/" + std::to_string(nextId) + ".xml"
                                     : kListPath;
        const Answer answer = fetch(methods[i], service.root() + path, users[i],
                                    owner ? kPassword : QStringLiteral("looking-glass"));

        // The service's record, not the client's answer, shows what was really sent: method,
        // target and user are compared with this step's own values.
        const RecordedRequest recorded = service.requests().back();
        QCOMPARE(service.requests().size(), std::size_t(i + 1));
        QCOMPARE(qs(recorded.method), methods[i]);
        QCOMPARE(recorded.target, path);
        QCOMPARE(qs(recorded.user), users[i]);
        // The service answers HEAD as an unknown page.
        QCOMPARE(answer.status, !owner ? 401L : methods[i] == QStringLiteral("HEAD") ? 404L : 200L);
        // A refused request has a body of no interest here, and it must not advance nextId either.
        if (!owner)
            continue;
        // The increment sits inside the QVERIFY argument, which is evaluated once, so the ID is
        // checked and advanced together. A GET must deliver the full list, and a HEAD must leave
        // the text empty although its status is 404.
        if (methods[i] == kDelete)
            QVERIFY(answer.text.contains(QStringLiteral("<id>%1</id>").arg(nextId++)));
        else if (methods[i] == kGet)
            QVERIFY(answer.text.endsWith(QStringLiteral("</direct-messages>\n")));
        else
            QVERIFY(answer.text.isEmpty());
    }
    // The account changed along the way, yet the connection did not, so the per-request values
    // above were set on a connection already in use.
    QCOMPARE(service.connectionsUsed(), std::size_t(1));
}

void TestRequest::changedSettingsHoldFromTheNextRequest_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("reason");

    QTest::newRow("trust withdrawn") << Change::TrustWithdrawn << QString();
    QTest::newRow("body limit lowered")
        << Change::BodyLimitLowered << QStringLiteral("the answer is larger than the limit");
    QTest::newRow("total limit shortened")
        << Change::TotalLimitShortened << QStringLiteral("Operation timed out after ");
}

// A request that worked, then the same request under a stricter setting, then under the first
// one again: the stricter one fails, though the connection and the transport are the same. A
// request the stricter setting allows comes between, so that the handle is set up with it and
// must be set back.
void TestRequest::changedSettingsHoldFromTheNextRequest() {
    QFETCH(Change, change);
    QFETCH(QString, reason);
    if (!haveCertificates_)
        QSKIP("openssl could not make the test certificates");
    const TestCertificate &loopback = certificate(QStringLiteral("loopback"));
    // A reference to the live settings: what is assigned through it below applies to the requests
    // that follow.
    platform::RequestSettings &settings = platform::requestSettings();
    settings.extraCaFile = loopback.certFile().toStdString();
    LocalService::Options options;
    options.certFile = loopback.certFile().toStdString();
    options.keyFile = loopback.keyFile().toStdString();
    LocalService service(options);
    QVERIFY(service.isListening());
    service.setReceived(demo::numberedMessages(20));
    const std::string url = service.root() + kListPath;
    // A copy, taken after the CA file was set, so that restoring it later brings back the trust
    // along with the limits.
    const platform::RequestSettings loose = settings;

    QCOMPARE(fetch(kGet, url).status, 200L);
    ScriptedResponse slow = answer(200, LocalService::listDocument(service.received()));
    slow.delay = std::chrono::milliseconds(1500);
    switch (change) {
    case Change::TrustWithdrawn:
        // The connection opened under the old trust is still there. The next request must not use
        // it, or it would succeed without a certificate check under the new settings.
        settings.extraCaFile.clear();
        break;
    case Change::BodyLimitLowered:
        // The list of twenty messages is longer than 1000 bytes, so the answer that was accepted a
        // moment ago is now too large.
        settings.bodyLimit = 1000;
        break;
    case Change::TotalLimitShortened:
        // The answer is held for 1500 ms, three times the new limit, but well within the stall and
        // total limits used before.
        settings.totalTimeout = std::chrono::milliseconds(500);
        service.scriptNext("GET", "/direct_messages.xml", slow);
        break;
    }
    try {
        fetch(kGet, url);
        QFAIL("the request worked under the stricter setting");
    } catch (const Failure &failure) {
        QVERIFY2(QString::fromUtf8(failure.what()).startsWith(reason), failure.what());
    }

    // Without the certificate no request to this service can succeed, so there is nothing to send
    // in between for that case.
    const bool allowsSome = change != Change::TrustWithdrawn;
    if (allowsSome) {
        // Eighteen bytes and no delay: within the 1000 bytes of one case and the 500 ms of the
        // other. The slow answer was used up by the request that failed.
        service.scriptNext("GET", "/direct_messages.xml", answer(200, "<direct-messages/>"));
        const Outcome allowed = attempt(kGet, url);
        QVERIFY2(allowed.answer, qPrintable(allowed.failure));
        QCOMPARE(allowed.answer->status, 200L);
    }

    settings = loose;
    // Scripted a second time, so that the final request meets the very answer that was too slow
    // before. A time-out left over from the stricter setting would fail it.
    if (change == Change::TotalLimitShortened)
        service.scriptNext("GET", "/direct_messages.xml", slow);
    const Outcome back = attempt(kGet, url);
    QVERIFY2(back.answer, qPrintable(back.failure));
    QCOMPARE(back.answer->status, 200L);
    // Four where a request was allowed in between: the first, the failed one, the allowed one and
    // the last. With trust withdrawn the failed request did not reach the service, which leaves
    // two.
    QCOMPARE(service.requests().size(), std::size_t(allowsSome ? 4 : 2));
}

// Creates a QCoreApplication without any GUI, which is enough for the event loop and timers used
// here. The class is declared in a source file, so its moc output has to be included below.
QTEST_GUILESS_MAIN(TestRequest)
#include "test_request.moc"
