// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/StreamReader.h"

#include "platform/xml/ExpatParser.h"
#include "platform/xml/NamespaceRules.h"

#include <climits>

namespace platform {
namespace {

using Kind = DocumentTree::Kind;

// Turns expat's callbacks into node events for a handler, keeping only the depth, the namespace
// scope and the kind of node still open. The run method registers the callbacks with this object
// as their data and feeds the text; each callback finds the object again, checks that reading has
// not ended, and passes its event on. A refusal by the handler, a broken rule or a document type
// sets its own flag and stops the parser. Those flags then decide the outcome.
class Stream {
public:
    Stream(XML_Parser parser, StreamHandler &handler) : parser_(parser), handler_(handler) {}

    template <class Text> StreamOutcome run(Text text);

private:
    XML_Parser parser_;
    StreamHandler &handler_;
    NamespaceRules rules_;
    std::size_t depth_ = 0;
    // The kind of the text or CDATA node that more of its kind extends; Element for none.
    Kind openValue_ = Kind::Element;
    // Whether character data now arriving lies inside a CDATA section; expat reports both sorts
    // through the same callback.
    bool inCData_ = false;
    // Why the parse was halted. Callbacks test all three flags before acting, and run() reads them
    // to name the outcome.
    bool broken_ = false;
    bool stopped_ = false;
    bool documentType_ = false;

    static Stream &of(void *data) { return *static_cast<Stream *>(data); }
    bool halted() const { return broken_ || stopped_ || documentType_; }
    // Takes the flag by reference so that the reason is recorded with the stop. XML_FALSE makes
    // the stop final, not a pause. Expat may still make some callbacks after it, hence the
    // halted() checks.
    void halt(bool &why) {
        why = true;
        XML_StopParser(parser_, XML_FALSE);
    }
    // Hands an event on, stopping when the handler has read enough.
    void pass(bool readOn) {
        if (!readOn)
            halt(stopped_);
    }
    void value(Kind kind, std::string_view piece);

