// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QByteArray;

namespace reference {

// The most attributes one start tag may carry, and the most attribute-like items (assignments
// and quoted values) the declarations of a document may hold between them. libxml2 checks an
// element's attributes against each other, and a declared default against the others, in time
// that grows with the square of their number; real answers carry a handful.
constexpr int kMaxAttributesPerElement = 256;
constexpr int kMaxDeclaredValues = 256;

// Whether `utf8` keeps to those limits, found in one pass that does not parse: a start tag's
// attributes are the '=' outside its quoted values; in a declaration every '=' and every quoted
// value counts. A text over them is read as one that is not well-formed.
bool withinMarkupLimits(const QByteArray &utf8);

} // namespace reference
