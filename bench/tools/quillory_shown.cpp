// The program's start-up exactly as main.cpp does it, leaving once the login window is shown.
#include "BuildConfig.h"
#include "Program.h"
#include "ShownProbe.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillory/icon.png")));

    Program program(QStringLiteral(QUILLORY_SERVICE_ROOT));
    ShownProbe probe;
    program.start();
    return QApplication::exec();
}
