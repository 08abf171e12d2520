#include "BuildConfig.h"
#include "Program.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillory"));

    Program program(QStringLiteral(QUILLORY_SERVICE_ROOT));
    program.start();
    return QApplication::exec();
}
