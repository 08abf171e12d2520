// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/net/TransportLoader.h"

#include "config/BuildConfig.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace platform {
namespace {

QString programDirectory() {
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

// Only from where the program itself lies: beside it as installed, or, for a program inside the
// build tree, where the file the tree put beside it says. No package installs that file.
QStringList candidates() {
    const QString directory = programDirectory();
    QStringList paths{QDir::cleanPath(directory + QLatin1Char('/') +
                                      QStringLiteral(QUILLORY_TRANSPORT_FROM_PROGRAM_DIR))};
    QFile inTree(directory + QLatin1Char('/') + QStringLiteral(QUILLORY_TRANSPORT_IN_TREE));
    if (inTree.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString path = QString::fromLocal8Bit(inTree.readLine(4096).trimmed());
        if (QDir::isAbsolutePath(path))
            paths << path;
    }
    return paths;
}

Transport *load() {
    for (const QString &path : candidates()) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary module(path);
        if (!module.load())
            continue;
        // The module stays loaded for the life of the process.
        if (auto entry =
                reinterpret_cast<QuilloryTransportEntry>(module.resolve("quillory_transport"))) {
            if (Transport *loaded = entry())
                return loaded;
        }
    }
    return nullptr;
}

Transport *loaded() {
    static Transport *const instance = load();
    return instance;
}

} // namespace

Transport &transport() {
    Transport *instance = loaded();
    if (instance == nullptr)
        throw Failure("the HTTP transport could not be loaded");
    return *instance;
}

void preloadTransport() noexcept {
    (void)loaded();
}

} // namespace platform
