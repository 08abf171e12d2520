// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The authentication check on any response body, with the message boxes counted instead of shown.
#include "fuzz/FuzzInput.h"
#include "service/AuthenticationCheck.h"

using fuzz_input::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString before = QStringLiteral("before");
    QString strErrorMessage = before;
    int boxes = 0;
    const bool accepted = service::CheckAuthenticationStatus(
        fuzz_input::body(data, size), strErrorMessage, [&boxes](const QString &text, int style) {
            ++boxes;
            require(style == platform::vbCritical);
            require(text ==
                    QStringLiteral(
                        "Error encountered while authenticating your account with twitter."));
            return int(platform::vbOK);
        });

    require(boxes <= 1);
    if (accepted)
        require(boxes == 0 && strErrorMessage == QStringLiteral("Nothing"));
    else if (boxes == 1)
        require(strErrorMessage == before); // an unreadable rejection keeps the last text
    return 0;
}
