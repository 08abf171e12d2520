// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListBox.h"
#include "service/Module1.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QStyle>
#include <QTest>

#include <memory>

using namespace expected_texts;
using namespace window_driver;
using demo::answer;
using demo::LocalService;
using demo::ScriptedResponse;
using testing_support::MessageBoxRecorder;

namespace {

std::string errorBody(const std::string &text) {
    return LocalService::errorDocument("/direct_messages.xml?count=200", text);
}

} // namespace

Q_DECLARE_METATYPE(ScriptedResponse)

class TestSignIn : public QObject, private ProgramFixture {
    Q_OBJECT

    Form1 &form1() { return program->form1(); }

    void expectLoginWindowKept(const QString &user, const QString &password) {
        QVERIFY(form1().isVisible());
        QVERIFY(!program->form2().isLoaded());
        QCOMPARE(control<QLineEdit>(form1(), "username")->text(), user);
        QCOMPARE(control<QLineEdit>(form1(), "password")->text(), password);
        QCOMPARE(caption(form1(), "login_to_twitter"), QStringLiteral("Authenticate"));
    }

private Q_SLOTS:
    void init() { start(demo::numberedMessages(2), demo::numberedMessages(1, 5000)); }

    void cleanup() { stop(); }

    void windowLayout() {
        QCOMPARE(form1().windowTitle(), QStringLiteral("Quillory"));
        QCOMPARE(form1().size(), QSize(281, 185));
        QCOMPARE(form1().minimumSize(), form1().maximumSize());
        QVERIFY(!(form1().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form1().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(control<QRadioButton>(form1(), "rcvd")->isChecked());
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(form1(), "username"));

        QLineEdit *password = control<QLineEdit>(form1(), "password");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(
            password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
            int('*'));

        QStringList chain;
        QWidget *w = control<QLineEdit>(form1(), "username");
        for (int i = 0; i < 6; ++i, w = w->nextInFocusChain()) {
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            chain << w->objectName();
        }
        QCOMPARE(chain, QStringList({QStringLiteral("username"), QStringLiteral("password"),
                                     QStringLiteral("rcvd"), QStringLiteral("sent"),
                                     QStringLiteral("login_to_twitter"), QStringLiteral("about")}));
    }

    void missingInputSendsNothing_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("no user name") << QString() << QStringLiteral("secret");
        QTest::newRow("no password") << QStringLiteral("alice") << QString();
        QTest::newRow("neither") << QString() << QString();
    }

    void missingInputSendsNothing() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        signIn(*program, user, password);

