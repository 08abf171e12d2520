// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"
#include "platform/widgets/FixedWindow.h"
#include "service/Module1.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/HostileDocuments.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/WindowDriver.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

using namespace expected_texts;
using namespace window_driver;
using demo::answer;
using demo::LocalService;
using demo::ScriptedResponse;
using demo::StoredMessage;
using testing_support::LoopbackServer;
using testing_support::MessageBoxRecorder;
using testing_support::TestCertificate;

namespace {

const QString kListed = retrieved(4);
const std::string kListTarget = "/direct_messages.xml?count=200";
const QString kUnresolvableRoot = QStringLiteral("http://quillory-faults.invalid");

// Rows 0, 1 and 3 are checked; the fault meets the second checked one (-22). Row 2 stays
// unchecked, and a redirect points at it.
std::vector<StoredMessage> mailbox(const std::string &secondText = "two") {
    return {dm(11, "one"), dm(-22, secondText), dm(33, "three"), dm(44, "four")};
}
const std::vector<int> kCheckedRows{0, 1, 3};
constexpr std::int32_t kFaultyId = -22;

std::string listBody() {
    return LocalService::listDocument(mailbox());
}

// Some 64 MiB of elements after the messages, each text well under the parser's limit for one.
const std::string &hugeListBody() {
    static const std::string body = [] {
        std::string text = listBody();
        const std::string padding = "<padding>" + std::string(1 << 20, 'x') + "</padding>\n";
        std::string pads;
        for (int i = 0; i < 64; ++i)
            pads += padding;
        text.insert(text.rfind("</direct-messages>"), pads);
        return text;
    }();
    return body;
}

const std::string kHtmlPage = "<html><head><title>Over capacity</title></head><body><p>Something "
                              "is technically wrong.</p></body></html>";

enum class Route {
    Service,          // the local service, answering the faulty request as scripted
    UnresolvableHost, // a root under .invalid
    RefusedPort,      // a port where nothing listens
};

enum class Side { ListRequest, Deletion };

// Whichever deletion meets a fault is reported as not deleted.
struct Fault {
    Route route = Route::Service;
    ScriptedResponse answer;
    bool hugeBody = false; // answer with hugeListBody()
    // What a sign-in whose list request meets the fault shows: its boxes, then the rows on screen
    // or, with none, the login window as it was.
    QStringList listMessages;
    std::optional<QStringList> listedRows;
    // Met only by a deletion.
    bool deletionOnly = false;
    // The list's answer is followed by these bytes on its idle connection, before Delete is
    // pressed.
    std::string strayAfterList;
    // The service answers each deletion it makes with a bodiless 204.
    bool bodilessDeletions = false;
    // Met only by a deletion: the deletion before it is made and answered, and these bytes follow
    // on its connection `strayDelay` later, once the faulty DELETE has gone out there.
    std::string strayAfterPrevious;
    std::chrono::milliseconds strayDelay{0};
};

ScriptedResponse broken(ScriptedResponse::Kind kind) {
    ScriptedResponse response = answer(200, listBody());
    response.kind = kind;
    // The service holds a stalled answer far longer than the request's shortened time-out.
    response.delay = std::chrono::seconds(60);
    return response;
}

// Never silent for as long as the stall time-out, never done within the total time limit.
ScriptedResponse trickle(ScriptedResponse::Kind kind) {
    ScriptedResponse response = answer(200, listBody());
    response.kind = kind;
    response.delay = std::chrono::milliseconds(400);
    return response;
}

// The list with 120,000 attributes on its root element: that one start tag would cost the
// parser more memory than it may take for an answer of its size.
std::string attributeFloodBody() {
    return hostile_documents::attributeRoot(listBody(), 120000);
}

// A second message whose text holds addresses with queries: 300 '=' after the document type.
std::string linkedText() {
    std::string text = "two";
    for (int i = 0; i < 150; ++i)
        text += " https://example.com/?dm=" + std::to_string(i) + "&from=alice";
    return text;
}

ScriptedResponse redirect(int status) {
    ScriptedResponse response = answer(status, "<html><body>Moved</body></html>", "text/html");
    response.headers = {{"Location", "@root@" + destroyTarget(33)}};
    return response;
}

// A Location of "@root@..." names the service itself.
ScriptedResponse aimedAt(ScriptedResponse response, const LocalService &service) {
    for (auto &header : response.headers) {
        const auto at = header.second.find("@root@");
        if (at != std::string::npos)
            header.second.replace(at, 6, service.root());
    }
    return response;
}

const QStringList kRows{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                        QStringLiteral("four")};

std::vector<std::pair<std::string, Fault>> faults() {
    std::vector<std::pair<std::string, Fault>> rows;
    const auto fails = [](ScriptedResponse response) {
        Fault fault;
        fault.answer = std::move(response);
        fault.listMessages = QStringList(kRetrievalFailed);
        return fault;
    };
    const auto rejected = [](ScriptedResponse response, QStringList messages) {
        Fault fault;
        fault.answer = std::move(response);
        fault.listMessages = std::move(messages);
        return fault;
    };
    // As the answer to a deletion, a list names another message first: that deletion fails.
    const auto listed = [](ScriptedResponse response, QStringList shown) {
        Fault fault;
        fault.answer = std::move(response);
        fault.listMessages = QStringList(kListed);
        fault.listedRows = std::move(shown);
        return fault;
    };
    const auto deletionOnly = [](ScriptedResponse response) {
        Fault fault;
        fault.answer = std::move(response);
        fault.deletionOnly = true;
        return fault;
    };

    Fault unresolvable = fails({});
    unresolvable.route = Route::UnresolvableHost;
    rows.emplace_back("unresolvable host name", unresolvable);
    Fault refused = fails({});
    refused.route = Route::RefusedPort;
    rows.emplace_back("refused port", refused);
    rows.emplace_back("closed before any answer",
                      fails(broken(ScriptedResponse::Kind::CloseWithoutAnswer)));
    rows.emplace_back("reset in the middle of the body",
                      fails(broken(ScriptedResponse::Kind::ResetMidBody)));
    rows.emplace_back("body shorter than its Content-Length",
                      fails(broken(ScriptedResponse::Kind::ShortBody)));
    rows.emplace_back("stall longer than the time-out",
                      fails(broken(ScriptedResponse::Kind::Stall)));
    rows.emplace_back("body trickling past the total time limit",
                      fails(trickle(ScriptedResponse::Kind::TrickleBody)));
    rows.emplace_back("header lines trickling past the total time limit",
                      fails(trickle(ScriptedResponse::Kind::TrickleHeaders)));
    ScriptedResponse endless = answer(200, {});
    endless.kind = ScriptedResponse::Kind::EndlessBody;
    rows.emplace_back("endless body", fails(endless));
    rows.emplace_back("301 with a Location", fails(redirect(301)));
    rows.emplace_back("302 with a Location", fails(redirect(302)));

    struct Refusal {
        const char *xml;
        const char *html;
        const char *empty;
        int status;
        const char *error;
        QString message;
    };
    const Refusal refusals[] = {
        {"401 with an XML error document", "401 with an HTML page", "401 with an empty body", 401,
         "Could not authenticate you.", kAuthenticationFailed},
        {"403 with an XML error document", "403 with an HTML page", "403 with an empty body", 403,
         "This account is suspended.", errorOccured(QStringLiteral("This account is suspended."))},
        {"404 with an XML error document", "404 with an HTML page", "404 with an empty body", 404,
         "Not found", errorOccured(QStringLiteral("Not found"))},
        {"429 with an XML error document", "429 with an HTML page", "429 with an empty body", 429,
         "Rate limit exceeded.", errorOccured(QStringLiteral("Rate limit exceeded."))},
        {"500 with an XML error document", "500 with an HTML page", "500 with an empty body", 500,
         "Internal server error", errorOccured(QStringLiteral("Internal server error"))},
        {"503 with an XML error document", "503 with an HTML page", "503 with an empty body", 503,
         "Over capacity", errorOccured(QStringLiteral("Over capacity"))},
    };
    for (const Refusal &refusal : refusals) {
        rows.emplace_back(refusal.xml,
                          rejected(answer(refusal.status,
                                          LocalService::errorDocument(kListTarget, refusal.error)),
                                   QStringList(refusal.message)));
        rows.emplace_back(refusal.html, fails(answer(refusal.status, kHtmlPage, "text/html")));
        rows.emplace_back(refusal.empty, fails(answer(refusal.status, "")));
    }

    rows.emplace_back(
        "200 carrying an error document",
        rejected(
            answer(200, LocalService::errorDocument(kListTarget,
                                                    "This method requires authentication.")),
            QStringList(errorOccured(QStringLiteral("This method requires authentication.")))));
    rows.emplace_back("200 naming another message",
                      deletionOnly(answer(200, LocalService::messageDocument(dm(33, "three")))));
    Fault stray = deletionOnly(answer(500, LocalService::errorDocument("/", "Internal error")));
    stray.strayAfterList = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    rows.emplace_back("stray answer on the idle connection", stray);
    // A bodiless answer counts only where it cannot be another request's. The stray must be seen
    // before the first deletion, which then goes out on a new connection: taken on the kept one,
    // the stray would stand in for that deletion's answer, and each answer after it would shift.
    Fault bodiless = deletionOnly(answer(500, LocalService::errorDocument("/", "Internal error")));
    bodiless.strayAfterList = "HTTP/1.1 204 No Content\r\n\r\n";
    bodiless.bodilessDeletions = true;
    rows.emplace_back("stray 204 on the idle connection, deletions answered by 204", bodiless);
    // The refused DELETE's connection holds a stray answer to the one before it: the stray may
    // not pass for the refused one's answer, nor the refusal for the next one's.
    const std::pair<const char *, std::string> lateStrays[] = {
        {"204", "HTTP/1.1 204 No Content\r\n\r\n"},
        {"empty 200", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        {"200 OK text",
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\n200 OK"},
    };
    for (const auto &[kind, bytes] : lateStrays) {
        for (const int delayMs : {20, 300}) {
            Fault late =
                deletionOnly(answer(500, LocalService::errorDocument("/", "Internal error")));
            late.strayAfterPrevious = bytes;
            late.strayDelay = std::chrono::milliseconds(delayMs);
            rows.emplace_back(std::string("refused, after a stray ") + kind + " " +
                                  std::to_string(delayMs) + " ms late",
                              late);
        }
    }

    const std::string hugeText(5 << 20, 'e');
    rows.emplace_back(
        "401 with a 5 MB error text",
        rejected(answer(401, LocalService::errorDocument(kListTarget, hugeText)),
                 QStringList(errorOccured(QString(1000, QLatin1Char('e')) + QChar(0x2026)))));
    Fault flood;
    flood.answer = answer(200, attributeFloodBody());
    flood.listMessages = QStringList(retrieved(0));
    flood.listedRows = QStringList();
    rows.emplace_back("list with 120,000 attributes on its root", flood);
    rows.emplace_back(
        "list after a document type whose comment holds 300 '='",
        listed(answer(200, hostile_documents::commentedDoctype(listBody(), std::string(300, '='))),
               kRows));
    rows.emplace_back("list with addresses after a document type whose comment holds an apostrophe",
                      listed(answer(200, hostile_documents::commentedDoctype(
                                             LocalService::listDocument(mailbox(linkedText())),
                                             " the service's own notes ")),
                             {QStringLiteral("one"), QString::fromStdString(linkedText()),
                              QStringLiteral("three"), QStringLiteral("four")}));
    rows.emplace_back(
        "404 with an errors document",
        fails(answer(404, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<errors>\n  <error "
                          "code=\"34\">Sorry, that page does not exist</error>\n</errors>\n")));
    rows.emplace_back(
        "hash document without error",
        rejected(answer(200, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hash>\n  <request>" +
                                 kListTarget + "</request>\n</hash>\n"),
                 QStringList({kCheckFailed, errorOccured(QString())})));
    Fault huge = fails(answer(200, {}));
    huge.hugeBody = true;
    rows.emplace_back("64 MB body, over the size limit", huge);
    rows.emplace_back("invalid UTF-8 bytes",
                      listed(answer(200, LocalService::listDocument(mailbox("caf\xE9 \xFF ok"))),
                             {QStringLiteral("one"), QStringLiteral(u"caf\uFFFD \uFFFD ok"),
                              QStringLiteral("three"), QStringLiteral("four")}));
    rows.emplace_back("byte-order mark", listed(answer(200, "\xEF\xBB\xBF" + listBody()), kRows));
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Side)

class TestFaults : public QObject, private ProgramFixture {
    Q_OBJECT

    std::optional<platform::RequestSettingsScope> settings;
    std::unique_ptr<LoopbackServer> gate;

    // The local service holding mailbox() as the received messages.
    void serveMailbox(const LocalService::Options &options = {}) {
        startService(options);
        QVERIFY(service->isListening());
        service->setReceived(mailbox());
    }

    platform::ListBox &list() {
        return *control<platform::ListBox>(program->form2().get(), "DM_List");
    }

    // Signed in, row 0 checked, its deletion answered `delay` late, the confirmation to be
    // answered Yes.
    Form2 &signInBeforeASlowDeletion(std::chrono::milliseconds delay) {
        serveMailbox();
        startProgram();
        ScriptedResponse slow = answer(200, LocalService::messageDocument(dm(11, "one")));
        slow.delay = delay;
        service->scriptNext("DELETE", destroyTarget(11), slow);
        signIn(*program);
        list().setSelected(0, true);
        boxes->clear();
        boxes->answerNext(platform::vbYes);
        return program->form2().get();
    }

    std::vector<std::string> deletesReceived() const {
        std::vector<std::string> out;
        for (const auto &request : service->requests()) {
            if (request.method == "DELETE")
                out.push_back(request.target);
            if (request.user != "alice" || request.password != "wonderland")
                out.push_back("without the credentials: " + request.target);
        }
        return out;
    }

    std::vector<std::int64_t> idsLeft() const {
        std::vector<std::int64_t> ids;
        for (const StoredMessage &message : service->received())
            ids.push_back(message.id);
        return ids;
    }

    void listRequestMeets(const Fault &fault);
    void deletionMeets(const Fault &fault);

private Q_SLOTS:
    void init() {
        startBoxes();
        settings.emplace();
        platform::requestSettings().stallTimeout = std::chrono::seconds(2);
        platform::requestSettings().totalTimeout = std::chrono::seconds(3);
    }

    void cleanup() {
        program.reset();
        gate.reset();
        stop();
        settings.reset();
    }

    void faultMatrix_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Side>("side");
        for (const auto &[name, fault] : faults()) {
            if (!fault.deletionOnly)
                QTest::addRow("list request: %s", name.c_str()) << fault << Side::ListRequest;
            QTest::addRow("deletion: %s", name.c_str()) << fault << Side::Deletion;
        }
    }

    void faultMatrix() {
        QFETCH(Fault, fault);
        QFETCH(Side, side);
        if (fault.hugeBody)
            fault.answer.body = hugeListBody();
        if (side == Side::ListRequest)
            listRequestMeets(fault);
        else
            deletionMeets(fault);
    }

    // The service drops an idle kept-alive connection while the user looks at the list: the
    // deletion that follows must go out on a new connection, not fail on the dead one.
    void connectionClosedWhileTheListIsShown() {
        LocalService::Options options;
        options.keepAliveTimeoutSeconds = 1;
        serveMailbox(options);
        startProgram();
        signIn(*program);
        QCOMPARE(list().count(), 4);
        list().setSelected(0, true);
        list().setSelected(1, true);
        QTest::qWait(2500);
        boxes->clear();
        boxes->answerNext(platform::vbYes);

        click(program->form2().get(), "Command4");

        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        QCOMPARE(deletesReceived(),
                 std::vector<std::string>({destroyTarget(11), destroyTarget(-22)}));
        QCOMPARE(service->connectionsUsed(), std::size_t(2));
        QCOMPARE(idsLeft(), std::vector<std::int64_t>({33, 44}));
    }

    // The service makes each deletion and then drops the connection without an answer. Each row
    // is reported as not deleted, as a request without an answer is, and no DELETE is sent twice
    // (a second one would meet a message already gone).
    void serviceDropsTheConnectionAfterEachDeletion() {
        serveMailbox();
        startProgram();
        ScriptedResponse dropped;
        dropped.kind = ScriptedResponse::Kind::CloseWithoutAnswer;
        dropped.serviceActs = true;
        for (const std::int64_t id : {11, -22, 44})
            service->scriptNext("DELETE", destroyTarget(id), dropped);
        signIn(*program);
        for (const int row : kCheckedRows)
            list().setSelected(row, true);
        boxes->clear();
        boxes->answerNext(platform::vbYes);

        click(program->form2().get(), "Command4");

        QCOMPARE(boxes->texts(),
                 QStringList({kConfirmation, deletionFailed(11), deletionFailed(-22),
                              deletionFailed(44), notDeleted(3, 3)}));
        QCOMPARE(deletesReceived(), std::vector<std::string>({destroyTarget(11), destroyTarget(-22),
                                                              destroyTarget(44)}));
        QCOMPARE(idsLeft(), std::vector<std::int64_t>({33}));
    }

    // A service that answers every deletion with the message's document: the sign-in and the whole
    // run share one connection and one TLS handshake.
    void wellBehavedRunKeepsOneConnection() {
        const TestCertificate certificate(QStringLiteral("/CN=127.0.0.1"),
                                          QStringLiteral("IP:127.0.0.1"));
        if (!certificate.isValid())
            QSKIP("openssl could not make the test certificate");
        platform::requestSettings().extraCaFile = certificate.certFile().toStdString();
        LocalService::Options options;
        options.certFile = certificate.certFile().toStdString();
        options.keyFile = certificate.keyFile().toStdString();
        serveMailbox(options);
        startProgram();
        signIn(*program);
        for (int row = 0; row < list().count(); ++row)
            list().setSelected(row, true);
        boxes->clear();
        boxes->answerNext(platform::vbYes);

        click(program->form2().get(), "Command4");

        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        QCOMPARE(deletesReceived().size(), std::size_t(4));
        QVERIFY(idsLeft().empty());
        QCOMPARE(service->requests().size(), std::size_t(5));
        QCOMPARE(service->connectionsUsed(), std::size_t(1));
        QCOMPARE(service->tlsHandshakes().full, std::size_t(1));
        QCOMPARE(service->tlsHandshakes().resumed, std::size_t(0));
    }

    // A slow deletion: the list window repaints and shows a wait cursor meanwhile, but a click on
    // Select All and its close box, both mid-run, change nothing.
    void aliveButDeafWhileARequestWaits() {
        Form2 &form2 = signInBeforeASlowDeletion(std::chrono::milliseconds(900));

        int paints = 0;
        bool waitCursor = false;
        QStringList checkedMidRun;
        bool shownMidRun = false;
        struct PaintCounter : QObject {
            int *count;
            explicit PaintCounter(int *counter) : count(counter) {}
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::Paint)
                    ++*count;
                return false;
            }
        } counter(&paints);
        QTimer::singleShot(300, &form2, [&] {
            form2.installEventFilter(&counter);
            form2.update();
            QTest::mouseClick(control<QPushButton>(form2, "Command1"), Qt::LeftButton);
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::sendEvent(form2.windowHandle(), &close);
            const QCursor *cursor = QGuiApplication::overrideCursor();
            waitCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            QTimer::singleShot(200, &form2, [&] {
                for (int i = 0; i < list().count(); ++i) {
                    if (list().Selected(i))
                        checkedMidRun << list().item(i)->text();
                }
                shownMidRun = form2.isVisible();
            });
        });

        click(form2, "Command4");

        QVERIFY(paints > 0);
        QVERIFY(waitCursor);
        QCOMPARE(checkedMidRun, QStringList(QStringLiteral("one")));
        QVERIFY(shownMidRun);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        QCOMPARE(deletesReceived(), std::vector<std::string>({destroyTarget(11)}));
        QVERIFY(!program->form2().isLoaded());
        QVERIFY(program->form1().isVisible());
    }

