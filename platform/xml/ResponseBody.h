// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A response body on its way from the request to the readers: the bytes as they arrived, with
// their text made only when something asks for it; or a text given as such. Copies share one
// body, so passing it on copies nothing. A body and its copies belong to one thread.
class ResponseBody {
public:
    ResponseBody() = default;
    // A body that is text already. Implicit: wherever a body is read, a text can be read.
    ResponseBody(QString text);
    static ResponseBody fromBytes(std::string bytes);

    bool isEmpty() const;
    // The bytes decoded as UTF-8, each invalid sequence as U+FFFD: the request object's own
    // reading of a body. Made at the first call and kept with the body.
    const QString &text() const;
    // That text in UTF-8, when the bytes hold it as it is: a body that arrived as valid UTF-8,
    // less the byte-order mark that decoding drops from its start. Nothing for a body given as
    // text, or for bytes whose decoding replaced anything.
    std::optional<std::string_view> utf8() const;
    // The same body, or one that holds the same bytes or the same text.
    bool sameAs(const ResponseBody &other) const;

private:
    struct Data;
    std::shared_ptr<Data> data_;
};

} // namespace platform
