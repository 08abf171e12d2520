#include "ListBox.h"
#include "ListExtent.h"
#include "MessageBoxRecorder.h"
#include "Module1.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace window_driver;
using testing_support::LocalService;
using testing_support::MessageBoxRecorder;

class TestMessageList : public QObject, private ProgramFixture {
    Q_OBJECT

    Form1 &form1() { return program->form1(); }
    Form2 &form2() { return program->form2().get(); }

    QList<bool> checks() {
        QList<bool> out;
        for (int i = 0; i < form2().DM_List().count(); ++i)
            out << form2().DM_List().Selected(i);
        return out;
    }

private Q_SLOTS:
    void init() {
        start({dm(301, "First"), dm(302, "Second <b>", "0000000302"), dm(303, "Third")},
              testing_support::numberedMessages(5, 9000));
    }

    void cleanup() { stop(); }

    void countMessageComesBeforeAnyRow() {
        bool checked = false;
        boxes->onShown([&](const MessageBoxRecorder::Box &box) {
            QCOMPARE(box.text, QStringLiteral("3 received DMs has been retrieved."));
            QCOMPARE(box.style, 64);
            Form2 *loaded = program->form2().loaded();
            QVERIFY(loaded);
            QVERIFY(!loaded->isVisible());
            QCOMPARE(loaded->DM_List().count(), 0);
            QVERIFY(form1().isVisible());
            QCOMPARE(service::module1().DM_IDs[0], 301);
            QCOMPARE(caption(form1(), "login_to_twitter"), QStringLiteral("Authenticate"));
            checked = true;
        });
        signIn(*program);

        QVERIFY(checked);
        QCOMPARE(boxes->boxes().size(), std::size_t(1));
        QVERIFY(form2().isVisible());
        QVERIFY(!form1().isVisible());
        QCOMPARE(form2().windowTitle(), QStringLiteral("Direct Messages - Quillory"));
        QCOMPARE(form2().size(), QSize(586, 330));
        QCOMPARE(form2().DM_List().count(), 3);
        QCOMPARE(form2().DM_List().item(0)->text(), QStringLiteral("First"));
        QCOMPARE(form2().DM_List().item(1)->text(), QStringLiteral("Second <b>"));
        QCOMPARE(form2().DM_List().item(2)->text(), QStringLiteral("Third"));
        QCOMPARE(checks(), QList<bool>({false, false, false}));
        QCOMPARE(service::module1().DM_IDs[1], 302);
        QCOMPARE(service::module1().DM_Count, std::int16_t(3));
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QLineEdit>(form1(), "password")->text().isEmpty());
    }

    void windowLayout() {
        signIn(*program);
        QVERIFY(QTest::qWaitForWindowActive(&form2()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&form2().DM_List()));
        QCOMPARE(form2().minimumSize(), form2().maximumSize());
        QVERIFY(form2().Command4().font().bold());
        QVERIFY(!control<QPushButton>(form2(), "Command1")->font().bold());
        QVERIFY(!form2().DM_List().isSortingEnabled());

        QStringList chain;
        QWidget *w = &form2().DM_List();
        for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            chain << w->objectName();
        }
        QCOMPARE(chain, QStringList({QStringLiteral("DM_List"), QStringLiteral("Command1"),
                                     QStringLiteral("Command3"), QStringLiteral("Command2"),
                                     QStringLiteral("Command4")}));
    }

    void enterAndEscapeCloseNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        for (const char *name : {"DM_List", "Command1", "Command4"}) {
            QTest::addRow("Enter on %s", name) << QString::fromLatin1(name) << int(Qt::Key_Return);
            QTest::addRow("Escape on %s", name) << QString::fromLatin1(name) << int(Qt::Key_Escape);
        }
    }

    void enterAndEscapeCloseNothing() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        signIn(*program);
        boxes->clear();
        QWidget *target = form2().findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(program->form2().isLoaded());
        QVERIFY(form2().isVisible());
        QVERIFY(boxes->boxes().empty());
        QCOMPARE(form2().DM_List().count(), 3);
    }

    void emptyPageLoadsTheWindowWhenItIsShown_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("received") << false << QStringLiteral("0 received DMs has been retrieved.");
        QTest::newRow("sent") << true << QStringLiteral("0 sent DMs has been retrieved.");
    }

    void emptyPageLoadsTheWindowWhenItIsShown() {
        QFETCH(bool, sent);
        QFETCH(QString, message);
        service->setReceived({});
        service->setSent({});
        chooseMailbox(*program, sent);
        bool checked = false;
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            QVERIFY(!form1().isVisible());
            QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
            checked = true;
        });
        signIn(*program);
        QVERIFY(checked);
        QCOMPARE(boxes->texts(), QStringList(message));
        QVERIFY(form2().isVisible());
        QCOMPARE(form2().DM_List().count(), 0);

        // The selection commands have nothing to do on an empty list.
        for (const char *command : {"Command1", "Command2", "Command3"})
            click(form2(), command);
        QCOMPARE(form2().DM_List().count(), 0);
        QCOMPARE(boxes->boxes().size(), std::size_t(1));
    }

    void sentMailboxCount() {
        chooseMailbox(*program, true);
        signIn(*program);
        QCOMPARE(boxes->texts(), QStringList(QStringLiteral("5 sent DMs has been retrieved.")));
        QCOMPARE(form2().DM_List().count(), 5);
    }

    void readingThatStopsKeepsTheCountOfTheDocument() {
        // More than a page: the service itself would never send this many.
        testing_support::ScriptedResponse oversized;
        oversized.body = LocalService::listDocument(testing_support::numberedMessages(202));
        service->scriptNext("GET", "/direct_messages.xml", oversized);
        signIn(*program);
        QCOMPARE(
            boxes->texts(),
            QStringList({QStringLiteral("202 received DMs has been retrieved."),
                         QStringLiteral("Error encountered while parsing the XML response.")}));
        QCOMPARE(form2().DM_List().count(), 201);
        QVERIFY(form2().isVisible());
    }

    void selectionCommands_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QList<bool>>("expected");
        QTest::newRow("toggle") << QStringList{QStringLiteral("Command3")}
                                << QList<bool>{false, true, false};
        QTest::newRow("toggle twice")
            << QStringList{QStringLiteral("Command3"), QStringLiteral("Command3")}
            << QList<bool>{true, false, true};
        QTest::newRow("select all")
            << QStringList{QStringLiteral("Command1")} << QList<bool>{true, true, true};
        QTest::newRow("select none")
            << QStringList{QStringLiteral("Command2")} << QList<bool>{false, false, false};
        QTest::newRow("all then none")
            << QStringList{QStringLiteral("Command1"), QStringLiteral("Command2")}
            << QList<bool>{false, false, false};
    }

    void selectionCommands() {
        QFETCH(QStringList, commands);
        QFETCH(QList<bool>, expected);
        signIn(*program);
        form2().DM_List().setSelected(0, true);
        form2().DM_List().setSelected(2, true);
        const std::size_t requestsBefore = service->requests().size();
        for (const QString &command : commands)
            click(form2(), command.toLatin1().constData());
        QCOMPARE(checks(), expected);
        QCOMPARE(service->requests().size(), requestsBefore);
        QCOMPARE(service::module1().DM_IDs[0], 301);
    }

    void spaceTogglesTheCurrentRow() {
        signIn(*program);
        platform::ListBox &list = form2().DM_List();
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(checks(), QList<bool>({false, true, false}));
    }

    void closeBoxEmptiesTheListAndDeletesNothing() {
        chooseMailbox(*program, false);
        signIn(*program);
        service::module1().DM_IDs[200] = 777;
        service::module1().DM_IDs[199] = 555;
        form2().DM_List().setSelected(0, true);
        const std::size_t requestsBefore = service->requests().size();
        QPointer<Form2> closing = &form2();
        platform::ListBox *list = &closing->DM_List();

        QVERIFY(closing->close());

        QCOMPARE(list->count(), 0);
        QVERIFY(!program->form2().isLoaded());
        for (int i = 0; i <= 199; ++i)
            QCOMPARE(service::module1().DM_IDs[std::size_t(i)], 0);
        QCOMPARE(service::module1().DM_IDs[200], 777);
        QCOMPARE(service::module1().DM_Count, std::int16_t(3));
        QVERIFY(form1().isVisible());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QRadioButton>(form1(), "rcvd")->isChecked());
        QCOMPARE(service->requests().size(), requestsBefore);
        QTRY_VERIFY(closing.isNull());

        // The next sign-in builds a fresh window and runs its load handler again.
        boxes->clear();
        signIn(*program);
        QCOMPARE(boxes->texts(), QStringList(QStringLiteral("3 received DMs has been retrieved.")));
        QCOMPARE(form2().DM_List().count(), 3);
        QCOMPARE(checks(), QList<bool>({false, false, false}));
    }

    void extentIsTheListsSidewaysScrollRange() {
        signIn(*program);
        platform::ListBox &list = form2().DM_List();
        const int expected = listExtentPixels(1440.0f / float(form2().logicalDpiX()));
        QCOMPARE(form2().listExtent(), expected);
        QCOMPARE(list.horizontalExtent(), expected);
        QCOMPARE(list.horizontalScrollBar()->maximum(), expected - list.viewport()->width());

        // Set again on every load.
        form2().close();
        signIn(*program);
        QCOMPARE(form2().DM_List().horizontalScrollBar()->maximum(),
                 expected - form2().DM_List().viewport()->width());
    }

    void extentAtCommonDensities_data() {
        QTest::addColumn<float>("twipsPerPixel");
        QTest::addColumn<int>("pixels");
        QTest::newRow("96 dpi") << 15.0f << 1200;
        QTest::newRow("120 dpi") << 12.0f << 1500;
        QTest::newRow("144 dpi") << 10.0f << 1800;
        QTest::newRow("192 dpi") << 7.5f << 2400;
        QTest::newRow("half down to even") << 32.0f << 562;
        QTest::newRow("half up to even") << 96.0f << 188;
    }

    void extentAtCommonDensities() {
        QFETCH(float, twipsPerPixel);
        QFETCH(int, pixels);
        QCOMPARE(listExtentPixels(twipsPerPixel), pixels);
    }
};

QTEST_MAIN(TestMessageList)
#include "test_message_list.moc"
