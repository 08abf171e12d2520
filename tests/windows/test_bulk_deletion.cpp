// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListBox.h"
#include "service/Module1.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QTest>

#include <memory>
#include <set>

using namespace expected_texts;
using namespace window_driver;
using demo::LocalService;
using demo::ScriptedResponse;
using testing_support::MessageBoxRecorder;

// Lets a scripted answer be a cell of a test table, which holds its values as QVariant.
Q_DECLARE_METATYPE(ScriptedResponse)

namespace {

// Keeps the order of requests() and drops other methods, so a test can compare the sequence of
// deletions by itself.
std::vector<std::string> deletes(const LocalService &service) {
    std::vector<std::string> out;
    for (const auto &request : service.requests())
        if (request.method == "DELETE")
            out.push_back(request.target);
    return out;
}

std::vector<std::int64_t> idsOf(const std::vector<demo::StoredMessage> &messages) {
    std::vector<std::int64_t> ids;
    for (const auto &message : messages)
        ids.push_back(message.id);
    return ids;
}

} // namespace

// Presses the list window's delete button and checks three records of the outcome: the requests
// the service received, the message boxes shown and the state of the windows. Answers to boxes are
// queued before the press, because the whole run, boxes included, happens inside that one call.
// signInAndCheck() sets the scene and expectBackAtTheLoginWindow() holds the end state shared by
// the tests that answer Yes.
class TestBulkDeletion : public QObject, private ProgramFixture {
    Q_OBJECT

    Form1 &form1() { return program->form1(); }
    Form2 &form2() { return program->form2().get(); }

    // The records are cleared last, after signing in and checking rows, so what a test finds in
    // them later comes from the button press.
    void signInAndCheck(std::initializer_list<int> rows) {
        signIn(*program);
        for (int row : rows)
            form2().DM_List().setSelected(row, true);
        service->clearRequests();
        boxes->clear();
    }

    // After a run the list window is unloaded, the login fields are empty and slots 0 to 199 of
    // DM_IDs are zero. Slot 200 must still hold the 4242 that init() put there, which shows that
    // the clearing stops at the 200 rows of a page.
    void expectBackAtTheLoginWindow() {
        QVERIFY(!program->form2().isLoaded());
        QVERIFY(form1().isVisible());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QLineEdit>(form1(), "password")->text().isEmpty());
        for (int i = 0; i <= 199; ++i)
            QCOMPARE(program->module1().DM_IDs[std::size_t(i)], 0);
        QCOMPARE(program->module1().DM_IDs[200], 4242);
    }

