// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/ResponseBody.h"

#include <QString>

// What the login window remembers of the last sign-in. Nothing clears it: each sign-in that passes
// the input test overwrites the credentials, the response and the outcome.
struct LoginState {
    QString strUsername;
    QString strPassword;
    // As it arrived: its text is made only if something asks for it.
    platform::ResponseBody strResponse;
    bool blnAuthenticated = false;
    QString strErrorMessage;
};
