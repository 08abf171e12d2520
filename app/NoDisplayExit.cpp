// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/NoDisplayExit.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

std::string variable(const char *name) {
    const QByteArray value = qgetenv(name);
    if (value.isNull())
        return std::string(name) + " is not set";
    return std::string(name) + " is \"" + value.toStdString() + "\"";
}

const char *orNull(const std::string &text) {
    return text.empty() ? nullptr : text.c_str();
}

// Qt's one fatal message while the application is made is that no platform, and so no display,
// could be opened.
void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        const std::string line = "quillory: cannot open a display (" + variable("DISPLAY") + ", " +
                                 variable("WAYLAND_DISPLAY") + ", " + variable("QT_QPA_PLATFORM") +
                                 ")\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.file ? context.file : "", context.line,
                    context.function ? context.function : "",
                    context.category ? context.category : "", text});
}

} // namespace

NoDisplayExit::NoDisplayExit() {
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

NoDisplayExit::~NoDisplayExit() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}
