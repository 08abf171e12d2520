// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/BasicAuthorization.h"

#include <QByteArray>

namespace demo {

std::optional<BasicCredentials> decodeBasicAuthorization(const std::string &value) {
    const QByteArray header = QByteArray::fromStdString(value).trimmed();
    const qsizetype space = header.indexOf(' ');
    if (space < 0 || header.left(space).toLower() != "basic")
        return std::nullopt;
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        header.mid(space + 1).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    const QByteArray &decoded = result.decoded;
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0)
        return BasicCredentials{decoded.toStdString(), {}};
    return BasicCredentials{decoded.left(colon).toStdString(),
                            decoded.mid(colon + 1).toStdString()};
}

} // namespace demo
