// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Stopping a deletion run: Escape or a close of the list window while a DELETE waits lets that
// DELETE be answered and judged, sends no other, reports how many were deleted, and closes as
// every run does. The rows never sent stay at the service.

#include "platform/list/ListBox.h"
#include "service/Module1.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <set>

using namespace expected_texts;
using namespace window_driver;
using demo::LocalService;
using demo::ScriptedResponse;
using testing_support::MessageBoxRecorder;

namespace {

using Stop = std::function<void(Form2 &)>;

constexpr std::chrono::milliseconds kHeld{300};

QString stopped(int deleted, int selected) {
    return QStringLiteral("Quillory stopped after deleting %1 of the %2 selected Direct Messages "
                          "from your twitter account.")
        .arg(deleted)
        .arg(selected);
}

QString descriptionOf(platform::ListBox &list, int row) {
    return list.item(row)->data(Qt::AccessibleDescriptionRole).toString();
}

// The ways a user asks: keys go through the window to its focus; the window manager's close box
// sends the window a close; a screen reader closes the window through its platform window.
Stop escapeToTheWindow() {
    return [](Form2 &form) { QTest::keyClick(form.windowHandle(), Qt::Key_Escape); };
}

Stop escapeOnTheList() {
    return [](Form2 &form) { QTest::keyClick(&form.DM_List(), Qt::Key_Escape); };
}

Stop closeBox() {
    return [](Form2 &form) { pressCloseBox(form); };
}

Stop screenReaderClose() {
    return [](Form2 &form) { form.windowHandle()->close(); };
}

} // namespace

Q_DECLARE_METATYPE(Stop)

class TestStoppingARun : public QObject, private ProgramFixture {
    Q_OBJECT

    Form1 &form1() { return program->form1(); }
    Form2 &form2() { return program->form2().get(); }

    std::set<std::int64_t> stillAtTheService() const {
        std::set<std::int64_t> ids;
        for (const auto &message : service->received())
            ids.insert(message.id);
        return ids;
    }

    void signInAndCheckAll() {
        signIn(*program);
        form2().DM_List().setSelected(0, true);
        control<QPushButton>(form2(), "Command1")->click();
        service->clearRequests();
        boxes->clear();
        boxes->answerNext(platform::vbYes);
    }

    void refuseRow3() {
        ScriptedResponse refusal;
        refusal.status = 500;
        refusal.delay = kHeld;
        refusal.body = "<html><body>Internal error</body></html>";
        service->scriptNext("DELETE", destroyTarget(33), refusal);
    }

    void expectTheClosingStage() {
        QVERIFY(!program->form2().isLoaded());
        QVERIFY(form1().isVisible());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        for (int i = 0; i <= 199; ++i)
            QCOMPARE(program->module1().DM_IDs[std::size_t(i)], 0);
    }

    static void addStops() {
        QTest::addColumn<Stop>("stop");
        QTest::addColumn<bool>("row3Refused");
        const std::pair<const char *, Stop> stops[] = {
            {"Escape", escapeToTheWindow()},
            {"Escape on the list", escapeOnTheList()},
            {"close box", closeBox()},
            {"screen reader's close", screenReaderClose()},
        };
        for (const auto &[name, stop] : stops) {
            QTest::addRow("%s, row 3 deleted", name) << stop << false;
            QTest::addRow("%s, row 3 refused", name) << stop << true;
        }
    }

private Q_SLOTS:
    void init() {
        LocalService::Options options;
        options.delay = kHeld;
        start({dm(11, "one"), dm(22, "two"), dm(33, "three"), dm(44, "four"), dm(55, "five"),
               dm(66, "six")},
              {}, options);
    }

    void cleanup() {
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aStopDuringADeleteLetsItBeAnsweredAndSendsNoOther_data() { addStops(); }

    void aStopDuringADeleteLetsItBeAnsweredAndSendsNoOther() {
        QFETCH(Stop, stop);
        QFETCH(bool, row3Refused);
        signInAndCheckAll();
        if (row3Refused)
            refuseRow3();

        // Timers run only inside the run's waits: the first tick with row 3 current and its
        // DELETE at the service is inside that DELETE's wait. (The wait may serve a tick before
        // libcurl has written the request.)
        QString markWhenAsked, markAfterASecondAsk;
        std::size_t sentWhenAsked = 0;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            platform::ListBox &list = form2().DM_List();
            if (list.currentRow() != 2 || deleteTargets().size() < 3)
                return;
            poll.stop();
            sentWhenAsked = deleteTargets().size();
            stop(form2());
            markWhenAsked = descriptionOf(list, 2);
            stop(form2());
            escapeToTheWindow()(form2());
            markAfterASecondAsk = descriptionOf(list, 2);
        });
        poll.start();

        click(form2(), "Command4");

