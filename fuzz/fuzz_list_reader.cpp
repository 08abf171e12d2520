// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The list reader on any response body, into rows that need no window.
#include "fuzz/FuzzInput.h"
#include "service/ListReader.h"

#include <vector>

using fuzz_input::require;

namespace {

class Rows : public service::MessageRows {
public:
    void AddItem(const QString &text) override { texts.push_back(text); }
    std::vector<QString> texts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    service::Module1 module;
    module.DM_IDs[200] = 4242;
    Rows rows;
    std::size_t references = 0;
    int boxes = 0;
    service::ReadXMLFile(
        fuzz_input::body(data, size), module,
        [&]() -> service::MessageRows & {
            // Each reference comes after that row's ID is stored and before its text is added.
            require(references == rows.texts.size());
            ++references;
            return rows;
        },
        [&boxes](const QString &text, int style) {
            ++boxes;
            require(style == platform::vbCritical);
            require(text == QStringLiteral("Error encountered while parsing the XML response."));
            return int(platform::vbOK);
        });

    require(boxes <= 1);
    require(module.DM_Count >= 0);
    require(rows.texts.size() <= 201);
    require(rows.texts.size() <= static_cast<std::size_t>(module.DM_Count));
    require(references == rows.texts.size() || references == rows.texts.size() + 1);
    if (boxes == 0)
        require(rows.texts.size() == static_cast<std::size_t>(module.DM_Count));
    // An ID is stored just before its reference: no entry past the last reference is touched.
    for (std::size_t i = references; i < 200; ++i)
        require(module.DM_IDs[i] == 0);
    if (references <= 200)
        require(module.DM_IDs[200] == 4242);
    return 0;
}
