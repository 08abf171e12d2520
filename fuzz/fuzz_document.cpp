// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The document object on any body as it arrives: loading, then every access the readers make,
// including the missing node one past the end of each list.
#include "fuzz/FuzzInput.h"
#include "platform/xml/XmlDocument.h"

using fuzz_input::require;

namespace {

void walk(const platform::XmlNode &node, int depth) {
    try {
        const platform::XmlNodeList children = node.childNodes();
        for (int i = 0; i < children.length(); ++i) {
            const platform::XmlNode child = children.item(i);
            require(!child.isNull());
            (void)child.nodeValue();
            if (depth < 300)
                walk(child, depth + 1);
        }
        require(children.item(children.length()).isNull());
        require(children.item(-1).isNull());
        (void)children.item(children.length()).nodeValue();
        require(false); // a missing node must not give a value
    } catch (const platform::Failure &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    platform::XmlDocument document;
    document.setAsync(QStringLiteral("false"));
    const bool wellFormed = document.loadXML(fuzz_input::body(data, size));

    for (const char *name : {"hash", "error", "direct_message", "id", "text", "p:error"}) {
        const platform::XmlNodeList found =
            document.getElementsByTagName(QString::fromLatin1(name));
        require(wellFormed || found.length() == 0);
        for (int i = 0; i < found.length(); ++i) {
            const platform::XmlNode element = found.item(i);
            require(!element.nodeValue().has_value());
            // Descendants only: an element is never among its own.
            require(element.getElementsByTagName(QString::fromLatin1(name)).length() <
                    found.length() - i);
            if (i == 0)
                walk(element, 0);
        }
    }
    return 0;
}
