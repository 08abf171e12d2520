// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

// --verbose as a user reads it on standard error: the program's own command line switches it
// on, the windows sign in and delete against the local service, and each request leaves one
// line saying what was asked and how it ended, never the account's name, password or
// Authorization header; without the option nothing is written.

#include "app/CommandLine.h"
#include "platform/MessageBoxStyle.h"
#include "platform/list/ListBox.h"
#include "platform/net/RequestSettings.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/WindowDriver.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <memory>

using demo::LocalService;
using testing_support::TestCertificate;
using namespace window_driver;

namespace {

const QString kUser = QStringLiteral("verbose-user-7q");
const QString kPassword = QStringLiteral("s3cret-Pa55-x9");
const QString kWrongPassword = QStringLiteral("not-the-Pa55-k2");

// Points the process's standard error at a file while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // Everything written so far; standard error goes back to where it was.
    QString text() {
        restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

// The program's own option handling, as main runs it.
void commandLine(const QStringList &options) {
    QList<QByteArray> words{QByteArrayLiteral("quillory")};
    for (const QString &option : options)
        words.append(option.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    QVERIFY(!answerCommandLine(int(words.size()), argv.data(), QString()).has_value());
}

QStringList requestLines(const QString &captured) {
    QStringList lines;
    for (const QString &line : captured.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("quillory: ")))
            lines.append(line);
    return lines;
}

const QString kListLine =
    QStringLiteral("quillory: GET /direct_messages\\.xml\\?count=200 -> %1, %2 bytes in \\d+ ms");

enum class Service { Http, HttpsUntrusted };

} // namespace

Q_DECLARE_METATYPE(Service)

class TestVerbose : public QObject, private ProgramFixture {
    Q_OBJECT

    void startAgainst(Service kind) {
        LocalService::Options options;
        options.user = kUser.toStdString();
        options.password = kPassword.toStdString();
        if (kind == Service::HttpsUntrusted) {
            QVERIFY2(certificate_->isValid(), "openssl could not make a certificate");
            options.certFile = certificate_->certFile().toStdString();
            options.keyFile = certificate_->keyFile().toStdString();
        }
        startBoxes();
        startService(options);
        service->setReceived({dm(11, "one"), dm(22, "two")});
        startProgram();
    }

    // Nothing that could give the account away, anywhere in what was written.
    static void expectNoCredentials(const QString &captured) {
        const QByteArray basic = (kUser + QLatin1Char(':') + kPassword).toUtf8().toBase64();
        for (const QString &secret : {kUser, kPassword, kWrongPassword, QString::fromLatin1(basic),
                                      QStringLiteral("Authorization"), QStringLiteral("Basic ")})
            QVERIFY2(!captured.contains(secret, Qt::CaseInsensitive), qPrintable(captured));
    }

private Q_SLOTS:
    void initTestCase() {
        certificate_ = std::make_unique<TestCertificate>(QStringLiteral("/CN=127.0.0.1"),
                                                         QStringLiteral("IP:127.0.0.1"));
    }

    void cleanup() {
        stop();
        commandLine({});
    }

    void signInWritesOneLine_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<Service>("kind");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("line"); // empty: no line at all

        const QStringList verbose{QStringLiteral("--verbose")};
        const QString listBytes =
            QString::number(LocalService::listDocument({dm(11, "one"), dm(22, "two")}).size());
        QTest::newRow("signed in") << verbose << Service::Http << kPassword
                                   << kListLine.arg(QStringLiteral("HTTP 200"), listBytes);
        QTest::newRow("refused") << verbose << Service::Http << kWrongPassword
                                 << kListLine.arg(QStringLiteral("HTTP 401"),
                                                  QStringLiteral("[1-9]\\d*"));
        // libcurl's own words, which name the certificate problem.
        QTest::newRow("certificate not trusted")
            << verbose << Service::HttpsUntrusted << kPassword
            << kListLine.arg(QStringLiteral("no answer \\(SSL certificate problem: [^)]+\\)"),
                             QStringLiteral("0"));
        QTest::newRow("without --verbose")
            << QStringList{} << Service::Http << kPassword << QString();
        QTest::newRow("with another argument") << QStringList{QStringLiteral("--no-such-option")}
                                               << Service::Http << kPassword << QString();
    }

    void signInWritesOneLine() {
        QFETCH(QStringList, options);
        QFETCH(Service, kind);
        QFETCH(QString, password);
        QFETCH(QString, line);
        startAgainst(kind);
        commandLine(options);

        StandardErrorCapture capture;
        signIn(*program, kUser, password);
        const QString captured = capture.text();

        QCOMPARE(service->requests().size(), std::size_t(kind == Service::Http ? 1 : 0));
        const QStringList lines = requestLines(captured);
        if (line.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(captured));
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(line))
                         .match(lines.first())
                         .hasMatch(),
                     qPrintable(lines.first()));
        }
        expectNoCredentials(captured);
    }

    // A deletion is a request like any other: its method and path, and how the service took it.
    void deletionWritesItsLine() {
        startAgainst(Service::Http);
        commandLine({QStringLiteral("--verbose")});
        StandardErrorCapture capture;
        signIn(*program, kUser, kPassword);
        program->form2().get().DM_List().setSelected(1, true);
        boxes->answerNext(platform::vbYes);
        click(program->form2().get(), "Command4");
        const QString captured = capture.text();

        const QStringList lines = requestLines(captured);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^quillory: DELETE /direct_messages/destroy/22\\.xml -> "
                                    "HTTP 200, [1-9]\\d* bytes in \\d+ ms$"))
                     .match(lines.at(1))
                     .hasMatch(),
                 qPrintable(lines.at(1)));
        expectNoCredentials(captured);
    }

private:
    std::unique_ptr<TestCertificate> certificate_;
};

QTEST_MAIN(TestVerbose)
#include "test_verbose.moc"
