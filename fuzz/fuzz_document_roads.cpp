// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The document object against the way answers were read before it, on generated documents:
// libxml2's tree behind a pre-scan of the markup. Both must see the same elements, child nodes
// and values, or both find the text unreadable, except where the old way was wrong; each such
// kind of document is named below, and any other disagreement is a finding.
#include "fuzz/DocumentGenerator.h"
#include "fuzz/reference/LibXml2Document.h"
#include "platform/xml/XmlDocument.h"

#include <libxml/xmlerror.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *const kNames[] = {"r",   "a",    "hash",  "error", "direct_message",    "id", "text",
                              "p:a", "q:id", "xml:a", "n",     "\xC3\xA9t\xC3\xA9", "A"};

template <class Node> void describe(const Node &node, std::string &out) {
    const std::optional<QString> value = node.nodeValue();
    if (value) {
        out += "'" + value->toStdString() + "'";
        return;
    }
    out += "(";
    const auto children = node.childNodes();
    for (int i = 0; i < children.length(); ++i)
        describe(children.item(i), out);
    out += ")";
}

template <class Document> std::string seen(const Document &document, bool readable) {
    std::string out = readable ? "readable" : "unreadable";
    for (const char *name : kNames) {
        const auto list = document.getElementsByTagName(QString::fromUtf8(name));
        if (!readable && list.length() != 0)
            std::abort(); // an unreadable text must hold no elements
        out += std::string("\n") + name + " x" + std::to_string(list.length()) + ": ";
        for (int i = 0; i < list.length() && i < 6; ++i) {
            describe(list.item(i), out);
            for (const char *inner : {"id", "text", "error", "a"})
                out +=
                    " " + std::to_string(
                              list.item(i).getElementsByTagName(QString::fromUtf8(inner)).length());
        }
    }
    return out;
}

bool contains(const std::string &text, const char *part) {
    return text.find(part) != std::string::npos;
}

// A second reference to a parameter entity.
bool secondParameterReference(const std::string &text) {
    const std::size_t first = text.find("%pe;");
    return first != std::string::npos && text.find("%pe;", first + 1) != std::string::npos;
}

// What is left of a description without the nodes that show neither value nor child.
std::string withoutEmptyNodes(std::string seen) {
    for (std::size_t at = seen.find("()"); at != std::string::npos; at = seen.find("()"))
        seen.erase(at, 2);
    return seen;
}

// An entity reference in an attribute value.
bool referenceInAttribute(const std::string &text) {
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
        const std::size_t open = text.find_last_of("'\"<>", at);
        if (open != std::string::npos && (text[open] == '\'' || text[open] == '"') && open > 0 &&
            text[open - 1] == '=')
            return true;
    }
    return false;
}

// A reference to a parameter entity that is not read: undeclared, external, or not declared yet.
bool unreadParameterEntity(const std::string &text) {
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        const std::size_t end = text.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._:-", at + 1);
        if (end == std::string::npos || end == at + 1 || text[end] != ';')
            continue;
        const std::string name = text.substr(at + 1, end - at - 1);
        const std::size_t internal = text.find("<!ENTITY % " + name + " '");
        if (internal == std::string::npos || internal > at)
            return true;
    }
    return false;
}

// A start tag declaring the prefix xml twice.
bool xmlPrefixDeclaredTwice(const std::string &text) {
    for (std::size_t at = text.find("xmlns:xml="); at != std::string::npos;
         at = text.find("xmlns:xml=", at + 1)) {
        const std::size_t next = text.find("xmlns:xml=", at + 1);
        if (next != std::string::npos && text.find_first_of("<>", at) > next)
            return true;
    }
    return false;
}

// A namespace declaration whose value refers to a general entity other than the predefined ones.
bool namespaceWithReference(const std::string &text) {
    for (std::size_t at = text.find("xmlns"); at != std::string::npos;
         at = text.find("xmlns", at + 1)) {
        const std::size_t equals = text.find_first_of("=>", at);
        if (equals == std::string::npos || text[equals] != '=' || equals + 1 >= text.size())
            continue;
        const char quote = text[equals + 1];
        const std::size_t end = text.find(quote, equals + 2);
        const std::string value = text.substr(equals + 2, end - equals - 2);
        for (std::size_t amp = value.find('&'); amp != std::string::npos;
             amp = value.find('&', amp + 1)) {
            const std::string rest = value.substr(amp + 1);
            if (rest.rfind('#', 0) != 0 && rest.rfind("amp;", 0) != 0 &&
                rest.rfind("lt;", 0) != 0 && rest.rfind("gt;", 0) != 0 &&
                rest.rfind("quot;", 0) != 0 && rest.rfind("apos;", 0) != 0)
                return true;
        }
    }
    return false;
}

