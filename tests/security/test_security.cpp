// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"
#include "service/AuthenticationCheck.h"
#include "service/DestroyAnswer.h"
#include "service/ListReader.h"
#include "service/Module1.h"
#include "tests/security/ProbeAccount.h"
#include "tests/support/CanaryFiles.h"
#include "tests/support/CollectedRows.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/HostileDocuments.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/WindowDriver.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

using namespace window_driver;
using demo::answer;
using demo::LocalService;
using testing_support::CollectedRows;
using testing_support::LoopbackServer;
using testing_support::TestCertificate;

namespace {

// Memory of the process in KiB, from /proc/self/status: "VmRSS" now, "VmHWM" the peak.
qint64 memoryKiB(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Makes the peak start again from the present size, so that a peak reached by an earlier test
// cannot hide one reached now.
bool resetPeakMemory() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

class TestSecurity : public QObject, private ProgramFixture {
    Q_OBJECT

    // By the names the tables use: "loopback" and "otherHost".
    std::map<QString, std::unique_ptr<TestCertificate>> certificates;
    bool haveCertificates = false;
    std::optional<platform::RequestSettingsScope> settings;

    // Every text the program has put in front of the user.
    QStringList everythingShown() {
        QStringList shown = boxes->texts();
        if (Form2 *form2 = program->form2().loaded()) {
            const auto *list = control<platform::ListBox>(*form2, "DM_List");
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
        }
        shown << program->form1().loginState().strErrorMessage;
        return shown;
    }

private Q_SLOTS:
    void initTestCase() {
        certificates[QStringLiteral("loopback")] = std::make_unique<TestCertificate>(
            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("IP:127.0.0.1"));
        certificates[QStringLiteral("otherHost")] = std::make_unique<TestCertificate>(
            QStringLiteral("/CN=other.example"), QStringLiteral("DNS:other.example"));
        haveCertificates = certificates[QStringLiteral("loopback")]->isValid() &&
                           certificates[QStringLiteral("otherHost")]->isValid();
    }

    void init() {
        startBoxes();
        settings.emplace();
    }

    void cleanup() {
        stop();
        settings.reset();
    }

    // A service that cannot prove it is the one addressed never sees a request, so the
    // credentials never leave.
    void signInOverTls_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("self-signed, not trusted") << QStringLiteral("loopback") << false << false;
        QTest::newRow("trusted, but for another host name")
            << QStringLiteral("otherHost") << true << false;
        QTest::newRow("trusted and for this host") << QStringLiteral("loopback") << true << true;
    }

    void signInOverTls() {
        QFETCH(QString, certificate);
        QFETCH(bool, trusted);
        QFETCH(bool, signsIn);
        if (!haveCertificates)
            QSKIP("openssl could not make the test certificates");
        const TestCertificate &made = *certificates.at(certificate);
        LocalService::Options options;
        options.certFile = made.certFile().toStdString();
        options.keyFile = made.keyFile().toStdString();
        startService(options);
        QVERIFY(service->isListening());
        service->setReceived({dm(11, "one")});
        QVERIFY(service->root().rfind("https://", 0) == 0);
        if (trusted)
            platform::requestSettings().extraCaFile = made.certFile().toStdString();
        startProgram();

        signIn(*program);

        if (signsIn) {
            QCOMPARE(boxes->texts(), QStringList(expected_texts::retrieved(1)));
            QCOMPARE(service->requests().size(), std::size_t(1));
            QCOMPARE(service->requests()[0].password, std::string("wonderland"));
            return;
        }
        QCOMPARE(boxes->texts(), QStringList(expected_texts::kRetrievalFailed));
        QCOMPARE(boxes->boxes()[0].style, 16);
        QVERIFY(service->requests().empty());
        QVERIFY(program->form1().isVisible());
        QVERIFY(!program->form2().isLoaded());
        QCOMPARE(control<QLineEdit>(program->form1(), "password")->text(),
                 QStringLiteral("wonderland"));
    }

    void externalEntitiesStayOut_data() {
        // @file@: a file holding the canary; @dtd@: a file declaring the entity `e` as the
        // canary; @url@: a loopback address that serves the canary to whoever asks.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        const QString list = QStringLiteral(
            "<direct-messages type=\"array\"><direct_message><id>11</id><text>&e;</text>"
            "</direct_message></direct-messages>");
        const QString error = QStringLiteral(
            "<hash><request>/direct_messages.xml</request><error>&e;</error></hash>");
        const struct {
            const char *name;
            QString doctype;
        } declarations[] = {
            {"entity from a file URL", QStringLiteral("[<!ENTITY e SYSTEM \"file://@file@\">]")},
            {"entity from a plain path", QStringLiteral("[<!ENTITY e SYSTEM \"@file@\">]")},
            {"entity from a loopback address",
             QStringLiteral("[<!ENTITY e SYSTEM \"@url@/e.txt\">]")},
            {"parameter entity from a file",
             QStringLiteral("[<!ENTITY % p SYSTEM \"@dtd@\"> %p;]")},
            {"parameter entity from a loopback address",
             QStringLiteral("[<!ENTITY % p SYSTEM \"@url@/p.dtd\"> %p;]")},
            {"external subset from a file", QStringLiteral("SYSTEM \"@dtd@\"")},
            {"external subset at a loopback address", QStringLiteral("SYSTEM \"@url@/s.dtd\"")},
        };
        for (const auto &declaration : declarations) {
            QTest::addRow("list, %s", declaration.name)
                << 200
                << QStringLiteral("<!DOCTYPE direct-messages %1>%2").arg(declaration.doctype, list);
            QTest::addRow("error document, %s", declaration.name)
                << 401 << QStringLiteral("<!DOCTYPE hash %1>%2").arg(declaration.doctype, error);
        }
    }

