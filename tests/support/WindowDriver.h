// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/Program.h"
#include "demo/LocalService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <cstdint>
#include <string>

// Drives the program's windows the way a person would, finding controls by their object names.
namespace window_driver {

// Each helper looks its control up by object name at the moment of use and then acts on it, mostly
// through simulated keys and mouse clicks, so the program's own signal handlers run. The lookup
// never returns null: a wrong name or widget type ends the test program with a message naming the
// control and the window.
template <class T> T *control(QWidget &window, const char *name) {
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s in %s", name, qPrintable(window.objectName()));
    return found;
}

inline demo::StoredMessage dm(std::int64_t id, std::string text, std::string idText = {}) {
    demo::StoredMessage message;
    message.id = id;
    message.text = std::move(text);
    message.idText = std::move(idText);
    return message;
}

// The target of the DELETE that destroys message `id`.
inline std::string destroyTarget(std::int64_t id) {
    return "/direct_messages/destroy/" + std::to_string(id) + ".xml";
}

inline QString root(const demo::LocalService &service) {
    return QString::fromStdString(service.root());
}

// Clears the box first, so the text replaces what was there instead of being added to it.
inline void type(QWidget &window, const char *box, const QString &text) {
    QLineEdit *edit = control<QLineEdit>(window, box);
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline void click(QWidget &window, const char *button) {
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
}

// Sets the state without a click: the button emits toggled() if it was not checked yet, but not
// clicked().
inline void chooseMailbox(Program &program, bool sent) {
    control<QRadioButton>(program.form1(), sent ? "sent" : "rcvd")->setChecked(true);
}

// Types the account into the login window and presses "Authenticate".
inline void signIn(Program &program, const QString &user, const QString &password) {
    type(program.form1(), "username", user);
    type(program.form1(), "password", password);
    click(program.form1(), "login_to_twitter");
}

inline void signIn(Program &program) {
    signIn(program, QStringLiteral("alice"), QStringLiteral("wonderland"));
}

inline QString caption(QWidget &window, const char *button) {
    return control<QPushButton>(window, button)->text();
}

// What the window manager sends when the user presses the close box.
inline void pressCloseBox(QWidget &window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

// The tool tip on screen, if one is.
inline QLabel *shownToolTip() {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->inherits("QTipLabel") && window->isVisible())
            return qobject_cast<QLabel *>(window);
    }
    return nullptr;
}

} // namespace window_driver
