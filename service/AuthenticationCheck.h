// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/MessageBoxStyle.h"
#include "platform/xml/ResponseBody.h"

#include <QString>

namespace service {

// True when `response` holds no `hash` element: the service accepted the credentials, and
// strErrorMessage becomes "Nothing". Otherwise false with the first `error` under the first
// `hash` in strErrorMessage. A document that cannot be read so shows its message, returns false
// and leaves strErrorMessage as it was.
bool CheckAuthenticationStatus(const platform::ResponseBody &response, QString &strErrorMessage,
                               const platform::MessageBoxFn &msgBox);

} // namespace service