private Q_SLOTS:
    void init() {
        // The middle received message has a negative ID, so the tests also show that the sign
        // survives in the request path, in DM_IDs and in the error text.
        start({dm(11, "one"), dm(-22, "two"), dm(33, "three")},
              {dm(44, "sent one"), dm(55, "sent two"), dm(66, "sent three")});
        program->module1().DM_IDs[200] = 4242;
    }

    void cleanup() { stop(); }

    void deletesTheCheckedRowsInOrder_data() {
        QTest::addColumn<bool>("sent");
        // The IDs still at the service afterwards. Rows 0 and 2 are deleted, so the middle message
        // of three remains: -22 of the received ones, 55 of the sent ones.
        QTest::addColumn<std::vector<std::int64_t>>("left");
        QTest::newRow("received") << false << std::vector<std::int64_t>{-22};
        QTest::newRow("sent") << true << std::vector<std::int64_t>{55};
    }

    void deletesTheCheckedRowsInOrder() {
        QFETCH(bool, sent);
        QFETCH(std::vector<std::int64_t>, left);
        chooseMailbox(*program, sent);
        signInAndCheck({0, 2});
        boxes->answerNext(platform::vbYes);
        // Becomes null when the form is destroyed. That may happen only once events are processed
        // again, which is why the end of the test waits for it.
        QPointer<Form2> window = &form2();

        click(form2(), "Command4");

        const std::vector<std::string> expected =
            sent ? std::vector<std::string>{destroyTarget(44), destroyTarget(66)}
                 : std::vector<std::string>{destroyTarget(11), destroyTarget(33)};
        QCOMPARE(deletes(*service), expected);
        // Counts requests of every method, so nothing but the two deletions may have been sent.
        QCOMPARE(service->requests().size(), std::size_t(2));
        for (const auto &request : service->requests()) {
            QCOMPARE(request.user, std::string("alice"));
            QCOMPARE(request.password, std::string("wonderland"));
        }
        QCOMPARE(idsOf(sent ? service->sent() : service->received()), left);
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        QCOMPARE(boxes->boxes()[0].style, 36);
        QCOMPARE(boxes->boxes()[1].style, 64);
        expectBackAtTheLoginWindow();
        QCOMPARE(control<QRadioButton>(form1(), "sent")->isChecked(), sent);
        QTRY_VERIFY(window.isNull());
    }

    void noChangesNothing() {
        signInAndCheck({1});
        boxes->answerNext(platform::vbNo);
        click(form2(), "Command4");

        QVERIFY(service->requests().empty());
        QCOMPARE(boxes->texts(), QStringList(kConfirmation));
        QVERIFY(form2().isVisible());
        QCOMPARE(form2().DM_List().count(), 3);
        QVERIFY(!form2().DM_List().Selected(0));
        QVERIFY(form2().DM_List().Selected(1));
        QCOMPARE(caption(form2(), "Command4"), QStringLiteral("Delete Selected DMs"));
        QCOMPARE(program->module1().DM_IDs[1], -22);
    }

    // With no rows checked the run still goes through its normal end: confirmation, completion
    // box, then back to the login window, with no request in between.
    void yesWithNothingCheckedSendsNothing() {
        signInAndCheck({});
        boxes->answerNext(platform::vbYes);
        click(form2(), "Command4");
        QVERIFY(service->requests().empty());
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        expectBackAtTheLoginWindow();
    }

    void aFullPageGoesOverOneConnection() {
        // The service holds 230 messages numbered from 700, but the window loads one page of 200.
        // Selecting all therefore deletes 700 to 899 and leaves 30 behind.
        service->setReceived(demo::numberedMessages(230, 700));
        signInAndCheck({});
        click(form2(), "Command1");
        boxes->answerNext(platform::vbYes);
        click(form2(), "Command4");

        std::vector<std::string> expected;
        for (int i = 0; i < 200; ++i)
            expected.push_back(destroyTarget(700 + i));
        QCOMPARE(deletes(*service), expected);
        // Each new connection would come from another client port, so a set with a single port
        // means that all 200 requests shared one connection.
        std::set<int> ports;
        for (const auto &request : service->requests())
            ports.insert(request.remotePort);
        QCOMPARE(ports.size(), std::size_t(1));
        QCOMPARE(service->received().size(), std::size_t(30));
        QCOMPARE(boxes->texts().last(), kCompletion);
    }

    // Three ways to fail: the connection closes without an answer, an error document in the
    // service's own form, and an HTML page from an overloaded server. All must lead to the same
    // report.
    void aFailedDeletionIsReportedAndTheRestGoOn_data() {
        QTest::addColumn<ScriptedResponse>("failure");
        ScriptedResponse closed;
        closed.kind = ScriptedResponse::Kind::CloseWithoutAnswer;
        QTest::newRow("no answer") << closed;
        ScriptedResponse missing;
        missing.status = 404;
        missing.body = LocalService::errorDocument("/direct_messages/destroy/-22.xml",
                                                   "No direct message with that ID found.");
        QTest::newRow("404 error document") << missing;
        ScriptedResponse busy;
        busy.status = 503;
        busy.body = "<html><body>Over capacity</body></html>";
        QTest::newRow("503 page") << busy;
    }

    void aFailedDeletionIsReportedAndTheRestGoOn() {
        QFETCH(ScriptedResponse, failure);
        signInAndCheck({0, 1, 2});
        service->scriptNext("DELETE", "/direct_messages/destroy/-22.xml", failure);
        boxes->answerNext(platform::vbYes);
        QStringList captions;
        // Runs while a box is on screen and notes the button's caption at that moment. Three
        // captions for three boxes show that the list window is still loaded when the final
        // summary appears.
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            if (program->form2().isLoaded())
                captions << caption(form2(), "Command4");
        });

        click(form2(), "Command4");

        // The deletion of 33 follows the failed one of -22, so a failure does not end the run; the
        // summary then counts 1 of 3.
        QCOMPARE(deletes(*service), std::vector<std::string>({destroyTarget(11), destroyTarget(-22),
                                                              destroyTarget(33)}));
        QCOMPARE(boxes->texts(),
                 QStringList({kConfirmation, deletionFailed(-22), notDeleted(1, 3)}));
        QCOMPARE(boxes->boxes()[1].style, 16);
        QCOMPARE(boxes->boxes()[2].style, 16);
        QCOMPARE(captions, QStringList({QStringLiteral("Delete Selected DMs"),
                                        QStringLiteral("Deleting Selected DMs..."),
                                        QStringLiteral("Deleting Selected DMs...")}));
        expectBackAtTheLoginWindow();
    }

    void everyDeletionFailingIsCounted() {
        signInAndCheck({0, 2});
        // Destroying the service leaves nobody to answer, so both deletions fail. It has to come
        // after signInAndCheck(), which still needs the service to sign in and to clear its
        // record.
        service.reset();
        boxes->answerNext(platform::vbYes);
        click(form2(), "Command4");
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, deletionFailed(11), deletionFailed(33),
                                              notDeleted(2, 2)}));
        expectBackAtTheLoginWindow();
    }
};

QTEST_MAIN(TestBulkDeletion)
#include "test_bulk_deletion.moc"