        QCOMPARE(sentWhenAsked, std::size_t(3));
        QCOMPARE(markWhenAsked, rowSummary(QStringLiteral("alice")) +
                                    QStringLiteral(". Stopping after this message"));
        QCOMPARE(markAfterASecondAsk, markWhenAsked);
        QCOMPARE(deleteTargets(), std::vector<std::string>(
                                      {destroyTarget(11), destroyTarget(22), destroyTarget(33)}));
        if (row3Refused) {
            QCOMPARE(boxes->texts(),
                     QStringList({kConfirmation, deletionFailed(33), stopped(2, 6)}));
            QCOMPARE(boxes->boxes().back().style, 16);
            QCOMPARE(stillAtTheService(), std::set<std::int64_t>({33, 44, 55, 66}));
        } else {
            QCOMPARE(boxes->texts(), QStringList({kConfirmation, stopped(3, 6)}));
            QCOMPARE(boxes->boxes().back().style, 64);
            QCOMPARE(stillAtTheService(), std::set<std::int64_t>({44, 55, 66}));
        }
        expectTheClosingStage();
    }

    // A failure's box answers as ever; a close of the list window while it is open stops the
    // run once it has been answered.
    void aStopDuringAFailureBoxTakesEffectAfterIt_data() {
        QTest::addColumn<Stop>("stop");
        QTest::newRow("close box") << closeBox();
        QTest::newRow("screen reader's close") << screenReaderClose();
    }

    void aStopDuringAFailureBoxTakesEffectAfterIt() {
        QFETCH(Stop, stop);
        signInAndCheckAll();
        refuseRow3();
        boxes->onShown([&](const MessageBoxRecorder::Box &box) {
            if (box.text == deletionFailed(33))
                stop(form2());
        });

        click(form2(), "Command4");

        QCOMPARE(deleteTargets(), std::vector<std::string>(
                                      {destroyTarget(11), destroyTarget(22), destroyTarget(33)}));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, deletionFailed(33), stopped(2, 6)}));
        QCOMPARE(boxes->boxes().back().style, 16);
        QCOMPARE(stillAtTheService(), std::set<std::int64_t>({33, 44, 55, 66}));
        expectTheClosingStage();
    }

    // Asked while the last checked row is at work, nothing is left unsent: the run ends as any
    // complete run does.
    void aStopDuringTheLastDeleteReportsACompleteRun() {
        signIn(*program);
        form2().DM_List().setSelected(1, true);
        form2().DM_List().setSelected(4, true);
        service->clearRequests();
        boxes->clear();
        boxes->answerNext(platform::vbYes);
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (form2().DM_List().currentRow() == 4) {
                poll.stop();
                escapeToTheWindow()(form2());
            }
        });
        poll.start();

        click(form2(), "Command4");

        QCOMPARE(deleteTargets(), std::vector<std::string>({destroyTarget(22), destroyTarget(55)}));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        expectTheClosingStage();
    }

    // Asked during the first checked row's DELETE, that row says it is the last one too.
    void aStopDuringTheFirstDeleteMarksItsRow() {
        signInAndCheckAll();
        QString markWhenAsked;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (form2().DM_List().currentRow() != 0)
                return;
            poll.stop();
            escapeToTheWindow()(form2());
            markWhenAsked = descriptionOf(form2().DM_List(), 0);
        });
        poll.start();

        click(form2(), "Command4");

        QCOMPARE(markWhenAsked, rowSummary(QStringLiteral("alice")) +
                                    QStringLiteral(". Stopping after this message"));
        QCOMPARE(deleteTargets(), std::vector<std::string>({destroyTarget(11)}));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, stopped(1, 6)}));
        QCOMPARE(stillAtTheService(), std::set<std::int64_t>({22, 33, 44, 55, 66}));
        expectTheClosingStage();
    }

    void othersStopNothing_data() {
        QTest::addColumn<Stop>("other");
        const auto escapeWith = [](Qt::KeyboardModifiers held) {
            return Stop([held](Form2 &form) {
                QTest::keyClick(form.windowHandle(), Qt::Key_Escape, held);
            });
        };
        QTest::newRow("Shift+Escape") << escapeWith(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Escape") << escapeWith(Qt::ControlModifier);
        QTest::newRow("Alt+Escape") << escapeWith(Qt::AltModifier);
        QTest::newRow("Ctrl+Shift+Escape on the list") << Stop([](Form2 &form) {
            QTest::keyClick(&form.DM_List(), Qt::Key_Escape,
                            Qt::ControlModifier | Qt::ShiftModifier);
        });
        QTest::newRow("the login window's close box") << Stop([this](Form2 &) {
            QCloseEvent event;
            QCoreApplication::sendEvent(form1().windowHandle(), &event);
        });
        QTest::newRow("a screen reader's close of the login window")
            << Stop([this](Form2 &) { form1().windowHandle()->close(); });
    }

    // Escape with a modifier held, or a close of any window but the list window, asks for no
    // stop: the run goes on to its end.
    void othersStopNothing() {
        QFETCH(Stop, other);
        signIn(*program);
        form2().DM_List().setSelected(1, true);
        form2().DM_List().setSelected(2, true);
        service->clearRequests();
        boxes->clear();
        boxes->answerNext(platform::vbYes);
        QString markMeanwhile;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (form2().DM_List().currentRow() != 1)
                return;
            poll.stop();
            other(form2());
            markMeanwhile = descriptionOf(form2().DM_List(), 1);
        });
        poll.start();

        click(form2(), "Command4");

        QCOMPARE(markMeanwhile, rowSummary(QStringLiteral("alice")));
        QCOMPARE(deleteTargets(), std::vector<std::string>({destroyTarget(22), destroyTarget(33)}));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
        QCOMPARE(stillAtTheService(), std::set<std::int64_t>({11, 44, 55, 66}));
        expectTheClosingStage();
    }

    // Outside the deleting stage Escape and the close box do what they did: nothing while the
    // list is only shown, the close box closes it, and neither starts anything later.
    void outsideARunEscapeStopsNothing() {
        signIn(*program);
        boxes->clear();
        form2().DM_List().setSelected(0, true);
        escapeToTheWindow()(form2());
        QVERIFY(form2().isVisible());
        boxes->answerNext(platform::vbYes);
        click(form2(), "Command4");
        QCOMPARE(deleteTargets(), std::vector<std::string>({destroyTarget(11)}));
        QCOMPARE(boxes->texts(), QStringList({kConfirmation, kCompletion}));
    }
};

QTEST_MAIN(TestStoppingARun)
#include "test_stopping_a_run.moc"