    void keysChangeNothingWhileARequestWaits_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("Space on the list") << QStringLiteral("DM_List") << int(Qt::Key_Space);
        QTest::newRow("Down on the list") << QStringLiteral("DM_List") << int(Qt::Key_Down);
        QTest::newRow("End on the list") << QStringLiteral("DM_List") << int(Qt::Key_End);
        QTest::newRow("a row's first letter on the list")
            << QStringLiteral("DM_List") << int(Qt::Key_T);
        QTest::newRow("Tab on the list") << QStringLiteral("DM_List") << int(Qt::Key_Tab);
        QTest::newRow("Space on Select All") << QStringLiteral("Command1") << int(Qt::Key_Space);
        QTest::newRow("Enter on Delete Selected DMs")
            << QStringLiteral("Command4") << int(Qt::Key_Return);
    }

    // A key pressed in the list window while a deletion waits for its answer changes nothing
    // there: no check mark, no current or selected row, no focus, and it starts no command.
    void keysChangeNothingWhileARequestWaits() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        Form2 &form2 = signInBeforeASlowDeletion(std::chrono::milliseconds(500));

        const auto seen = [&] {
            QStringList state;
            for (int i = 0; i < list().count(); ++i)
                state << QStringLiteral("row %1: %2%3")
                             .arg(i)
                             .arg(list().Selected(i) ? QStringLiteral("checked") : QString())
                             .arg(list().item(i)->isSelected() ? QStringLiteral(", selected")
                                                               : QString());
            state << QStringLiteral("current row %1").arg(list().currentRow());
            state << QStringLiteral("focus on ") +
                         (form2.focusWidget() ? form2.focusWidget()->objectName() : QString());
            return state;
        };
        // The wait cursor shows from the request's first wait on, its filter in place. The focus
        // goes where the row says, and the key goes to the window, as the desktop sends it.
        std::optional<QStringList> before;
        std::optional<QStringList> after;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, &form2, [&] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            if (cursor == nullptr || cursor->shape() != Qt::WaitCursor)
                return;
            watch.stop();
            form2.findChild<QWidget *>(focus)->setFocus();
            before = seen();
            QTest::keyClick(form2.windowHandle(), Qt::Key(key));
            after = seen();
        });
        watch.start();

        click(form2, "Command4");

        QVERIFY(before.has_value());
        QCOMPARE(*after, *before);
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        QCOMPARE(deletesReceived(), std::vector<std::string>({destroyTarget(11)}));
    }
};