    void externalEntitiesStayOut() {
        QFETCH(int, status);
        QFETCH(QString, body);
        testing_support::CanaryFiles bait;
        QVERIFY(bait.isValid());
        LocalService address;
        for (int i = 0; i < 3; ++i)
            address.scriptNext("GET", "/", answer(200, bait.dtd().toStdString()));
        LoopbackServer counted(testing_support::forwardTo(address.port()));
        QVERIFY(counted.isListening());
        body.replace(QStringLiteral("@file@"), bait.textPath())
            .replace(QStringLiteral("@dtd@"), bait.dtdPath())
            .replace(QStringLiteral("@url@"), QString::fromStdString(counted.root()));

        startService();
        service->scriptNext("GET", "/direct_messages.xml", answer(status, body.toStdString()));
        startProgram();

        signIn(*program);

        QVERIFY(!boxes->texts().isEmpty());
        for (const QString &text : everythingShown())
            QVERIFY2(!text.contains(bait.canary()), qPrintable(text));
        QCOMPARE(counted.accepted(), 0);
        QVERIFY(address.requests().empty());
        // A file opened but not shown is a read all the same.
        QVERIFY(!bait.wasOpened());
    }

    void entityBombsStayBounded_data() {
        QTest::addColumn<QString>("body");
        QString laughs = QStringLiteral("<!ENTITY l0 'lollollollollollollollollollol'>");
        for (int level = 1; level <= 12; ++level) {
            QString refs;
            for (int k = 0; k < 10; ++k)
                refs += QStringLiteral("&l%1;").arg(level - 1);
            laughs += QStringLiteral("<!ENTITY l%1 '%2'>").arg(level).arg(refs);
        }
        const QString big = QStringLiteral("<!ENTITY big '%1'>").arg(QString(100000, u'x'));
        QString bigs;
        for (int i = 0; i < 10000; ++i)
            bigs += QStringLiteral("&big;");

        QTest::newRow("laughs in the error text")
            << QStringLiteral("<!DOCTYPE hash [%1]><hash><error>&l12;</error></hash>").arg(laughs);
        QTest::newRow("laughs in a message text")
            << QStringLiteral("<!DOCTYPE direct-messages [%1]><direct-messages><direct_message>"
                              "<id>1</id><text>&l12;</text></direct_message></direct-messages>")
                   .arg(laughs);
        QTest::newRow("laughs in an attribute")
            << QStringLiteral("<!DOCTYPE hash [%1]><hash a='&l12;'><error>x</error></hash>")
                   .arg(laughs);
        QTest::newRow("recursive entities")
            << QStringLiteral("<!DOCTYPE hash [<!ENTITY a '&b;'><!ENTITY b '&a;'>]>"
                              "<hash><error>&a;</error></hash>");
        QTest::newRow("quadratic blowup in a message text")
            << QStringLiteral("<!DOCTYPE direct-messages [%1]><direct-messages><direct_message>"
                              "<id>1</id><text>%2</text></direct_message></direct-messages>")
                   .arg(big, bigs);
        QTest::newRow("quadratic blowup in an attribute")
            << QStringLiteral("<!DOCTYPE hash [%1]><hash a='%2'><error>x</error></hash>")
                   .arg(big, bigs);
    }

