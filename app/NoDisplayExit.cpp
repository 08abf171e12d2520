// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/NoDisplayExit.h"

#include "app/PlatformFailure.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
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
    bool shown; // whether the logging rules in force let it through
};

QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;
std::vector<HeldMessage> held;

// Qt names the platform plugins it could not find in this category: heard whatever the logging
// rules say, and passed on later only where they would have let it through.
constexpr char kPluginCategory[] = "qt.qpa.plugin";
bool pluginWarningsShown = true;
bool pluginInfoShown = true;

void hearPluginMessages(QLoggingCategory *category) {
    if (previousFilter != nullptr)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), kPluginCategory) != 0)
        return;
    pluginWarningsShown = category->isWarningEnabled();
    pluginInfoShown = category->isInfoEnabled();
    category->setEnabled(QtWarningMsg, true);
    category->setEnabled(QtInfoMsg, true);
}

bool shownByTheRules(QtMsgType type, const char *category) {
    if (category == nullptr || qstrcmp(category, kPluginCategory) != 0)
        return true;
    if (type == QtWarningMsg)
        return pluginWarningsShown;
    if (type == QtInfoMsg)
        return pluginInfoShown;
    return true;
}

std::string variable(const char *name) {
    const QByteArray value = qgetenv(name);
    if (value.isNull())
        return std::string(name) + " is not set";
    return std::string(name) + " is \"" + value.toStdString() + "\"";
}

const char *orNull(const std::string &text) {
    return text.empty() ? nullptr : text.c_str();
}

// Qt's one fatal message while the application is made is that no platform plugin could be
// initialised: one it has not, or one that found no display.
void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        QStringList said;
        for (const HeldMessage &message : held)
            said << message.text;
        said << text;
        const std::string variables = variable("DISPLAY") + ", " + variable("WAYLAND_DISPLAY") +
                                      ", " + variable("QT_QPA_PLATFORM");
        const QString line = platformFailureLine(said, QString::fromStdString(variables));
        std::fputs((line.toLocal8Bit() + '\n').constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.file ? context.file : "", context.line,
                    context.function ? context.function : "",
                    context.category ? context.category : "", text,
                    shownByTheRules(type, context.category)});
}

} // namespace

NoDisplayExit::NoDisplayExit() {
    previousHandler = qInstallMessageHandler(holdOrEnd);
    previousFilter = QLoggingCategory::installFilter(hearPluginMessages);
}

NoDisplayExit::~NoDisplayExit() {
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : held) {
        if (!message.shown)
            continue;
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}