        QCOMPARE(boxes->boxes().size(), std::size_t(1));
        QCOMPARE(boxes->boxes()[0].text, kMissingCredentials);
        QCOMPARE(boxes->boxes()[0].style, 48);
        QVERIFY(service->requests().empty());
        QVERIFY(form1().loginState().strUsername.isEmpty());
        QVERIFY(form1().loginState().strPassword.isEmpty());
        expectLoginWindowKept(user, password);
    }

    void acceptedSignInAsksForTheChosenMailbox_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("target");
        QTest::newRow("received") << false << QStringLiteral("/direct_messages.xml?count=200");
        QTest::newRow("sent") << true << QStringLiteral("/direct_messages/sent.xml?count=200");
    }

    void acceptedSignInAsksForTheChosenMailbox() {
        QFETCH(bool, sent);
        QFETCH(QString, target);
        chooseMailbox(*program, sent);
        signIn(*program, QStringLiteral("alice"), QStringLiteral("wonderland"));

        const auto requests = service->requests();
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(requests[0].method), QStringLiteral("GET"));
        QCOMPARE(QString::fromStdString(requests[0].target), target);
        QCOMPARE(requests[0].user, std::string("alice"));
        QCOMPARE(requests[0].password, std::string("wonderland"));

        QVERIFY(!form1().isVisible());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QLineEdit>(form1(), "password")->text().isEmpty());
        QCOMPARE(control<QRadioButton>(form1(), "sent")->isChecked(), sent);
        QVERIFY(form1().loginState().blnAuthenticated);
        QCOMPARE(form1().loginState().strUsername, QStringLiteral("alice"));
        QCOMPARE(form1().loginState().strPassword, QStringLiteral("wonderland"));
        QCOMPARE(form1().loginState().strErrorMessage, QStringLiteral("Nothing"));
        QVERIFY(program->form2().isLoaded());
        QVERIFY(program->form2().get().isVisible());
    }

    void enterPressesAuthenticate_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("user name box") << QStringLiteral("username");
        QTest::newRow("password box") << QStringLiteral("password");
        QTest::newRow("received option") << QStringLiteral("rcvd");
        QTest::newRow("sent option") << QStringLiteral("sent");
    }

    void enterPressesAuthenticate() {
        QFETCH(QString, focus);
        type(form1(), "username", QStringLiteral("alice"));
        type(form1(), "password", QStringLiteral("wonderland"));
        QWidget *target = form1().findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(service->requests().size(), std::size_t(1));
    }

    void escapeDoesNothing() {
        QTest::keyClick(control<QLineEdit>(form1(), "username"), Qt::Key_Escape);
        QVERIFY(form1().isVisible());
        QVERIFY(boxes->boxes().empty());
    }

    void blanksAreSentAsTyped() {
        signIn(*program, QStringLiteral("   "), QStringLiteral(" pass "));
        const auto requests = service->requests();
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests[0].user, std::string("   "));
        QCOMPARE(requests[0].password, std::string(" pass "));
        QCOMPARE(form1().loginState().strUsername, QStringLiteral("   "));
    }

    // Neither box limits what it takes: a long name or password pasted in is sent whole.
    void longCredentialsAreSentWhole_data() {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("length");
        QTest::newRow("user name") << QByteArray("username") << 40000;
        QTest::newRow("password") << QByteArray("password") << 40000;
    }

    void longCredentialsAreSentWhole() {
        QFETCH(QByteArray, box);
        QFETCH(int, length);
        testing_support::LoopbackServer catcher(
            testing_support::answerEach(LocalService::listDocument({})));
        QVERIFY(catcher.isListening());
        Program program(QString::fromStdString(catcher.root()));
        program.start();
        QString pasted;
        for (int i = 0; i < length; ++i)
            pasted += QLatin1Char(char('a' + i % 26));
        type(program.form1(), "username", QStringLiteral("alice"));
        type(program.form1(), "password", QStringLiteral("wonderland"));
        QLineEdit *edit = control<QLineEdit>(program.form1(), box.constData());
        edit->setFocus();
        edit->selectAll();
        QApplication::clipboard()->setText(pasted);
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text().size(), qsizetype(length));
        QVERIFY(edit->text() == pasted);

        click(program.form1(), "login_to_twitter");
        const std::vector<std::string> heads = catcher.heads();
        QCOMPARE(heads.size(), std::size_t(1));
        const QByteArray prefix("\r\nAuthorization: Basic ");
        const QByteArray head = QByteArray::fromStdString(heads[0]);
        const qsizetype at = head.indexOf(prefix);
        QVERIFY(at > 0);
        const qsizetype end = head.indexOf("\r\n", at + prefix.size());
        const QByteArray credentials = QByteArray::fromBase64(
            head.mid(at + prefix.size(), end < 0 ? -1 : end - at - prefix.size()));
        const QString expected = box == "username" ? pasted + QStringLiteral(":wonderland")
                                                   : QStringLiteral("alice:") + pasted;
        QCOMPARE(credentials.size(), expected.size());
        QVERIFY(credentials == expected.toUtf8());
        QVERIFY(!program.form1().isVisible());
    }

    void wrongPasswordIsAuthenticationFailed() {
        signIn(*program, QStringLiteral("alice"), QStringLiteral("wrong"));
        QCOMPARE(boxes->texts(), QStringList(kAuthenticationFailed));
        QCOMPARE(boxes->boxes()[0].style, 16);
        QVERIFY(!form1().loginState().blnAuthenticated);
        QCOMPARE(form1().loginState().strPassword, QStringLiteral("wrong"));
        expectLoginWindowKept(QStringLiteral("alice"), QStringLiteral("wrong"));

        // Pressing again repeats the whole command.
        click(form1(), "login_to_twitter");
        QCOMPARE(service->requests().size(), std::size_t(2));
        QCOMPARE(boxes->boxes().size(), std::size_t(2));
    }

    void rejections_data() {
        QTest::addColumn<ScriptedResponse>("response");
        QTest::addColumn<QStringList>("messages");
        const QString failed = kAuthenticationFailed;
        QTest::newRow("401 refusal")
            << answer(401, errorBody("Could not authenticate you.")) << QStringList(failed);
        QTest::newRow("refusal with blanks around")
            << answer(401, errorBody("  Could not authenticate you.  ")) << QStringList(failed);
        // Only the space character counts as a blank around the refusal.
        QTest::newRow("refusal with a tab and a line break around")
            << answer(401, errorBody("\tCould not authenticate you.\n"))
            << QStringList(errorOccured(QStringLiteral("\tCould not authenticate you.\n")));
        QTest::newRow("refusal in other letter case")
            << answer(401, errorBody("could not authenticate you."))
            << QStringList(errorOccured(QStringLiteral("could not authenticate you.")));
        QTest::newRow("other text kept untrimmed")
            << answer(500, errorBody(" Rate limit exceeded. "))
            << QStringList(errorOccured(QStringLiteral(" Rate limit exceeded. ")));
        QTest::newRow("refusal in a 200 answer")
            << answer(200, errorBody("Could not authenticate you.")) << QStringList(failed);
        QTest::newRow("nested hash")
            << answer(403,
                      "<response><hash><error>Suspended &amp; locked</error></hash></response>")
            << QStringList(errorOccured(QStringLiteral("Suspended & locked")));
        QTest::newRow("unreadable rejection on first run")
            << answer(401, "<hash><request>/x</request></hash>")
            << QStringList({kCheckFailed, errorOccured(QString())});

        // A long text is cut at 1,000 UTF-16 units, moved back to the start of the character the
        // cut falls in.
        const QString a998(998, QLatin1Char('a'));
        const QString a999(999, QLatin1Char('a'));
        const QString emoji = QStringLiteral("\U0001F600");
        const QString ellipsis(QChar(0x2026));
        const auto cut = [&](const QString &text, const QString &shown) {
            return std::make_pair(answer(401, errorBody(text.toStdString())),
                                  QStringList(errorOccured(shown)));
        };
        const std::vector<std::pair<const char *, std::pair<ScriptedResponse, QStringList>>> cuts{
            {"surrogate pair across the cut",
             cut(a999 + emoji + QStringLiteral("after"), a999 + ellipsis)},
            {"surrogate pair before the cut",
             cut(a998 + emoji + QStringLiteral("after"), a998 + emoji + ellipsis)},
            {"surrogate pair ending the text at the cut", cut(a998 + emoji, a998 + emoji)},
            {"accent after the cut", cut(a999 + QStringLiteral("e\u0301 after"), a999 + ellipsis)},
            {"flag across the cut",
             cut(a998 + QStringLiteral("\U0001F1EB\U0001F1F7"), a998 + ellipsis)},
            // A cluster longer than the cut can never show whole: it is cut between its code
            // points.
            {"one letter with 2,000 marks",
             cut(QStringLiteral("a") + QString(2000, QChar(0x0301)),
                 QStringLiteral("a") + QString(999, QChar(0x0301)) + ellipsis)},
            // Marks outside the BMP: the cut still falls between two code points.
            {"one letter with 600 marks outside the BMP",
             cut(QStringLiteral("a") + QString(QStringLiteral("\U0001D167")).repeated(600),
                 QStringLiteral("a") + QString(QStringLiteral("\U0001D167")).repeated(499) +
                     ellipsis)},
            {"a word, then a letter with 2,000 marks",
             cut(QStringLiteral("Over capacity: a") + QString(2000, QChar(0x0301)),
                 QStringLiteral("Over capacity: a") + QString(984, QChar(0x0301)) + ellipsis)},
        };
        for (const auto &[name, row] : cuts)
            QTest::newRow(name) << row.first << row.second;
    }

    void rejections() {
        QFETCH(ScriptedResponse, response);
        QFETCH(QStringList, messages);
        service->scriptNext("GET", "/direct_messages.xml", response);
        QStringList captions;
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            captions << caption(form1(), "login_to_twitter");
        });
        signIn(*program, QStringLiteral("alice"), QStringLiteral("wonderland"));

        QCOMPARE(boxes->texts(), messages);
        for (const auto &box : boxes->boxes())
            QCOMPARE(box.style, 16);
        // A box of the check is open while the request's caption still shows; the rejection
        // message comes after the caption is restored.
        QCOMPARE(captions.last(), QStringLiteral("Authenticate"));
        if (messages.size() == 2)
            QCOMPARE(captions.first(), QStringLiteral("Loading DMs..."));
        QVERIFY(!form1().loginState().blnAuthenticated);
        expectLoginWindowKept(QStringLiteral("alice"), QStringLiteral("wonderland"));
    }

    void unreadableRejectionKeepsTheLastErrorText() {
        service->scriptNext("GET", "/direct_messages.xml", answer(401, errorBody("Over capacity")));
        signIn(*program);
        QCOMPARE(form1().loginState().strErrorMessage, QStringLiteral("Over capacity"));
        boxes->clear();

        service->scriptNext("GET", "/direct_messages.xml", answer(401, "<hash><error/></hash>"));
        click(form1(), "login_to_twitter");
        QCOMPARE(boxes->texts(),
                 QStringList({kCheckFailed, errorOccured(QStringLiteral("Over capacity"))}));
    }

    // No list arrived: the user must not be shown an empty mailbox as if signed in.
    void failedListRequestIsNoSignIn_data() {
        QTest::addColumn<ScriptedResponse>("response");
        ScriptedResponse closed;
        closed.kind = ScriptedResponse::Kind::CloseWithoutAnswer;
        QTest::newRow("no answer") << closed;
        QTest::newRow("404 page") << answer(404, "<html><body>Not found</body></html>");
        QTest::newRow("500 empty") << answer(500, "");
        QTest::newRow("503 list-like document") << answer(503, "<direct-messages/>");
    }

    void failedListRequestIsNoSignIn() {
        QFETCH(ScriptedResponse, response);
        service->scriptNext("GET", "/direct_messages.xml", response);
        QStringList captions;
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            captions << caption(form1(), "login_to_twitter");
        });
        signIn(*program);

        QCOMPARE(boxes->texts(), QStringList(kRetrievalFailed));
        QCOMPARE(boxes->boxes()[0].style, 16);
        QCOMPARE(captions, QStringList(QStringLiteral("Loading DMs...")));
        expectLoginWindowKept(QStringLiteral("alice"), QStringLiteral("wonderland"));
        QVERIFY(!form1().loginState().blnAuthenticated);
    }

    void failedListRequestUndoesAnEarlierAcceptance() {
        signIn(*program);
        QVERIFY(form1().loginState().blnAuthenticated);
        QVERIFY(program->form2().get().close());
        ScriptedResponse closed;
        closed.kind = ScriptedResponse::Kind::CloseWithoutAnswer;
        service->scriptNext("GET", "/direct_messages.xml", closed);
        service->scriptNext("GET", "/direct_messages.xml", closed);
        signIn(*program);
        QVERIFY(!form1().loginState().blnAuthenticated);
        QVERIFY(form1().isVisible());
    }

    void unreachableServiceIsNoSignIn() {
        Program offline(QStringLiteral("http://127.0.0.1:1"));
        offline.start();
        signIn(offline);
        QCOMPARE(boxes->texts(), QStringList(kRetrievalFailed));
        QVERIFY(offline.form1().isVisible());
        QVERIFY(!offline.form2().isLoaded());
    }

    // A page that is no XML at all but came with 200 reads as an empty mailbox.
    void successfulAnswerThatIsNoXmlListsNothing() {
        service->scriptNext("GET", "/direct_messages.xml",
                            answer(200, "<html><body>Welcome</body></html>"));
        signIn(*program);
        QCOMPARE(boxes->texts(), QStringList(retrieved(0)));
        QVERIFY(program->form2().get().isVisible());
        QCOMPARE(program->form2().get().DM_List().count(), 0);
    }
};

QTEST_MAIN(TestSignIn)
#include "test_sign_in.moc"
