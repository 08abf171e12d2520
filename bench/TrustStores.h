// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// What a first sign-in trusts, as the files a user's system holds: the folder each is put in
// place of /etc/ssl/certs, in a private mount namespace of the process it is started with.
enum class Trust {
    System, // the system's certificates and the loopback certificate, hashed, and their bundle
    Single, // the loopback certificate alone, hashed, and a bundle of it alone
};

const char *trustName(Trust trust);

// The command that starts `program` with `arguments` seeing that trust's folder as
// /etc/ssl/certs (unshare(1) and a bind mount: it needs the right to mount). Throws
// std::runtime_error when the folders cannot be made.
QStringList underTrust(Trust trust, const QString &program, const QStringList &arguments);

} // namespace bench
