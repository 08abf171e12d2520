// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The start-up benchmark's peer: a plain Qt Widgets program that shows the login window's form,
// built from the same layout file, so the same widgets with the same texts, fonts and places, and
// nothing of the program's own.
#include "ui_Form1.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    Ui::Form1 form;
    form.setupUi(&window);
    window.show();
    return QApplication::exec();
}
