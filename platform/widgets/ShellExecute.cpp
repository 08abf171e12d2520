// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/ShellExecute.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstring>

namespace platform {

int ShellExecuteA(QWidget *, const char *operation, const char *file, const char *, const char *,
                  int) {
    if (!operation || !file || std::strcmp(operation, "open") != 0)
        return 0;
    const QUrl url(QString::fromUtf8(file), QUrl::StrictMode);
    if (!url.isValid())
        return 0;
    return QDesktopServices::openUrl(url) ? 42 : 0;
}

} // namespace platform
