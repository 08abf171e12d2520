// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's command line, run as a user runs it: --help and --version print and exit without
// a display, naming the service address the program was built for, every other argument leaves the
// program starting as it always has, and a program that finds no display, or no platform plugin,
// says so in one line.

#include "config/BuildConfig.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

namespace {

// Runs the built program as a child process and judges it by its two output streams, its exit code
// and whether it is still running after a while. Each run starts from the system environment
// without the three display variables, so the desktop the tests run on cannot change a result; a
// test then puts back just the variables its case needs. Each test function is paired with a _data
// function, whose rows it is run with one at a time.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");

        const QString root = QRegularExpression::escape(QStringLiteral(QUILLORY_SERVICE_ROOT));
        const QString help =
            QStringLiteral(
                "^Usage: \\S*quillory \\[options\\]\\n.*\\nIt signs in at %1, the service "
                "address it was built for\\.\\n.*\\n  -h, --help +Displays this help and "
                "exits\\.\\n  -v, --version +Displays version information\\.\\n  --verbose "
                "+Writes one line per request to standard error: .*\\n$")
                .arg(root);
        const QString version =
            QStringLiteral("^Quillory %1\\nBuilt for the service at %2\\n$")
                .arg(QRegularExpression::escape(QStringLiteral(QUILLORY_VERSION)), root);
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
        QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version;
        QTest::newRow("after Qt's own option")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"),
                           QStringLiteral("--version")}
            << version;
        QTest::newRow("with an unknown option")
            << QStringList{QStringLiteral("--no-such-option"), QStringLiteral("--help")} << help;
    }

    void answersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);

        QProcess program;
        program.setProcessEnvironment(withoutDisplay());
        program.start(QStringLiteral(QUILLORY_PATH), arguments);
        // A program that went on to its window instead of answering would not finish by itself, so
        // it fails here after 30 seconds.
        QVERIFY(program.waitForFinished(30000));
        // Checked before the exit code, which means something only when the process was not ended
        // by a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        QVERIFY2(QRegularExpression(output, QRegularExpression::DotMatchesEverythingOption)
                     .match(printed)
                     .hasMatch(),
                 qPrintable(printed));
        // Warnings count as failures too: an answer leaves standard error empty.
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }

    // Qt aborts when it can open no display, which leaves a core dump; the program says why: the
    // plugin Qt does not have, whatever the display, or else that there is no display.
    void endsWithOneLineWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("line");

        const auto noDisplay = [](const QString &variables) {
            return QRegularExpression::escape(
                QStringLiteral("quillory: cannot open a display (%1)").arg(variables));
        };
        // The plugins Qt has differ between machines; the X one is always among them.
        const QString noBogus = QStringLiteral(
            "quillory: cannot load Qt's platform plugin \"bogus\": it is not installed "
            "\\(installed: [^)]*\\bxcb\\b[^)]*\\)");
        QTest::newRow("no display variable")
            << QStringList{} << QString() << QString()
            << noDisplay(QStringLiteral("DISPLAY is not set, WAYLAND_DISPLAY is not set, "
                                        "QT_QPA_PLATFORM is not set"));
        QTest::newRow("--verbose changes nothing")
            << QStringList{QStringLiteral("--verbose")} << QString() << QString()
            << noDisplay(QStringLiteral("DISPLAY is not set, WAYLAND_DISPLAY is not set, "
                                        "QT_QPA_PLATFORM is not set"));
        // Qt warns first that it could not connect: that goes with the failure.
        QTest::newRow("an X display nobody serves")
            << QStringList{} << QStringLiteral(":9876") << QString()
            << noDisplay(QStringLiteral("DISPLAY is \":9876\", WAYLAND_DISPLAY is not set, "
                                        "QT_QPA_PLATFORM is not set"));
        QTest::newRow("QT_QPA_PLATFORM names a plugin Qt does not have")
            << QStringList{} << QString() << QStringLiteral("bogus") << noBogus;
        QTest::newRow("-platform names a plugin Qt does not have")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("bogus")} << QString()
            << QString() << noBogus;
        QTest::newRow("-platform bogus with a display variable")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("bogus")}
            << QStringLiteral(":9876") << QString() << noBogus;
        QTest::newRow("a plugin Qt does not have, then one without a display")
            << QStringList{} << QString() << QStringLiteral("bogus;xcb") << noBogus;
    }

    void endsWithOneLineWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, line);

        QProcessEnvironment environment = withoutDisplay();
        if (!display.isNull())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isNull())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLORY_PATH), arguments);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString printed = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(QRegularExpression(QStringLiteral("^%1\n$").arg(line)).match(printed).hasMatch(),
                 qPrintable(printed));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // Anything else goes on to the login window, as before there were options. Qt's own
    // single-dash options hold the letters of -h and -v: they must not read as those.
    void otherArgumentsStartTheProgram_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--no-such-option")};
        QTest::newRow("word") << QStringList{QStringLiteral("hello")};
        QTest::newRow("-reverse") << QStringList{QStringLiteral("-reverse")};
        // This option takes a file name, and /dev/null is a file that reads as empty.
        QTest::newRow("-stylesheet")
            << QStringList{QStringLiteral("-stylesheet"), QStringLiteral("/dev/null")};
        // By convention a bare -- ends the options, so the --help behind it is an ordinary word
        // and must not be answered.
        QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("--help")};
    }

    void otherArgumentsStartTheProgram() {
        QFETCH(QStringList, arguments);

        QProcessEnvironment environment = withoutDisplay();
        // Qt's offscreen platform needs no display, so the program can get as far as its window
        // and keep running.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLORY_PATH), arguments);
        // Without this a program that could not be launched would pass: waitForFinished() also
        // returns false when no process is running.
        QVERIFY(program.waitForStarted());
        // The program runs until its window is closed: still running means it did not answer.
        QVERIFY2(!program.waitForFinished(2000),
                 (program.readAllStandardOutput() + program.readAllStandardError()).constData());
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        // The program has no reason to end by itself. Waiting after the kill lets the process be
        // gone before its QProcess object is destroyed.
        program.kill();
        program.waitForFinished();
    }
};

// This main creates no GUI application, so the test itself runs where there is no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
