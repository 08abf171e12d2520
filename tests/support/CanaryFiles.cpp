// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/CanaryFiles.h"

#include <QFile>
#include <QUuid>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace testing_support {
namespace {

bool write(const QString &path, const QString &content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content.toUtf8()) >= 0;
}

} // namespace

CanaryFiles::CanaryFiles()
    : canary_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      textPath_(dir_.filePath(QStringLiteral("canary.txt"))),
      dtdPath_(dir_.filePath(QStringLiteral("canary.dtd"))) {
    valid_ = dir_.isValid() && write(textPath_, canary_) && write(dtdPath_, dtd());
#ifdef Q_OS_LINUX
    watcher_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    valid_ = valid_ && watcher_ >= 0 &&
             inotify_add_watch(watcher_, QFile::encodeName(dir_.path()).constData(),
                               IN_OPEN | IN_ACCESS) >= 0;
#endif
}

CanaryFiles::~CanaryFiles() {
#ifdef Q_OS_LINUX
    if (watcher_ >= 0)
        close(watcher_);
#endif
}

QString CanaryFiles::dtd() const {
    return QStringLiteral("<!ENTITY e \"%1\">").arg(canary_);
}

bool CanaryFiles::wasOpened() {
#ifdef Q_OS_LINUX
    alignas(inotify_event) char events[4096];
    const ssize_t got = read(watcher_, events, sizeof events);
    // Anything but "nothing to read" counts: a watch that broke must not pass as no open.
    return got != -1 || errno != EAGAIN;
#else
    return false;
#endif
}

} // namespace testing_support
