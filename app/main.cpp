#include "BuildConfig.h"
#include "app/Program.h"
#include "platform/ProgramExit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {

// Answers --help and --version before the GUI starts, so that they print without a display and
// never open a window. Every other argument is left to Qt and otherwise ignored, as before.
std::optional<int> answerInformationRequest(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    // Qt's own options are single-dash words: -reverse must not read as -r -e -v -e ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Deletes your direct messages in bulk. Without an option it opens its login window.\n"
        "Qt's own options, such as -platform wayland, are accepted as in every Qt program."));
    // Not addHelpOption(): its --help-all would list Qt's GUI options, which are only known once
    // the GUI has started.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.parse(arguments);
    if (!parser.isSet(help) && !parser.isSet(version))
        return std::nullopt;

    const QCoreApplication app(argc, argv); // names the program in the usage line
    const QString text =
        parser.isSet(help) ? parser.helpText()
                           : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                           QCoreApplication::applicationVersion());
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));
    if (const std::optional<int> status = answerInformationRequest(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));
    // The desktop entry's name: on Wayland it is the windows' app id, which ties them to the
    // entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corbisk.quillory"));

    int status = 0;
    {
        Program program(QStringLiteral(QUILLORY_SERVICE_ROOT));
        program.start();
        status = QApplication::exec();
    }
    return platform::endAfterEventLoop(status);
}