    static void XMLCALL start(void *data, const XML_Char *name, const XML_Char **attributes);
    static void XMLCALL end(void *data, const XML_Char *);
    static void XMLCALL characters(void *data, const XML_Char *s, int len);
    static void XMLCALL startCData(void *data);
    static void XMLCALL endCData(void *data);
    static void XMLCALL comment(void *data, const XML_Char *value);
    static void XMLCALL instruction(void *data, const XML_Char *target, const XML_Char *value);
    static void XMLCALL xmlDeclaration(void *data, const XML_Char *version, const XML_Char *, int);
    static void XMLCALL documentType(void *data, const XML_Char *, const XML_Char *,
                                     const XML_Char *, int);
};

void XMLCALL Stream::start(void *data, const XML_Char *name, const XML_Char **attributes) {
    Stream &s = of(data);
    if (s.halted())
        return;
    // Tested before the element is counted: with 257 open, the next start halts the parse.
    if (s.depth_ >= expat::kMaxDepth) {
        s.halt(s.broken_);
        return;
    }
    const bool kept = s.rules_.enter(name, attributes, XML_GetSpecifiedAttributeCount(s.parser_));
    if (!kept) {
        // enter() leaves its mark even for a tag it refuses, so it is balanced here; end() does
        // nothing once the parse is halted.
        s.rules_.leave();
        s.halt(s.broken_);
        return;
    }
    ++s.depth_;
    // A tag ends any open text, so "a<b/>c" inside an element gives two text nodes.
    s.openValue_ = Kind::Element;
    s.pass(s.handler_.startElement(name));
}

void XMLCALL Stream::end(void *data, const XML_Char *) {
    Stream &s = of(data);
    // An empty element's end follows its start even when the start stopped the parse.
    if (s.halted())
        return;
    --s.depth_;
    s.rules_.leave();
    s.openValue_ = Kind::Element;
    s.pass(s.handler_.endElement());
}

void Stream::value(Kind kind, std::string_view piece) {
    // Expat may split one run of text over several calls: "a&amp;b" comes as "a", "&" and "b".
    // Only the first opens a node; the others are further pieces of it.
    if (openValue_ != kind) {
        openValue_ = kind;
        // A refusal here stops at once, so no piece follows a node the handler turned down.
        if (!handler_.startValue(kind)) {
            halt(stopped_);
            return;
        }
    }
    pass(handler_.valuePiece(piece));
}

void XMLCALL Stream::characters(void *data, const XML_Char *s, int len) {
    Stream &stream = of(data);
    // No test of the depth is needed: expat reports character data only inside the root element.
    if (!stream.halted())
        stream.value(stream.inCData_ ? Kind::CData : Kind::Text,
                     std::string_view(s, static_cast<std::size_t>(len)));
}

// Sections one after another make one node, and even an empty one is a node.
void XMLCALL Stream::startCData(void *data) {
    Stream &s = of(data);
    s.inCData_ = true;
    // Opens the node at the section's start with an empty piece, so that "<![CDATA[]]>" is still
    // handed on. When a section has just ended, openValue_ is still CData and the new one
    // continues that node.
    if (!s.halted() && s.openValue_ != Kind::CData)
        s.value(Kind::CData, {});
}

void XMLCALL Stream::endCData(void *data) {
    // Leaves openValue_ alone, so that an adjoining section can join the node. Text that follows
    // differs in kind and starts its own.
    of(data).inCData_ = false;
}

void XMLCALL Stream::comment(void *data, const XML_Char *value) {
    Stream &s = of(data);
    // Comments outside the root element are not handed on.
    if (s.halted() || s.depth_ == 0)
        return;
    s.openValue_ = Kind::Comment;
    if (s.handler_.startValue(Kind::Comment))
        s.pass(s.handler_.valuePiece(value));
    else
        s.halt(s.stopped_);
    // A comment is a node of its own, whatever follows.
    s.openValue_ = Kind::Element;
}

void XMLCALL Stream::instruction(void *data, const XML_Char *target, const XML_Char *value) {
    Stream &s = of(data);
    if (s.halted())
        return;
    // Namespace rules allow no colon in a target. This comes before the depth test, so an
    // instruction outside the root also makes the document unreadable, though it would not be
    // handed on.
    if (std::string_view(target).find(':') != std::string_view::npos) {
        s.halt(s.broken_);
        return;
    }
    if (s.depth_ == 0)
        return;
    // Only the value goes to the handler; the target is not passed.
    if (s.handler_.startValue(Kind::Instruction))
        s.pass(s.handler_.valuePiece(value));
    else
        s.halt(s.stopped_);
    s.openValue_ = Kind::Element;
}

void XMLCALL Stream::xmlDeclaration(void *data, const XML_Char *version, const XML_Char *, int) {
    Stream &s = of(data);
    // The version is tested for null first, because isVersionOne does not judge a declaration
    // without one.
    if (version != nullptr && !s.halted() && !expat::isVersionOne(version))
        s.halt(s.broken_);
}

void XMLCALL Stream::documentType(void *data, const XML_Char *, const XML_Char *, const XML_Char *,
                                  int) {
    Stream &s = of(data);
    if (!s.halted())
        s.halt(s.documentType_);
}

template <class Text> StreamOutcome Stream::run(Text text) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, start, end);
    XML_SetCharacterDataHandler(parser_, characters);
    XML_SetCdataSectionHandler(parser_, startCData, endCData);
    XML_SetCommentHandler(parser_, comment);
    XML_SetProcessingInstructionHandler(parser_, instruction);
    XML_SetDefaultHandler(parser_, expat::ignoreText);
    XML_SetXmlDeclHandler(parser_, xmlDeclaration);
    XML_SetStartDoctypeDeclHandler(parser_, documentType);

    // Fed as the document object feeds its parser, so that expat's limits see the same text.
    const bool parsed = expat::feed(parser_, text);
    // The flags come before the parser's result, because a stop by a callback makes feed() return
    // false as well; tested first, that would report every stop as Unreadable.
    if (documentType_)
        return StreamOutcome::HasDocumentType;
    if (stopped_)
        return StreamOutcome::Stopped;
    if (!parsed || broken_)
        return StreamOutcome::Unreadable;
    return StreamOutcome::Read;
}

template <class Text> StreamOutcome readText(Text text, StreamHandler &handler) {
    const expat::Parser parser = expat::createParser();
    // Having no memory for a parser is reported like an unreadable text.
    if (!parser)
        return StreamOutcome::Unreadable;
    Stream stream(parser.get(), handler);
    return stream.run(text);
}

} // namespace

StreamOutcome readStream(QStringView text, StreamHandler &handler) {
    // U+0000 is never part of a well-formed document; offsets into a document are 32-bit.
    if (text.isEmpty() || text.size() > INT_MAX / 4 || text.contains(QChar(u'\0')))
        return StreamOutcome::Unreadable;
    return readText(text, handler);
}

StreamOutcome readStream(std::string_view utf8, StreamHandler &handler) {
    // The parser itself refuses a nul byte.
    if (utf8.empty() || utf8.size() > std::size_t(INT_MAX / 4))
        return StreamOutcome::Unreadable;
    return readText(utf8, handler);
}

StreamOutcome readStream(const ResponseBody &body, StreamHandler &handler) {
    // Valid UTF-8 goes to the parser without a UTF-16 copy. Otherwise text() supplies the text,
    // decoding the bytes if need be, and the body keeps it alive during the reading.
    if (const std::optional<std::string_view> utf8 = body.utf8())
        return readStream(*utf8, handler);
    return readStream(QStringView(body.text()), handler);
}

} // namespace platform
