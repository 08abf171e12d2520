// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/DocumentTree.h"

#include <QStringView>

#include <memory>

namespace platform {

// Parses `text` with expat, fed to it in UTF-8 a slice at a time, without namespace processing,
// into the nodes the document object keeps; null when the text is not a well-formed document that
// keeps to the namespace rules. Nothing outside the text is ever read. Time and memory stay in
// proportion to the text:
//  - references to internal entities in content stay references, each entity's replacement
//    text checked once, where it is first referenced; attribute values expand them, bounded by
//    expat's amplification limits;
//  - expat's own allocations may not outgrow a few times the text read;
//  - default attribute values may not be applied more often than a few times per byte read;
//  - elements nest at most 257 deep.
std::shared_ptr<const DocumentTree> parseDocument(QStringView text);

} // namespace platform
