// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/TestCertificate.h"

#include <QProcess>

namespace testing_support {

// Runs the openssl command once, in the constructor, to write a self-signed certificate and an
// unencrypted key into the temporary folder, and remembers whether that worked.
TestCertificate::TestCertificate(const QString &subject, const QString &altName) {
    if (!dir_.isValid())
        return;
    QProcess openssl;
    // Puts openssl's error output into what readAll() returns for the warning below.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                   subject, QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + altName,
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-keyout"),
                   keyFile(), QStringLiteral("-out"), certFile()});
    // Blocks for up to a minute. A command that cannot start, a timeout, a crash and a nonzero
    // exit code all leave valid_ false.
    valid_ = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
             openssl.exitCode() == 0;
    if (!valid_)
        qWarning("openssl: %s", openssl.readAll().constData());
}

QString TestCertificate::certFile() const {
    return dir_.filePath(QStringLiteral("certificate.crt"));
}

QString TestCertificate::keyFile() const {
    return dir_.filePath(QStringLiteral("certificate.key"));
}

} // namespace testing_support
