// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/TrustStores.h"

#include "bench/Support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

constexpr const char *kSystemFolder = "/etc/ssl/certs";

// The name OpenSSL looks a certificate up by in a hashed folder.
QString hashedName(const QByteArray &pem) {
    const std::unique_ptr<BIO, int (*)(BIO *)> bio(BIO_new_mem_buf(pem.constData(), pem.size()),
                                                   &BIO_free);
    const std::unique_ptr<X509, void (*)(X509 *)> certificate(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free);
    if (!certificate)
        throw std::runtime_error("the loopback certificate does not read");
    // Eight hex digits, ".0" and the terminator take 11 of the 16 bytes. The constructor relies on
    // this fixed width when it replaces the number after the dot.
    char name[16];
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(certificate.get()));
    return QString::fromLatin1(name);
}

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A short write counts as a failure too, so that a truncated certificate does not go
    // unnoticed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("a trust folder could not be written");
}

struct Folders {
    QTemporaryDir root;
    QString system, single;

    Folders() {
        QFile own(loopbackCertificate().certFile());
        if (!root.isValid() || !own.open(QIODevice::ReadOnly))
            throw std::runtime_error("no folder for the trust stores");
        const QByteArray pem = own.readAll();
        const QString name = hashedName(pem);
        system = root.filePath(QStringLiteral("system"));
        single = root.filePath(QStringLiteral("single"));
        QDir().mkpath(system);
        QDir().mkpath(single);
        // Every certificate the system trusts, its links followed, as update-ca-certificates
        // leaves them; then the loopback certificate beside them and in the bundle.
        QByteArray bundle;
        const QDir certs(QString::fromLatin1(kSystemFolder));
        for (const QFileInfo &entry : certs.entryInfoList(QDir::Files)) {
            QFile file(entry.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            // The bundle is held back, since it is written later with the loopback certificate
            // appended.
            if (entry.fileName() == QStringLiteral("ca-certificates.crt"))
                bundle = bytes;
            else
                write(QDir(system).filePath(entry.fileName()), bytes);
        }
        // Also reached when the bundle exists but could not be opened, because the loop skips such
        // files.
        if (bundle.isEmpty())
            throw std::runtime_error("the system has no certificate bundle");
        QString free = name;
        // OpenSSL tries the numbers upwards from 0 and stops at the first gap, so the lowest free
        // one is needed. If 1a2b3c4d.0 is taken, left(9) keeps "1a2b3c4d."; the first pass yields
        // .0 again and the second .1.
        for (int n = 0; QFileInfo::exists(QDir(system).filePath(free)); ++n)
            free = name.left(9) + QString::number(n);
        write(QDir(system).filePath(free), pem);
        write(QDir(system).filePath(QStringLiteral("ca-certificates.crt")), bundle + pem);
        write(QDir(single).filePath(name), pem);
        write(QDir(single).filePath(QStringLiteral("ca-certificates.crt")), pem);
    }
};

Folders &folders() {
    // If the constructor throws, the static stays unmade and the next call tries again.
    static Folders made;
    return made;
}

} // namespace

const char *trustName(Trust trust) {
    return trust == Trust::System ? "system" : "single";
}

QStringList underTrust(Trust trust, const QString &program, const QStringList &arguments) {
    const QString folder = trust == Trust::System ? folders().system : folders().single;
    // The shell takes the folder as $0 and the program with its arguments as "$@", so spaces or
    // quotes in them need no escaping. The && keeps the program from starting on the real store
    // when the mount fails, and exec puts it in the shell's place, under the same process ID.
    return QStringList{QStringLiteral("unshare"),
                       QStringLiteral("--mount"),
                       QStringLiteral("--"),
                       QStringLiteral("sh"),
                       QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$0\" %1 && exec \"$@\"")
                           .arg(QString::fromLatin1(kSystemFolder)),
                       folder,
                       program} +
           arguments;
}

} // namespace bench
