// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What the login window remembers of the last sign-in. Nothing clears it: each sign-in that passes
// the input test overwrites the credentials, the response and the outcome.
struct LoginState {
    QString strUsername;
    QString strPassword;
    QString strResponse;
    bool blnAuthenticated = false;
    QString strErrorMessage;
};
