// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/LocalService.h"
#include "service/DirectMessagesRequests.h"
#include "service/ListReader.h"
#include "service/Module1.h"
#include "tests/support/CollectedRows.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

constexpr int waitMs = 15000;

// What one sign-in lists: the rows and their IDs, as the program reads them.
struct Listing {
    QStringList texts;
    QList<std::int32_t> ids;
};

// The demo service as a separate process, started with `arguments` and stopped by SIGTERM.
class DemoService {
public:
    explicit DemoService(const QStringList &arguments) {
        process_.start(QStringLiteral(DEMO_SERVICE_PATH), arguments);
    }
    ~DemoService() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(waitMs);
        }
    }

    // Waits for the line that says where it listens; empty when it exited instead.
    QString waitForRoot() {
        static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
        while (true) {
            const QRegularExpressionMatch match = listening.match(output_);
            if (match.hasMatch())
                return match.captured(1);
            if (!process_.waitForReadyRead(waitMs))
                return {};
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
        }
    }

    // Stops it and returns everything it printed on standard output, line by line.
    QStringList stop(int *exitCode) {
        process_.terminate();
        if (!process_.waitForFinished(waitMs))
            return {};
        *exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return output_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    QProcess process_;
    QString output_;
};

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

Finished runToEnd(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral(DEMO_SERVICE_PATH), arguments);
    Finished finished;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished(waitMs);
        return finished;
    }
    finished.exitCode = process.exitCode();
    finished.out = QString::fromUtf8(process.readAllStandardOutput());
    finished.err = QString::fromUtf8(process.readAllStandardError());
    return finished;
}

Listing signIn(const QString &root, const service::Credentials &account,
               testing_support::MessageBoxRecorder &boxes) {
    const service::RequestOutcome outcome =
        service::GetDirectMessages(root, service::Mailbox::Received, account, boxes.fn());
    service::Module1 module;
    testing_support::CollectedRows rows;
    service::ReadXMLFile(
        outcome.body, module, [&rows]() -> service::MessageRows & { return rows; }, boxes.fn());
    Listing listing;
    listing.texts = rows.texts;
    for (int i = 0; i < module.DM_Count && i < static_cast<int>(module.DM_IDs.size()); ++i)
        listing.ids << module.DM_IDs[static_cast<std::size_t>(i)];
    return listing;
}

} // namespace