void TestFaults::listRequestMeets(const Fault &fault) {
    serveMailbox();
    QString serviceRoot = root(*service);
    switch (fault.route) {
    case Route::Service: {
        service->scriptNext("GET", "/direct_messages.xml", aimedAt(fault.answer, *service));
        break;
    }
    case Route::UnresolvableHost:
        serviceRoot = kUnresolvableRoot;
        break;
    case Route::RefusedPort:
        gate = std::make_unique<LoopbackServer>(testing_support::forwardTo(service->port()));
        gate->closeAfter(0);
        serviceRoot = QString::fromStdString(gate->root());
        break;
    }
    startProgram(serviceRoot);

    signIn(*program);

    QCOMPARE(boxes->texts(), fault.listMessages);
    for (const auto &box : boxes->boxes())
        QCOMPARE(box.style,
                 box.text.endsWith(QStringLiteral(" DMs has been retrieved.")) ? 64 : 16);
    const auto requests = service->requests();
    if (fault.route == Route::Service) {
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests[0].method, std::string("GET"));
        QCOMPARE(requests[0].target, kListTarget);
    } else {
        QVERIFY(requests.empty());
    }
    if (gate)
        QCOMPARE(gate->accepted(), 0);

    Form1 &form1 = program->form1();
    QCOMPARE(caption(form1, "login_to_twitter"), QStringLiteral("Authenticate"));
    if (fault.listedRows) {
        QVERIFY(!form1.isVisible());
        QVERIFY(control<QLineEdit>(form1, "username")->text().isEmpty());
        QVERIFY(control<QLineEdit>(form1, "password")->text().isEmpty());
        QVERIFY(program->form2().isLoaded());
        QVERIFY(program->form2().get().isVisible());
        QStringList shown;
        for (int i = 0; i < list().count(); ++i)
            shown << list().item(i)->text();
        QCOMPARE(shown, *fault.listedRows);
        QCOMPARE(program->module1().DM_Count, std::int16_t(fault.listedRows->size()));
    } else {
        QVERIFY(form1.isVisible());
        QVERIFY(!program->form2().isLoaded());
        QCOMPARE(control<QLineEdit>(form1, "username")->text(), QStringLiteral("alice"));
        QCOMPARE(control<QLineEdit>(form1, "password")->text(), QStringLiteral("wonderland"));
        QVERIFY(!form1.loginState().blnAuthenticated);
    }
}

