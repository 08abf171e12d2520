// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/ExpatParser.h"

#include <QStringEncoder>

namespace platform::expat {
namespace {

// UTF-16 units converted and parsed at a time.
constexpr qsizetype kSlice = 1 << 18;
// Bytes parsed at a time: the parser copies what it is given into a buffer of its own, which a
// slice at a time keeps small.
constexpr std::size_t kByteSlice = 1 << 16;
// What expat may allocate beyond the first MiB, in bytes per byte of text read: with what the
// parse itself holds beside, a start tag of a million attributes peaks at some 7.5 times its
// size; at 8 it passed 10.
constexpr float kMaxAllocationPerByte = 6.0f;
constexpr unsigned long long kAllocationAllowance = 1ull << 20;
// How far entities in attribute values may expand the text, beyond the first MiB.
constexpr float kMaxAmplification = 4.0f;
constexpr unsigned long long kAmplificationAllowance = 1ull << 20;

} // namespace

Parser createParser() {
    Parser parser(XML_ParserCreateNS("UTF-8", kNamespaceSeparator));
    if (parser) {
        XML_SetReturnNSTriplet(parser.get(), XML_TRUE);
        limit(parser.get());
    }
    return parser;
}

void limit(XML_Parser parser) {
    XML_SetAllocTrackerMaximumAmplification(parser, kMaxAllocationPerByte);
    XML_SetAllocTrackerActivationThreshold(parser, kAllocationAllowance);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationAllowance);
}

bool isVersionOne(const XML_Char *version) {
    const std::string_view number(version);
    return number.substr(0, 2) == "1." &&
           number.find_first_not_of("0123456789", 2) == std::string_view::npos;
}

void XMLCALL ignoreText(void *, const XML_Char *, int) {}

bool feed(XML_Parser parser, QStringView text) {
    // The encoder keeps a surrogate pair that a slice boundary splits.
    QStringEncoder encoder(QStringEncoder::Utf8);
    for (qsizetype at = 0; at < text.size(); at += kSlice) {
        const QStringView slice = text.mid(at, kSlice);
        const bool last = at + kSlice >= text.size();
        auto *buffer = static_cast<char *>(
            XML_GetBuffer(parser, static_cast<int>(encoder.requiredSpace(slice.size()))));
        if (buffer == nullptr)
            return false;
        const char *end = encoder.appendToBuffer(buffer, slice);
        if (XML_ParseBuffer(parser, static_cast<int>(end - buffer), last) != XML_STATUS_OK)
            return false;
    }
    return true;
}

bool feed(XML_Parser parser, std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size(); at += kByteSlice) {
        const std::string_view slice = utf8.substr(at, kByteSlice);
        const bool last = at + kByteSlice >= utf8.size();
        if (XML_Parse(parser, slice.data(), static_cast<int>(slice.size()), last) != XML_STATUS_OK)
            return false;
    }
    return true;
}

} // namespace platform::expat