// Documents the old way read wrongly, by why: the new reading is the right one.
const char *oldWayWrong(const std::string &text, const QString &body,
                        const reference::XmlDocument &libxml2, bool libxml2Read, bool prescanRead,
                        bool newRead) {
    // The pre-scan refused what libxml2 itself reads as the new way does.
    if (!prescanRead && libxml2Read)
        return "a false positive of the pre-scan";
    // libxml2 judges nested entity references by a heuristic of how far they would expand,
    // and refuses well-formed documents whose references in content are never expanded here.
    if (!libxml2Read && newRead && libxml2.reported(XML_ERR_ENTITY_LOOP))
        return "entity references libxml2 guessed to expand too far";
    // A reference to a parameter entity makes a reference to an undeclared one a matter of
    // validity, not well-formedness; libxml2 refuses the first one when it is undeclared.
    if (!libxml2Read && newRead && libxml2.reported(XML_ERR_UNDECLARED_ENTITY) &&
        (contains(text, "%pe;") || contains(text, "%undeclared;")))
        return "an undeclared parameter entity";
    // libxml2 2.9.14 reports an internal error for a parameter entity reference that follows the
    // replacement text of another with only blanks or comments between.
    if (!libxml2Read && newRead && libxml2.reported(XML_ERR_INTERNAL_ERROR) &&
        secondParameterReference(text))
        return "a parameter entity reference right after another";
    // After a reference to a parameter entity that is not read, a processor may not process the
    // declarations that follow, and expat does not: whatever libxml2 finds wrong in them, the
    // new reading never looks at. Where it is laxer.
    if (!libxml2Read && newRead && unreadParameterEntity(text))
        return "a declaration after a parameter entity that is not read";
    // Expat takes the name characters of the fourth edition of XML 1.0, libxml2 those of the
    // fifth, which adds U+FFFD (what a broken UTF-8 sequence decodes to) and others. Where the
    // new reading is stricter.
    if (libxml2Read && !newRead && body.contains(QChar(0xFFFD)))
        return "a name with a character only the fifth edition allows";
    // libxml2 judges a namespace name with an entity reference in it by the reference as
    // written, not by the text it stands for.
    if (namespaceWithReference(text))
        return "a namespace name written with an entity reference";
    // No attribute may be written twice in a start tag; libxml2 sets a declaration of the
    // prefix xml aside before it looks for a second one.
    if (libxml2Read && !newRead && xmlPrefixDeclaredTwice(text))
        return "the prefix xml declared twice in one start tag";
    // No instruction may be named 'xml' in any letter case; libxml2 only warns of it.
    if (libxml2Read && !newRead && contains(text, "<?XmL"))
        return "an instruction named 'XmL'";
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text = fuzz_input::generatedDocument(data, size);
    const QString body = QString::fromStdString(text);

    platform::XmlDocument document;
    const bool newRead = document.loadXML(body);
    const std::string now = seen(document, newRead);

    reference::XmlDocument old;
    const bool prescanRead = old.loadXML(body);
    const std::string before = seen(old, prescanRead);
    if (now == before)
        return 0;

    reference::XmlDocument libxml2;
    const bool libxml2Read = libxml2.loadXML(body, false);
    if (libxml2Read == newRead && seen(libxml2, libxml2Read) == now && !prescanRead)
        return 0; // the pre-scan alone was wrong
    if (libxml2Read != newRead &&
        oldWayWrong(text, body, libxml2, libxml2Read, prescanRead, newRead))
        return 0;
    // libxml2 also puts a reference to an undeclared entity in an attribute value among the
    // children of the element's parent.
    if (libxml2Read && newRead && referenceInAttribute(text) &&
        withoutEmptyNodes(seen(libxml2, true)) == withoutEmptyNodes(now))
        return 0;

    std::fprintf(stderr, "document:\n%s\n\nnow:\n%s\n\nbefore:\n%s\n", text.c_str(), now.c_str(),
                 before.c_str());
    std::abort();
}