    // Fully expanded these would be gigabytes: each reading must stay small and either find
    // nothing or report its failure. Its time is the bench's to measure.
    void entityBombsStayBounded() {
        QFETCH(QString, body);
        const qint64 limitKiB = 100 * 1024;

        QVERIFY(resetPeakMemory());
        qint64 before = memoryKiB("VmRSS");
        QString errorText = QStringLiteral("before");
        const bool accepted = service::CheckAuthenticationStatus(body, errorText, boxes->fn());
        QVERIFY2(memoryKiB("VmHWM") - before < limitKiB, "the check grew memory past 100 MB");
        // Either no `hash` was found, or a rejection was read whole, or the check said it failed.
        if (accepted)
            QCOMPARE(errorText, QStringLiteral("Nothing"));
        if (!boxes->boxes().empty())
            QCOMPARE(boxes->texts(), QStringList(expected_texts::kCheckFailed));
        QVERIFY(errorText.size() <= body.size());
        boxes->clear();

        service::Module1 module;
        CollectedRows rows;
        QVERIFY(resetPeakMemory());
        before = memoryKiB("VmRSS");
        service::ReadXMLFile(
            body, module, [&rows]() -> service::MessageRows & { return rows; }, boxes->fn());
        QVERIFY2(memoryKiB("VmHWM") - before < limitKiB, "the reader grew memory past 100 MB");
        QVERIFY(rows.texts.isEmpty());
        if (module.DM_Count != 0)
            QCOMPARE(boxes->texts(), QStringList(expected_texts::kParseFailed));
    }

    // Names chosen so that a hash anyone can compute puts them on one slot of a table, each used
    // again and again, in a full page and in a destroy answer: read right, and within memory.
    // Their time is the bench's to measure.
    void chosenNamesStayBounded_data() {
        QTest::addColumn<bool>("asPrefixes");
        QTest::newRow("element names") << false;
        QTest::newRow("namespace prefixes") << true;
    }

    void chosenNamesStayBounded() {
        QFETCH(bool, asPrefixes);
        const std::vector<std::string> names = hostile_documents::collidingNames(2000, 12);
        const auto flooded = [&](const std::string &document) {
            return asPrefixes ? hostile_documents::declaredPrefixes(document, names, 2'000'000)
                              : hostile_documents::namedElements(document, names, 2'000'000);
        };
        const qint64 limitKiB = 10 * 2'000'000 / 1024;

        const platform::ResponseBody page =
            platform::ResponseBody::fromBytes(flooded(hostile_documents::fullPage()));
        QVERIFY(resetPeakMemory());
        qint64 before = memoryKiB("VmRSS");
        service::Module1 module;
        CollectedRows rows;
        service::ReadXMLFile(
            page, module, [&rows]() -> service::MessageRows & { return rows; }, boxes->fn());
        QVERIFY2(memoryKiB("VmHWM") - before < limitKiB, "the reader grew past 10 x the body");
        QCOMPARE(module.DM_Count, std::int16_t(200));
        QCOMPARE(rows.texts.size(), 200);
        QCOMPARE(module.DM_IDs[199], 4801);
        QVERIFY(boxes->boxes().empty());

        demo::StoredMessage message;
        message.id = 1001;
        message.text = "Message 1001";
        const platform::ResponseBody destroyed =
            platform::ResponseBody::fromBytes(flooded(LocalService::messageDocument(message)));
        QVERIFY(resetPeakMemory());
        before = memoryKiB("VmRSS");
        QVERIFY(service::namesMessage(destroyed, 1001));
        QVERIFY2(memoryKiB("VmHWM") - before < limitKiB, "the check grew past 10 x the body");
    }

    // The password goes to the service and nowhere else: a whole session, run in a process of its
    // own with every Qt logging category switched on, writes neither the password nor an
    // Authorization header to its standard output or error.
    void credentialsNeverReachTheOutput() {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=true"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(QUILLORY_SESSION_PROBE), {});
        QVERIFY2(probe.waitForFinished(120000), "the session probe did not finish");
        const QByteArray out = probe.readAllStandardOutput();
        const QByteArray err = probe.readAllStandardError();
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                 err.constData());
        QVERIFY(out.contains(probe_account::kDoneMarker));
        QVERIFY(err.contains(probe_account::kDoneMarker));

        const QByteArray user = probe_account::kUser;
        const QByteArrayList secrets = {
            probe_account::kPassword,
            probe_account::kWrongPassword,
            (user + ':' + probe_account::kPassword).toBase64(),
            (user + ':' + probe_account::kWrongPassword).toBase64(),
            "authorization",
        };
        for (const QByteArray &channel : {out, err}) {
            const QByteArray lower = channel.toLower();
            for (const QByteArray &secret : secrets)
                QVERIFY2(!lower.contains(secret.toLower()), secret.constData());
        }
    }
};

QTEST_MAIN(TestSecurity)
#include "test_security.moc"
