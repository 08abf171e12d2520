// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include "platform/net/RequestLog.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

std::optional<int> answerCommandLine(int argc, char *argv[], const QString &serviceRoot) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    // Qt's own options are single-dash words: -reverse must not read as -r -e -v -e ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // A packaged program is built for one service address, which nothing at run time changes:
    // the user learns here where it will send the name and password.
    parser.setApplicationDescription(
        QStringLiteral(
            "Deletes your direct messages in bulk. Without an option it opens its login window.\n"
            "It signs in at %1, the service address it was built for.\n"
            "Qt's own options, such as -platform wayland, are accepted as in every Qt program.")
            .arg(serviceRoot));
    // Not addHelpOption(): its --help-all would list Qt's GUI options, which are only known once
    // the GUI has started.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Writes one line per request to standard error: method, path, HTTP "
                       "status or why no answer came, bytes received and time taken."));
    parser.addOption(verbose);
    parser.parse(arguments);
    if (!parser.isSet(help) && !parser.isSet(version)) {
        platform::setRequestLogging(parser.isSet(verbose));
        return std::nullopt;
    }

    const QCoreApplication app(argc, argv); // names the program in the usage line
    const QString text = parser.isSet(help)
                             ? parser.helpText()
                             : QStringLiteral("%1 %2\nBuilt for the service at %3\n")
                                   .arg(QCoreApplication::applicationName(),
                                        QCoreApplication::applicationVersion(), serviceRoot);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