class TestDemoService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badOptionsStopAtOnce_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const auto args = [](const char *line) {
            return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        };
        QTest::newRow("unknown option") << args("--colour red") << QStringLiteral("'colour'");
        QTest::newRow("port without value") << args("--port") << QStringLiteral("'--port'");
        QTest::newRow("port not a number")
            << args("--port http") << QStringLiteral("--port: 'http' is not a port number");
        QTest::newRow("port too large")
            << args("--port 65536") << QStringLiteral("--port: '65536' is not a port number");
        QTest::newRow("port negative")
            << args("--port=-1") << QStringLiteral("--port: '-1' is not a port number");
        QTest::newRow("address a name")
            << args("--address localhost") << QStringLiteral("'localhost' is not an IP address");
        QTest::newRow("address out of range")
            << args("--address 127.0.0.256") << QStringLiteral("is not an IP address");
        QTest::newRow("empty user") << args("--user=") << QStringLiteral("--user:");
        // Basic credentials could not carry it.
        QTest::newRow("colon in user") << args("--user a:b") << QStringLiteral("--user:");
        QTest::newRow("empty password") << args("--password=") << QStringLiteral("--password:");
        QTest::newRow("stray argument") << args("8765") << QStringLiteral("'8765'");
    }

    void badOptionsStopAtOnce() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Finished finished = runToEnd(arguments);
        QCOMPARE(finished.exitCode, 2);
        QVERIFY2(finished.err.contains(message), qPrintable(finished.err));
        QVERIFY2(finished.err.contains(QStringLiteral("--help")), qPrintable(finished.err));
        QVERIFY2(!finished.out.contains(QStringLiteral("listening")), qPrintable(finished.out));
    }

    void takenPortIsReported_data() {
        QTest::addColumn<bool>("sharesPorts");
        QTest::newRow("held by a plain listener") << false;
        // cpp-httplib listens with SO_REUSEPORT: a second such server would quietly share the
        // port with the first and get half its connections.
        QTest::newRow("held by a server that shares ports") << true;
    }

    void takenPortIsReported() {
        QFETCH(bool, sharesPorts);
        QTcpServer plain;
        std::unique_ptr<demo::LocalService> sharing;
        int port = 0;
        if (sharesPorts) {
            sharing = std::make_unique<demo::LocalService>();
            QVERIFY(sharing->isListening());
            port = sharing->port();
        } else {
            QVERIFY(plain.listen(QHostAddress::LocalHost));
            port = plain.serverPort();
        }

        const Finished finished = runToEnd({QStringLiteral("--port"), QString::number(port)});
        QCOMPARE(finished.exitCode, 1);
        QVERIFY2(finished.err.contains(QStringLiteral("port %1").arg(port)) &&
                     finished.err.contains(QStringLiteral("already in use")),
                 qPrintable(finished.err));
        QVERIFY2(!finished.out.contains(QStringLiteral("listening")), qPrintable(finished.out));
    }

    // A newcomer's session: the sign-in lists one page of a larger mailbox, three deletions
    // remove exactly those messages, the next sign-in lists what follows, and the log has one
    // line per request.
    void deletionsShowInTheNextSignIn() {
        DemoService demo({QStringLiteral("--port"), QStringLiteral("0")});
        const QString root = demo.waitForRoot();
        QVERIFY2(!root.isEmpty(), qPrintable(demo.errors()));
        const service::Credentials account{QStringLiteral("demo"), QStringLiteral("quillory-demo")};
        testing_support::MessageBoxRecorder boxes;

        const Listing first = signIn(root, account, boxes);
        QCOMPARE(first.texts.size(), 200);
        QCOMPARE(first.ids.size(), 200);
        const QString all = first.texts.join(QLatin1Char('\n'));
        for (const QString &sample : {QStringLiteral("&"), QStringLiteral("<"),
                                      QStringLiteral("\u00e9"), QStringLiteral("\U0001F389")})
            QVERIFY2(all.contains(sample), qPrintable(sample));

        const QString listed = QStringLiteral("GET /direct_messages.xml?count=200 200");
        QStringList expectedLog{listed};
        QList<std::int32_t> leftIds = first.ids;
        QStringList leftTexts = first.texts;
        for (int row : {199, 5, 0}) {
            const std::int32_t id = first.ids[row];
            QVERIFY(service::DeleteDirectMessages(root, id, account, boxes.fn()).succeeded);
            expectedLog << QStringLiteral("DELETE /direct_messages/destroy/%1.xml 200").arg(id);
            leftIds.removeAt(row);
            leftTexts.removeAt(row);
        }

        const Listing second = signIn(root, account, boxes);
        expectedLog << listed;
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(second.ids.size(), 200);
        QCOMPARE(second.ids.mid(0, 197), leftIds);
        QCOMPARE(second.texts.mid(0, 197), leftTexts);
        // The three that were past the first page.
        for (int row = 197; row < 200; ++row)
            QVERIFY(!first.ids.contains(second.ids[row]));

        int exitCode = -1;
        const QStringList lines = demo.stop(&exitCode);
        QCOMPARE(exitCode, 0);
        QVERIFY2(lines.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("user name \"demo\", password \"quillory-demo\"")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(requestLines(lines), expectedLog);
        QVERIFY(lines.last().contains(QStringLiteral("stopped")));
    }

    void chosenPasswordIsNeverPrinted() {
        const QString password = QStringLiteral("s3cret-Passw0rd");
        DemoService demo({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--user"),
                          QStringLiteral("zoe"), QStringLiteral("--password"), password});
        const QString root = demo.waitForRoot();
        QVERIFY2(!root.isEmpty(), qPrintable(demo.errors()));
        testing_support::MessageBoxRecorder boxes;

        QCOMPARE(signIn(root, {QStringLiteral("zoe"), password}, boxes).texts.size(), 200);
        const service::RequestOutcome refused = service::GetDirectMessages(
            root, service::Mailbox::Received, {QStringLiteral("zoe"), QStringLiteral("wrong")},
            boxes.fn());
        QVERIFY(refused.body.contains(QStringLiteral("Could not authenticate you.")));

        int exitCode = -1;
        const QStringList lines = demo.stop(&exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(requestLines(lines),
                 (QStringList{QStringLiteral("GET /direct_messages.xml?count=200 200"),
                              QStringLiteral("GET /direct_messages.xml?count=200 401")}));
        const QString printed = lines.join(QLatin1Char('\n')) + demo.errors();
        QVERIFY2(printed.contains(QStringLiteral("user name \"zoe\"")), qPrintable(printed));
        const QString basic =
            QString::fromLatin1(QStringLiteral("zoe:%1").arg(password).toUtf8().toBase64());
        for (const QString &secret : {password, basic, QStringLiteral("Authorization")})
            QVERIFY2(!printed.contains(secret, Qt::CaseInsensitive), qPrintable(printed));
    }

private:
    static QStringList requestLines(const QStringList &lines) {
        static const QRegularExpression request(QStringLiteral("^(GET|DELETE|POST|PUT) "));
        return lines.filter(request);
    }
};

QTEST_GUILESS_MAIN(TestDemoService)
#include "test_demo_service.moc"