void TestFaults::deletionMeets(const Fault &fault) {
    std::vector<std::int32_t> failing;
    std::vector<std::string> expectedDeletes;
    QString programRoot;
    switch (fault.route) {
    case Route::Service: {
        serveMailbox();
        programRoot = root(*service);
        service->scriptNext("DELETE", destroyTarget(kFaultyId), aimedAt(fault.answer, *service));
        if (!fault.strayAfterPrevious.empty()) {
            ScriptedResponse deletedThenStray;
            deletedThenStray.kind = ScriptedResponse::Kind::AnswerThenStray;
            deletedThenStray.serviceActs = true;
            deletedThenStray.delay = fault.strayDelay;
            deletedThenStray.stray = fault.strayAfterPrevious;
            service->scriptNext("DELETE", destroyTarget(11), deletedThenStray);
        }
        if (!fault.strayAfterList.empty()) {
            ScriptedResponse listThenStray = answer(200, listBody());
            listThenStray.kind = ScriptedResponse::Kind::AnswerThenStray;
            listThenStray.delay = std::chrono::milliseconds(50);
            listThenStray.stray = fault.strayAfterList;
            service->scriptNext("GET", "/direct_messages.xml", listThenStray);
        }
        if (fault.bodilessDeletions) {
            ScriptedResponse noContent;
            noContent.serviceActs = true;
            noContent.noContent = true;
            for (const std::int64_t id : {11, 44})
                service->scriptNext("DELETE", destroyTarget(id), noContent);
        }
        failing.push_back(kFaultyId);
        expectedDeletes = {destroyTarget(11), destroyTarget(kFaultyId), destroyTarget(44)};
        break;
    }
    case Route::RefusedPort: {
        // Only the second deletion may find the port shut: the sign-in and the first deletion
        // share the gate's one connection, which the service ends after its second request; the
        // port is open again once the failure has been reported, before the third deletion.
        LocalService::Options options;
        options.keepAliveMaxCount = 2;
        serveMailbox(options);
        gate = std::make_unique<LoopbackServer>(testing_support::forwardTo(service->port()));
        gate->closeAfter(1);
        programRoot = QString::fromStdString(gate->root());
        boxes->onShown([this](const MessageBoxRecorder::Box &box) {
            if (box.text == deletionFailed(kFaultyId))
                QVERIFY(gate->open());
        });
        failing.push_back(kFaultyId);
        expectedDeletes = {destroyTarget(11), destroyTarget(44)};
        break;
    }
    case Route::UnresolvableHost:
        // A name that resolved for the list cannot fail for one deletion alone: the root is the
        // program's for its whole life, and the name would be cached. So this program's root never
        // resolves, its list is read by its own reader as a sign-in would, and every deletion
        // fails in turn.
        serveMailbox();
        programRoot = kUnresolvableRoot;
        failing = {11, kFaultyId, 44};
        break;
    }
    startProgram(programRoot);
    // Entry 200 of the table is cleared by neither the sign-in nor a deletion: a marker in it
    // shows that.
    program->module1().DM_IDs[200] = 4242;
    if (fault.route == Route::UnresolvableHost) {
        program->form1().ReadXMLFile(QString::fromStdString(listBody()));
        program->form1().hide();
        platform::showCentred(program->form2().get());
    } else {
        signIn(*program);
    }
    QVERIFY(program->form2().isLoaded());
    QCOMPARE(list().count(), 4);
    for (const int row : kCheckedRows)
        list().setSelected(row, true);
    if (!fault.strayAfterList.empty())
        QTest::qWait(300); // the user reads the list; the stray answer lands meanwhile
    service->clearRequests();
    boxes->clear();
    boxes->answerNext(platform::vbYes);

    click(program->form2().get(), "Command4");

    QStringList expectedBoxes(kConfirmation);
    for (const std::int32_t id : failing)
        expectedBoxes << deletionFailed(id);
    expectedBoxes << notDeleted(int(failing.size()), 3);
    QCOMPARE(boxes->texts(), expectedBoxes);
    for (std::size_t i = 1; i < boxes->boxes().size(); ++i)
        QCOMPARE(boxes->boxes()[i].style, boxes->boxes()[i].text == kCompletion ? 64 : 16);
    if (fault.strayAfterPrevious.empty()) {
        QCOMPARE(deletesReceived(), expectedDeletes);
    } else {
        // The refused DELETE waits behind the stray on its old connection, and may reach the
        // service after the next one, sent on a new connection.
        QTRY_COMPARE(deletesReceived().size(), expectedDeletes.size());
        std::vector<std::string> received = deletesReceived();
        std::sort(received.begin(), received.end());
        std::sort(expectedDeletes.begin(), expectedDeletes.end());
        QCOMPARE(received, expectedDeletes);
    }
    QCOMPARE(idsLeft(), fault.route == Route::UnresolvableHost
                            ? std::vector<std::int64_t>({11, -22, 33, 44})
                            : std::vector<std::int64_t>({-22, 33}));

    QVERIFY(!program->form2().isLoaded());
    Form1 &form1 = program->form1();
    QVERIFY(form1.isVisible());
    QVERIFY(control<QLineEdit>(form1, "username")->text().isEmpty());
    QVERIFY(control<QLineEdit>(form1, "password")->text().isEmpty());
    for (int i = 0; i <= 199; ++i)
        QCOMPARE(program->module1().DM_IDs[std::size_t(i)], 0);
    QCOMPARE(program->module1().DM_IDs[200], 4242);
}

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
