// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The document object, reading the bytes as they arrived, against the way answers were read
// before it, on generated documents and on the corpus: libxml2's tree behind a pre-scan of the
// markup. Both must see the same elements, child nodes and values, or both find the text
// unreadable, except where the old way was wrong or the new way is known to be stricter; each
// such kind of document is named below, and any other disagreement is a finding.
#include "fuzz/DocumentGenerator.h"
#include "fuzz/reference/LibXml2Document.h"
#include "platform/xml/XmlDocument.h"

#include <QList>

#include <expat.h>
#include <libxml/xmlerror.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

// The document with every reference to a general entity taken out of the attribute values of its
// start tags, and whether there was any; character references and the five predefined entities
// stay. Comments, instructions, CDATA sections and the document type are passed over whole, so a
// quote or an ampersand in them is not taken for markup.
class AttributeReferences {
public:
    explicit AttributeReferences(const std::string &text) : in_(text) {
        while (at_ < in_.size()) {
            if (starts("<!--"))
                copyThrough("-->");
            else if (starts("<![CDATA["))
                copyThrough("]]>");
            else if (starts("<?"))
                copyThrough("?>");
            else if (starts("<!"))
                declaration();
            else if (starts("</"))
                copyThrough(">");
            else if (starts("<"))
                startTag();
            else
                out_ += in_[at_++];
        }
    }

    bool found() const { return found_; }
    const std::string &without() const { return out_; }

private:
    const std::string &in_;
    std::size_t at_ = 0;
    std::string out_;
    bool found_ = false;

    bool starts(const char *what) const { return in_.compare(at_, std::strlen(what), what) == 0; }

    void copyThrough(const char *end) {
        const std::size_t found = in_.find(end, at_ + 1);
        const std::size_t stop = found == std::string::npos ? in_.size() : found + std::strlen(end);
        out_.append(in_, at_, stop - at_);
        at_ = stop;
    }

    // A declaration, with the internal subset of a document type and its quoted literals.
    void declaration() {
        int depth = 0;
        out_ += in_[at_++];
        while (at_ < in_.size()) {
            if (starts("<!--")) {
                copyThrough("-->");
                continue;
            }
            if (starts("<?")) {
                copyThrough("?>");
                continue;
            }
            const char c = in_[at_];
            if (c == '\'' || c == '"') {
                const std::size_t close = in_.find(c, at_ + 1);
                const std::size_t stop = close == std::string::npos ? in_.size() : close + 1;
                out_.append(in_, at_, stop - at_);
                at_ = stop;
                continue;
            }
            out_ += c;
            ++at_;
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (c == '>' && depth <= 0)
                return;
        }
    }

    void startTag() {
        while (at_ < in_.size()) {
            const char c = in_[at_];
            if (c == '>') {
                out_ += in_[at_++];
                return;
            }
            if (c == '\'' || c == '"')
                value(c);
            else
                out_ += in_[at_++];
        }
    }

    void value(char quote) {
        out_ += in_[at_++];
        while (at_ < in_.size() && in_[at_] != quote) {
            if (in_[at_] == '&' && !predefinedOrCharacter()) {
                const std::size_t end = in_.find_first_of(";" + std::string(1, quote), at_);
                if (end != std::string::npos && in_[end] == ';') {
                    found_ = true;
                    at_ = end + 1;
                    continue;
                }
            }
            out_ += in_[at_++];
        }
        if (at_ < in_.size())
            out_ += in_[at_++];
    }

