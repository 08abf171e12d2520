// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/DocumentTree.h"
#include "platform/xml/ResponseBody.h"

#include <QStringView>

#include <string_view>

namespace platform {

// What a stream reading hands on, node by node in document order, instead of keeping the nodes.
// The nodes are those the document object would keep; each call returns whether to read on.
class StreamHandler {
public:
    virtual ~StreamHandler() = default;
    virtual bool startElement(std::string_view name) = 0;
    virtual bool endElement() = 0;
    // A text, CDATA, comment or processing-instruction node begins; its value follows in one or
    // more pieces, up to the next call of any other kind.
    virtual bool startValue(DocumentTree::Kind kind) = 0;
    virtual bool valuePiece(std::string_view piece) = 0;
};

enum class StreamOutcome {
    // The whole text was read: a document the document object would load.
    Read,
    // Not a document the document object would load.
    Unreadable,
    // The handler asked to stop.
    Stopped,
    // The text declares a document type, whose entities and defaults only the document object
    // handles: nothing can be said of it here.
    HasDocumentType,
};

// Reads `text` as the document object loads it, with the same parser, limits and rules, without
// keeping a node: for a check that needs a few values of an answer. Time stays in proportion to
// the text, memory to what the handler keeps.
StreamOutcome readStream(QStringView text, StreamHandler &handler);
// The same for a text in UTF-8, read as it is: for valid UTF-8, the same events as its text in
// UTF-16 gives.
StreamOutcome readStream(std::string_view utf8, StreamHandler &handler);
// A received body: its bytes where they are the text they decode to, else that text.
StreamOutcome readStream(const ResponseBody &body, StreamHandler &handler);

} // namespace platform
