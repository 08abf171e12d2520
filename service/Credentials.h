// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace service {

// The user name and password of the last sign-in, sent with every request exactly as typed.
struct Credentials {
    QString user;
    QString password;
};

} // namespace service