    bool predefinedOrCharacter() const {
        for (const char *kept : {"&#", "&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
            if (starts(kept))
                return true;
        return false;
    }
};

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

// A document type declaration whose keyword is followed by anything but a blank.
bool doctypeWithoutBlank(const std::string &text) {
    for (std::size_t at = text.find("<!DOCTYPE"); at != std::string::npos;
         at = text.find("<!DOCTYPE", at + 1)) {
        const std::size_t after = at + std::strlen("<!DOCTYPE");
        if (after < text.size() && std::strchr(" \t\r\n", text[after]) == nullptr)
            return true;
    }
    return false;
}

// Whether expat, in namespace mode, takes `name` as the name of an element (else of an
// attribute), its prefix declared unless it is one of the reserved ones.
bool expatTakesQualifiedName(const std::string &name, bool element) {
    const std::size_t colon = name.find(':');
    const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon);
    const std::string declaration = prefix.empty() || prefix == "xml" || prefix == "xmlns"
                                        ? ""
                                        : " xmlns:" + prefix + "='urn:a'";
    const std::string document =
        element ? "<" + name + declaration + "/>" : "<a" + declaration + " " + name + "='urn:a'/>";
    const XML_Parser parser = XML_ParserCreateNS("UTF-8", '\xFF');
    const bool taken = parser != nullptr && XML_Parse(parser, document.data(), int(document.size()),
                                                      XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return taken;
}

// Element type and attribute list declarations naming an element or an attribute with a colon
// that is no qualified name, such as 'r:', 'xml::x' or 'xmlns:q:'.
bool declaredNameNotQualified(const std::string &text) {
    for (const char *keyword : {"<!ATTLIST", "<!ELEMENT"}) {
        const bool attributes = std::strcmp(keyword, "<!ATTLIST") == 0;
        for (std::size_t at = text.find(keyword); at != std::string::npos;
             at = text.find(keyword, at + 1)) {
            const std::size_t end = text.find('>', at);
            const std::string declaration =
                text.substr(at + std::strlen(keyword), end - at - std::strlen(keyword));
            bool first = true;
            std::size_t word = 0;
            while ((word = declaration.find_first_not_of(" \t\r\n()|,?*+", word)) !=
                   std::string::npos) {
                const std::size_t after = declaration.find_first_of(" \t\r\n()|,?*+", word);
                const std::string name = declaration.substr(word, after - word);
                if (name[0] != '\'' && name[0] != '"' && name.find(':') != std::string::npos &&
                    !expatTakesQualifiedName(name, first || !attributes))
                    return true;
                first = false;
                word = after;
            }
        }
    }
    return false;
}

// An attribute list declaration whose default for a prefix's namespace declaration is empty.
bool defaultUndeclaresPrefix(const std::string &text) {
    for (std::size_t at = text.find("<!ATTLIST"); at != std::string::npos;
         at = text.find("<!ATTLIST", at + 1)) {
        const std::string declaration = text.substr(at, text.find('>', at) - at);
        for (std::size_t name = declaration.find("xmlns:"); name != std::string::npos;
             name = declaration.find("xmlns:", name + 1)) {
            const std::size_t quote = declaration.find_first_of("'\"", name);
            if (quote != std::string::npos && quote + 1 < declaration.size() &&
                declaration[quote + 1] == declaration[quote])
                return true;
        }
    }
    return false;
}

// A declaration of an entity or a notation, or an instruction, whose name holds a colon.
bool declaredNameWithColon(const std::string &text) {
    for (const char *keyword : {"<!ENTITY", "NDATA", "<!NOTATION", "<?"}) {
        for (std::size_t at = text.find(keyword); at != std::string::npos;
             at = text.find(keyword, at + 1)) {
            std::size_t start = at + std::strlen(keyword);
            start = text.find_first_not_of(" \t\r\n%", start);
            if (start == std::string::npos)
                continue;
            const std::size_t end = text.find_first_of(" \t\r\n>'\"?", start);
            if (text.substr(start, end - start).find(':') != std::string::npos)
                return true;
        }
    }
    return false;
}

// A reference to an entity whose name holds a colon, which no entity's name may.
bool entityReferenceWithColon(const std::string &text) {
    for (std::size_t at = text.find_first_of("&%"); at != std::string::npos;
         at = text.find_first_of("&%", at + 1)) {
        const std::size_t end = text.find_first_of("; \t\r\n&<'\"", at + 1);
        if (end != std::string::npos && text[end] == ';' && text[at + 1] != '#' &&
            text.substr(at, end - at).find(':') != std::string::npos)
            return true;
    }
    return false;
}

// A document type whose name is no qualified name, such as ':a' or 'a:1'.
bool doctypeNameNotQualified(const std::string &text) {
    const std::size_t at = text.find("<!DOCTYPE");
    if (at == std::string::npos)
        return false;
    const std::size_t start = text.find_first_not_of(" \t\r\n", at + std::strlen("<!DOCTYPE"));
    if (start == std::string::npos)
        return false;
    const std::size_t end = text.find_first_of(" \t\r\n[>", start);
    const std::string name = text.substr(start, end - start);
    return name.find(':') != std::string::npos && !expatTakesQualifiedName(name, true);
}

// Whether the fifth edition of XML 1.0 lets `c` stand in a name (productions [4] and [4a]).
bool fifthEditionNameCharacter(char32_t c) {
    static const std::pair<char32_t, char32_t> ranges[] = {
        {0xB7, 0xB7},     {0xC0, 0xD6},     {0xD8, 0xF6},      {0xF8, 0x37D},    {0x37F, 0x1FFF},
        {0x200C, 0x200D}, {0x203F, 0x2040}, {0x2070, 0x218F},  {0x2C00, 0x2FEF}, {0x3001, 0xD7FF},
        {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF}};
    for (const auto &[first, last] : ranges)
        if (c >= first && c <= last)
            return true;
    return false;
}

// Whether expat itself, with no handler of ours, takes `c` inside an element name.
bool expatTakesInName(char32_t c) {
    static std::map<char32_t, bool> known;
    const auto found = known.find(c);
    if (found != known.end())
        return found->second;
    // Not through QString::fromUcs4(), whose decoding takes a U+FEFF first for a byte-order mark.
    const QByteArray name = QStringView(QChar::fromUcs4(c)).toUtf8();
    const QByteArray document = "<a" + name + "/>";
    const XML_Parser parser = XML_ParserCreate("UTF-8");
    const bool taken =
        parser != nullptr &&
        XML_Parse(parser, document.constData(), int(document.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return known[c] = taken;
}

// A character that the fifth edition lets stand in a name and expat does not.
bool holdsFifthEditionNameCharacter(const QString &body) {
    for (const char32_t c : body.toUcs4())
        if (c >= 0x80 && fifthEditionNameCharacter(c) && !expatTakesInName(c))
            return true;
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
    // Expat takes the name characters of the fourth edition of XML 1.0 (its appendix B),
    // libxml2 those of the fifth (productions [4] and [4a]), which adds U+FFFD (what a broken
    // UTF-8 sequence decodes to), U+FEFF and many others. Where the new reading is stricter.
    if (libxml2Read && !newRead && holdsFifthEditionNameCharacter(body))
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
    // A document type declaration needs a blank after its keyword (XML 1.0, production [28]);
    // libxml2 reads `<!DOCTYPE:r>` as a document type named ':r'.
    if (libxml2Read && !newRead && doctypeWithoutBlank(text))
        return "a document type declaration without a blank after DOCTYPE";
    // A document type names its root element, whose name must be a qualified name; libxml2 does
    // not hold the document type's name to that.
    if (libxml2Read && !newRead && doctypeNameNotQualified(text))
        return "a document type whose name is no qualified name";
    // Namespaces in XML hold every attribute name to the form of a qualified name and allow no
    // colon in the name of an entity, a notation or an instruction; libxml2 does not judge a
    // declared attribute's name by that, and reads a reference to an undeclared entity named with a
    // colon.
    if (libxml2Read && !newRead && declaredNameNotQualified(text))
        return "an element or attribute declared under a name that is no qualified name";
    // Nor may a declared default undeclare a prefix, any more than the attribute written.
    if (libxml2Read && !newRead && defaultUndeclaresPrefix(text))
        return "a declared default that undeclares a prefix";
    if (libxml2Read && !newRead && declaredNameWithColon(text))
        return "an entity, a notation or an instruction named with a colon";
    if (libxml2Read && !newRead && entityReferenceWithColon(text))
        return "a reference to an entity whose name holds a colon";
    // A namespace name is any text; libxml2 warns of one that is no URI reference, and that
    // warning makes its document not namespace-well-formed.
    if (!libxml2Read && newRead &&
        (libxml2.reported(XML_WAR_NS_URI) || libxml2.reported(XML_WAR_NS_URI_RELATIVE)))
        return "a namespace name that is no URI reference";
    // libxml2 holds every attribute a document type declares to the form of a qualified name;
    // expat looks at a declared attribute only where it applies it. Where the new reading is
    // laxer, on a declaration no element uses.
    if (!libxml2Read && newRead && libxml2.reported(XML_NS_ERR_QNAME) &&
        contains(text, "<!ATTLIST"))
        return "an unused attribute declared under a name that is no qualified name";
    return nullptr;
}

// An input that begins as a document does, with markup or a byte-order mark, is the document
// itself: the starting inputs, answers the service gave, are read as they are. Any other input
// chooses a generated document.
std::string documentOf(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    if (input.rfind('<', 0) == 0 || input.rfind("\xEF\xBB\xBF", 0) == 0)
        return input;
    return fuzz_input::generatedDocument(data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text = documentOf(data, size);
    const QString body = QString::fromStdString(text);

    platform::XmlDocument document;
    const bool newRead = document.loadXML(platform::ResponseBody::fromBytes(text));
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
    // A reference in an attribute value is part of that value (XML 1.0, production [10]
    // AttValue), and the content of an element holds only what lies between its tags outside
    // any tag ([43] content). Where the entity is not declared and a document type that is not
    // read could declare it, the document is well-formed ([WFC: Entity Declared] does not apply)
    // and libxml2 2.9.14 still hands such a reference to its tree builder while it reads the
    // start tag, which puts an entity reference node among the children of the element's
    // parent. The same document without those references must read as the new way reads it.
    if (libxml2Read && newRead) {
        const AttributeReferences references(text);
        reference::XmlDocument without;
        if (references.found() &&
            without.loadXML(QString::fromStdString(references.without()), false) &&
            seen(without, true) == now)
            return 0;
    }

    std::string codes;
    for (const int code : libxml2.reported())
        codes += " " + std::to_string(code);
    std::fprintf(stderr,
                 "document:\n%s\n\nnow:\n%s\n\nbefore:\n%s\n\nlibxml2 alone %s, reporting%s\n",
                 text.c_str(), now.c_str(), before.c_str(), libxml2Read ? "read it" : "did not",
                 codes.c_str());
    std::abort();
}
