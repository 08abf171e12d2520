// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A body read from the bytes as they arrived against the same body decoded to text first, the
// way every answer was read before: the same tree, node for node, where the bytes are valid
// UTF-8, and everywhere the same document, the same verdict of the authentication check and the
// same reading of the list and of a destroy answer. Each input is tried as it is, as the generated
// document it chooses, and as that document with a few bytes spoilt and its start changed; any
// difference is a finding.
#include "fuzz/DocumentGenerator.h"
#include "fuzz/FuzzInput.h"
#include "platform/xml/DocumentParser.h"
#include "platform/xml/XmlDocument.h"
#include "service/AuthenticationCheck.h"
#include "service/DestroyAnswer.h"
#include "service/ListReader.h"

#include <QByteArray>

#include <cstdio>
#include <string>
#include <vector>

using fuzz_input::require;

namespace {

void differ(const std::string &bytes, const char *what) {
    std::string shown;
    for (const unsigned char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, c < 0x20 || c >= 0x7f ? "\\x%02X" : "%c", c);
        shown += escaped;
    }
    std::fprintf(stderr, "the bytes and their text read differently in %s:\n%s\n", what,
                 shown.c_str());
    std::abort();
}

bool sameTree(const platform::DocumentTree *a, const platform::DocumentTree *b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->size() != b->size())
        return false;
    using Kind = platform::DocumentTree::Kind;
    for (std::uint32_t i = 0; i < a->size(); ++i) {
        const platform::DocumentTree::Node &x = (*a)[i];
        const platform::DocumentTree::Node &y = (*b)[i];
        if (x.kind != y.kind)
            return false;
        if (x.kind == Kind::Element ? x.second != y.second || a->name(x) != b->name(y)
                                    : a->value(x) != b->value(y))
            return false;
    }
    return true;
}

// What the document object shows of a document through the names the readers ask for.
std::string seen(const platform::XmlDocument &document, bool readable) {
    std::string out = readable ? "readable" : "unreadable";
    for (const char *name : {"hash", "error", "direct_message", "id", "text", "r", "a", "v"}) {
        const platform::XmlNodeList list = document.getElementsByTagName(QString::fromUtf8(name));
        out += std::string("\n") + name + " x" + std::to_string(list.length()) + ":";
        for (int i = 0; i < list.length() && i < 4; ++i) {
            const platform::XmlNodeList children = list.item(i).childNodes();
            for (int k = 0; k < children.length() && k < 4; ++k) {
                const std::optional<QString> value = children.item(k).nodeValue();
                out += value ? " '" + value->toStdString() + "'" : std::string(" ()");
            }
        }
    }
    return out;
}

class Rows : public service::MessageRows {
public:
    void AddItem(const QString &text) override { texts.push_back(text); }
    std::vector<QString> texts;
};

// The sign-in's two readings of one body, on one parse as the sign-in makes them.
std::string verdicts(const platform::ResponseBody &body) {
    const platform::XmlParseReuse oneParse;
    int boxes = 0;
    const platform::MessageBoxFn box = [&boxes](const QString &, int) {
        ++boxes;
        return int(platform::vbOK);
    };
    QString strErrorMessage = QStringLiteral("before");
    const bool accepted = service::CheckAuthenticationStatus(body, strErrorMessage, box);
    std::string out = std::string(accepted ? "accepted " : "refused ") +
                      strErrorMessage.toStdString() + " boxes " + std::to_string(boxes);
    service::Module1 module;
    Rows rows;
    service::ReadXMLFile(
        body, module, [&rows]() -> service::MessageRows & { return rows; }, box);
    out += " count " + std::to_string(module.DM_Count) + " boxes " + std::to_string(boxes);
    for (std::size_t i = 0; i < rows.texts.size(); ++i)
        out += "\n" + std::to_string(module.DM_IDs[i]) + " " + rows.texts[i].toStdString();
    const std::int32_t first = rows.texts.empty() ? 0 : module.DM_IDs[0];
    out += service::namesMessage(body, first) ? "\nnames " : "\nnames no ";
    return out + std::to_string(first);
}

void compareReadings(const std::string &bytes) {
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const platform::ResponseBody received = platform::ResponseBody::fromBytes(bytes);

    // Where the body hands the parser bytes as they arrived, they must be the text's own UTF-8,
    // and the parser must build the same tree from either.
    if (const std::optional<std::string_view> utf8 = received.utf8()) {
        const QByteArray encoded = text.toUtf8();
        require(std::string_view(encoded.constData(), std::size_t(encoded.size())) == *utf8);
        if (!utf8->empty() && utf8->find('\0') == std::string_view::npos &&
            !sameTree(platform::parseDocument(*utf8).get(),
                      platform::parseDocument(QStringView(text)).get()))
            differ(bytes, "the tree");
    }

    platform::XmlDocument before;
    const bool beforeRead = before.loadXML(text);
    platform::XmlDocument now;
    const bool nowRead = now.loadXML(received);
    if (seen(before, beforeRead) != seen(now, nowRead))
        differ(bytes, "the document");
    if (verdicts(platform::ResponseBody(text)) != verdicts(received))
        differ(bytes, "the verdicts");
    // Asking for the text afterwards gives the text that was read before.
    require(received.text() == text);
}

// Bytes that are no UTF-8, or that decoding could take apart: a lone continuation byte, a lead
// byte cut short, an overlong form, a surrogate, a code point past U+10FFFF, a byte-order mark,
// U+FFFE, and a character the text's UTF-16 holds as a surrogate pair.
const char *const kSpoilers[] = {
    "\x80", "\xC3",         "\xE2\x82",     "\xC0\xAF",        "\xED\xA0\x80", "\xF4\x90\x80\x80",
    "\xFF", "\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xF0\x9F\x98\x80"};

// Decoding treats the start of a text apart: it drops one byte-order mark there.
const char *const kStarts[] = {"", "\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB", "\xEF"};

std::string spoilt(std::string document, const std::uint8_t *data, std::size_t size) {
    if (size > 0)
        document.insert(0, kStarts[data[size - 1] % std::size(kStarts)]);
    for (std::size_t i = 0; i + 1 < size && i < 6 && !document.empty(); i += 2) {
        const std::size_t at = (std::size_t(data[i]) * document.size()) / 256;
        document.insert(at, kSpoilers[data[i + 1] % std::size(kSpoilers)]);
    }
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    compareReadings(std::string(reinterpret_cast<const char *>(data), size));
    const std::string document = fuzz_input::generatedDocument(data, size);
    compareReadings(document);
    compareReadings(spoilt(document, data + size / 2, size - size / 2));
    return 0;
}
