// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/DocumentGenerator.h"

#include <initializer_list>
#include <vector>

namespace fuzz_input {

namespace {

// The fuzzer's bytes as a run of choices; past their end every choice is the first.
class Choices {
public:
    Choices(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    unsigned pick(unsigned count) { return pos_ < size_ ? data_[pos_++] % count : 0; }
    bool chance(unsigned inEight) { return pick(8) < inEight; }
    const char *oneOf(std::initializer_list<const char *> options) {
        return options.begin()[pick(static_cast<unsigned>(options.size()))];
    }
    bool exhausted() const { return pos_ >= size_; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class Generator {
public:
    explicit Generator(Choices &choices) : c_(choices) {}

    std::string document() {
        std::string out;
        if (c_.chance(1))
            out += "\xEF\xBB\xBF";
        if (c_.chance(3))
            out += declaration();
        misc(out);
        if (c_.chance(4))
            out += doctype();
        misc(out);
        element(out, 0);
        misc(out);
        if (c_.chance(1))
            mutate(out);
        return out;
    }

private:
    Choices &c_;

    std::string declaration() {
        std::string out = "<?xml version=";
        out += c_.oneOf({"'1.0'", "\"1.0\"", "'1.1'", "'2.0'", "'1.x'", "'abc'"});
        if (c_.chance(4))
            out += std::string(" encoding=") +
                   c_.oneOf({"'UTF-8'", "'utf-8'", "'ISO-8859-1'", "'UTF-16'", "'x y'", "'7bit'"});
        if (c_.chance(2))
            out += std::string(" standalone=") + c_.oneOf({"'yes'", "'no'", "'maybe'"});
        return out + c_.oneOf({"?>", " ?>", "?>\n"});
    }

    void misc(std::string &out) {
        for (unsigned n = c_.pick(3); n > 0; --n) {
            switch (c_.pick(4)) {
            case 0:
                out += c_.oneOf({" ", "\n", "\r\n", "\t"});
                break;
            case 1:
                out += comment();
                break;
            case 2:
                out += instruction();
                break;
            default:
                break;
            }
        }
    }

    std::string comment() {
        return std::string("<!--") +
               c_.oneOf({"", " note ", " the service's own notes ", "====", "a-b", "--", "-",
                         " <a>&amp; ", "\"x'"}) +
               "-->";
    }

    std::string instruction() {
        return std::string("<?") +
               c_.oneOf({"pi", "xml-stylesheet", "xml", "XmL", "p:i", "pi2", "xml2"}) +
               c_.oneOf({"", " data", "  two  words ", " a?b", " 'q'", "\n"}) + "?>";
    }

    std::string entityName() { return c_.oneOf({"e", "f", "g", "p:e", "h"}); }

    std::string entityValue() {
        std::string value;
        for (unsigned n = c_.pick(4); n > 0; --n) {
            value += c_.oneOf({"text",
                               "<a>x</a>",
                               "<a>",
                               "</a>",
                               "&e;",
                               "&f;",
                               "&g;",
                               "&amp;",
                               "&#38;#38;",
                               "&#60;b/&#62;",
                               "&undeclared;",
                               "%pe;",
                               "<?pi x?>",
                               "<!--c-->",
                               "<![CDATA[c]]>",
                               "<p:a/>",
                               "<q:a xmlns:q='urn:q'/>",
                               "&#x10FFFF;",
                               "\"",
                               "<a b='&e;'/>"});
        }
        return value;
    }

    std::string subset() {
        std::string out;
        for (unsigned n = c_.pick(6); n > 0; --n) {
            switch (c_.pick(10)) {
            case 0:
            case 1:
                out += "<!ENTITY " + entityName() + " '" + entityValue() + "'>";
                break;
            case 2:
                out += std::string("<!ENTITY % pe ") +
                       c_.oneOf({"'<!ENTITY e \"y\">'", "'<!ENTITY g \"<a>\">'", "'x'",
                                 "SYSTEM 'x.ent'", "''"}) +
                       ">";
                break;
            case 3:
                out += c_.oneOf({"%pe;", "%undeclared;", " %pe; "});
                break;
            case 4:
                out += std::string("<!ATTLIST ") + c_.oneOf({"r", "a", "p:a", "direct_message"}) +
                       " " + c_.oneOf({"d", "xmlns:p", "xmlns:q", "xmlns", "p:x", "q:x", "xml:x"}) +
                       " " + c_.oneOf({"CDATA", "ID", "(x|y)", "NMTOKEN"}) + " " +
                       c_.oneOf({"'v'", "'urn:a'", "'urn:b'", "#IMPLIED", "#REQUIRED",
                                 "#FIXED 'urn:a'", "''", "'x'"}) +
                       ">";
                break;
            case 5:
                out += c_.oneOf({"<!ELEMENT r ANY>", "<!ELEMENT a (#PCDATA)>",
                                 "<!ELEMENT b (a,c)*>", "<!ELEMENT r EMPTY>"});
                break;
            case 6:
                out += c_.oneOf({"<!NOTATION n SYSTEM 'n'>", "<!NOTATION p:n SYSTEM 'n'>",
                                 "<!ENTITY u SYSTEM 'u' NDATA n>",
                                 "<!ENTITY x SYSTEM 'file:///etc/passwd'>"});
                break;
            case 7:
                out += comment();
                break;
            case 8:
                out += instruction();
                break;
            default:
                out += c_.oneOf({" ", "\n"});
                break;
            }
        }
        return out;
    }

    std::string doctype() {
        std::string out = std::string("<!DOCTYPE ") + c_.oneOf({"r", "a", "x", "p:r"});
        if (c_.chance(2))
            out += c_.oneOf({" SYSTEM 'x.dtd'", " PUBLIC '-//x//y' 'x.dtd'", " SYSTEM \"\""});
        if (c_.chance(6))
            out += " [" + subset() + "]";
        return out + ">";
    }

    std::string name() {
        return c_.oneOf({"r",     "a",          "b",
                         "hash",  "error",      "direct_message",
                         "id",    "text",       "p:a",
                         "q:id",  "xml:a",      "xmlns:a",
                         "p:b:c", "p:",         "\xC3\xA9t\xC3\xA9",
                         "p:1",   "_x",         "a.b",
                         "A",     "p:\xC2\xB7", "x\xCC\x80"});
    }

    std::string attributeValue() {
        std::string value;
        for (unsigned n = c_.pick(3); n > 0; --n) {
            value += c_.oneOf({"v",
                               "urn:a",
                               "urn:b",
                               "",
                               "http://www.w3.org/XML/1998/namespace",
                               "http://www.w3.org/2000/xmlns/",
                               "a b",
                               "%zz",
                               "urn:%41",
                               "http://h:99999999999/",
                               "//x",
                               "\xC3\xA9",
                               "urn:a#f[1]",
                               "&amp;",
                               "&e;",
                               "&lt;",
                               "&#65;",
                               "&#x9;",
                               "&undeclared;",
                               "<",
                               "'",
                               "\"",
                               ":x",
                               "?q=1"});
        }
        return value;
    }

    void attributes(std::string &out) {
        for (unsigned n = c_.pick(4); n > 0; --n) {
            const char *attribute =
                c_.oneOf({"a", "b", "xmlns", "xmlns:p", "xmlns:q", "xmlns:xml", "xmlns:xmlns",
                          "p:a", "q:a", "xml:lang", "p:b:c", "xmlns:", "d", "p:x"});
            const char quote = c_.chance(4) ? '\'' : '"';
            std::string value = attributeValue();
            for (char &ch : value) {
                if (ch == quote && !c_.chance(1))
                    ch = 'z';
            }
            out += std::string(" ") + attribute + "=" + quote + value + quote;
        }
    }

    void content(std::string &out, int depth) {
        for (unsigned n = c_.pick(5); n > 0; --n) {
            switch (c_.pick(9)) {
            case 0:
            case 1:
                if (depth < 6)
                    element(out, depth + 1);
                break;
            case 2:
                out += c_.oneOf({"text", " ", "\n", "\r\n", "two words", "caf\xC3\xA9", "]]>", ">",
                                 "&", "a]b"});
                break;
            case 3:
                out += c_.oneOf({"&amp;", "&lt;", "&#233;", "&#x1F600;", "&#0;", "&#13;", "&e;",
                                 "&f;", "&g;", "&u;", "&x;", "&undeclared;", "&p:e;", "&h;"});
                break;
            case 4:
                out += std::string("<![CDATA[") + c_.oneOf({"", "cd", "<b>&amp;</b>", "]]", "]"}) +
                       "]]>";
                break;
            case 5:
                out += comment();
                break;
            case 6:
                out += instruction();
                break;
            case 7:
                if (c_.chance(1)) {
                    // Around the deepest nesting the document may hold.
                    const int levels = 250 + static_cast<int>(c_.pick(12));
                    for (int i = 0; i < levels; ++i)
                        out += "<n>";
                    for (int i = 0; i < levels; ++i)
                        out += "</n>";
                }
                break;
            default:
                out += "<" + name() + "/>";
                break;
            }
        }
    }

    void element(std::string &out, int depth) {
        const std::string tag = name();
        out += "<" + tag;
        attributes(out);
        if (c_.chance(2)) {
            out += c_.oneOf({"/>", " />"});
            return;
        }
        out += ">";
        content(out, depth);
        out += "</" + (c_.chance(1) && c_.chance(1) ? name() : tag) + ">";
    }

    void mutate(std::string &out) {
        if (out.empty())
            return;
        const std::size_t at = (c_.pick(256) * out.size()) / 256;
        out.insert(at, c_.oneOf({"<", "&", "\"", "'", "]", "-", " ", "x", ":", ";", "\xC2\xA0"}));
    }
};

} // namespace

std::string generatedDocument(const std::uint8_t *data, std::size_t size) {
    Choices choices(data, size);
    return Generator(choices).document();
}

} // namespace fuzz_input
