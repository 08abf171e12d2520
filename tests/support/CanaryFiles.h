// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// Bait for a parser that reads what it must not: a text file holding a unique canary and a DTD
// declaring the entity `e` as that canary, in a folder watched for opens. A leak shows as the
// canary in a value; a read that shows nothing (a DTD loaded, not substituted) shows as an open.
class CanaryFiles {
public:
    CanaryFiles();
    ~CanaryFiles();
    CanaryFiles(const CanaryFiles &) = delete;
    CanaryFiles &operator=(const CanaryFiles &) = delete;

    bool isValid() const { return valid_; }
    const QString &canary() const { return canary_; }
    const QString &textPath() const { return textPath_; }
    const QString &dtdPath() const { return dtdPath_; }
    // The DTD's text, for a service to serve at an address.
    QString dtd() const;

    // Whether either file was opened since the last call (always false where opens cannot be
    // watched).
    bool wasOpened();

private:
    QTemporaryDir dir_;
    QString canary_;
    QString textPath_;
    QString dtdPath_;
    int watcher_ = -1;
    bool valid_ = false;
};

} // namespace testing_support
