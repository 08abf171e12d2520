// The peers of the start-up benchmark: a Qt Widgets program that shows one empty window, or with
// --label one line of text in it, which is what any window with text pays for its fonts.
#include "ShownProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QWidget window;
    if (label)
        new QLabel(QStringLiteral("Username:"), &window);
    ShownProbe probe;
    window.show();
    return QApplication::exec();
}
