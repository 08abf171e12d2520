// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/reference/LibXml2Document.h"

#include "fuzz/reference/MarkupPrescan.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QByteArray>

#include <climits>
#include <limits>
#include <mutex>
#include <set>

namespace reference {

namespace {

// Documents come from the network: whatever they name, nothing outside the text is read.
xmlParserInputPtr refuseExternalEntity(const char *, const char *, xmlParserCtxtPtr) {
    return nullptr;
}

// The errors of a parse, why libxml2 refused a text, and its warnings: a namespace warning
// makes a document not namespace-well-formed.
std::set<int> errors;

void keepError(void *, xmlErrorPtr error) {
    if (error != nullptr)
        errors.insert(error->code);
}

void dropMessage(void *, const char *, ...) {}

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseExternalEntity);
        // Validity errors, which decide nothing here, would go to standard error.
        xmlSetGenericErrorFunc(nullptr, dropMessage);
    });
}

struct ParserCtxtFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserCtxt = std::unique_ptr<xmlParserCtxt, ParserCtxtFree>;

// Without NOENT, DTDLOAD, DTDATTR or DTDVALID libxml2 neither fetches an external subset nor
// substitutes entities into the tree, and without HUGE its amplification limits apply.
// IGNORE_ENC: the text is already decoded, so a declared encoding must not decode it again.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_IGNORE_ENC | XML_PARSE_COMPACT;

bool isElement(const xmlNode *node) {
    return node->type == XML_ELEMENT_NODE;
}

// A qualified name as the document spells it, looked up in the document's dictionary: libxml2
// keeps one copy of every name it parsed, so an element's name is that copy or another name.
class QualifiedName {
public:
    QualifiedName(const xmlDoc *doc, const QByteArray &name) {
        const qsizetype colon = name.indexOf(':');
        const QByteArray local = colon < 0 ? name : name.mid(colon + 1);
        if (colon >= 0)
            prefix_ = name.left(colon);
        hasPrefix_ = colon >= 0;
        if (doc != nullptr && doc->dict != nullptr && !local.isEmpty())
            local_ = xmlDictExists(doc->dict, reinterpret_cast<const xmlChar *>(local.constData()),
                                   static_cast<int>(local.size()));
    }

    // No element of the document can have it.
    bool isAbsent() const { return local_ == nullptr; }

    bool names(const xmlNode *node) const {
        if (node->name != local_)
            return false;
        const bool prefixed = node->ns != nullptr && node->ns->prefix != nullptr;
        if (!hasPrefix_)
            return !prefixed;
        return prefixed && prefix_ == reinterpret_cast<const char *>(node->ns->prefix);
    }

private:
    const xmlChar *local_ = nullptr;
    QByteArray prefix_;
    bool hasPrefix_ = false;
};

// The node after `node` in a pre-order walk of the descendants of `root`. Entity references are
// not entered: their children belong to the entity declaration, not to the tree.
xmlNode *following(xmlNode *node, const xmlNode *root) {
    if (isElement(node) && node->children != nullptr)
        return node->children;
    while (node != nullptr && node->next == nullptr) {
        node = node->parent;
        if (node == root)
            return nullptr;
    }
    return node != nullptr ? node->next : nullptr;
}

std::shared_ptr<xmlDoc> parse(const QString &text, bool prescan) {
    errors.clear();
    // A byte-order mark left in the text becomes a UTF-8 one, which libxml2 skips.
    const QByteArray utf8 = text.toUtf8();
    // U+0000 is never part of a well-formed document. Without it, UTF-8 is what libxml2 detects
    // from the first bytes, so no encoding is named below: naming one sends the whole input
    // through a converter that refuses any document over 10 MB as a "huge input lookup".
    if (utf8.isEmpty() || utf8.size() > INT_MAX || utf8.contains('\0'))
        return nullptr;
    if (prescan && !withinMarkupLimits(utf8))
        return nullptr;

    ParserCtxt ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return nullptr;
    ctxt->sax->serror = keepError;

    std::shared_ptr<xmlDoc> doc(xmlCtxtReadMemory(ctxt.get(), utf8.constData(),
                                                  static_cast<int>(utf8.size()), nullptr, nullptr,
                                                  kParseOptions),
                                [](xmlDoc *freed) { xmlFreeDoc(freed); });
    // An undeclared prefix is an error of the namespace rules, which libxml2 reports but keeps.
    if (!doc || !ctxt->wellFormed || !ctxt->nsWellFormed)
        return nullptr;
    return doc;
}

[[noreturn]] void missingNode() {
    throw Failure("no node at that position of the list");
}

} // namespace

struct XmlNodeList::Search {
    std::vector<xmlNode *> found;
    const xmlNode *root = nullptr;
    xmlNode *next = nullptr;
    std::optional<QualifiedName> name;

    static std::shared_ptr<Search> below(xmlNode *root, const QualifiedName &name) {
        auto search = std::make_shared<Search>();
        search->root = root;
        search->name = name;
        search->next = name.isAbsent() ? nullptr : root->children;
        return search;
    }

    void findUpTo(std::size_t count) {
        while (next != nullptr && found.size() < count) {
            xmlNode *node = next;
            if (isElement(node) && name->names(node))
                found.push_back(node);
            next = following(node, root);
        }
    }
};

XmlNodeList::XmlNodeList(std::vector<_xmlNode *> nodes) : search_(std::make_shared<Search>()) {
    search_->found = std::move(nodes);
}

int XmlNodeList::length() const {
    if (!search_)
        return 0;
    search_->findUpTo(std::numeric_limits<std::size_t>::max());
    return static_cast<int>(search_->found.size());
}

XmlNodeList XmlNode::getElementsByTagName(const QString &name) const {
    if (isNull())
        missingNode();
    if (!isElement(node_))
        return XmlNodeList(std::vector<xmlNode *>());
    return XmlNodeList(XmlNodeList::Search::below(node_, QualifiedName(node_->doc, name.toUtf8())));
}

XmlNodeList XmlNode::childNodes() const {
    if (isNull())
        missingNode();
    std::vector<xmlNode *> children;
    if (isElement(node_)) {
        for (xmlNode *child = node_->children; child != nullptr; child = child->next)
            children.push_back(child);
    }
    return XmlNodeList(std::move(children));
}

std::optional<QString> XmlNode::nodeValue() const {
    if (isNull())
        missingNode();
    switch (node_->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return QString::fromUtf8(reinterpret_cast<const char *>(node_->content));
    default:
        return std::nullopt;
    }
}

XmlNode XmlNodeList::item(int n) const {
    if (n < 0 || !search_)
        return XmlNode();
    const auto index = static_cast<std::size_t>(n);
    search_->findUpTo(index + 1);
    if (index >= search_->found.size())
        return XmlNode();
    return XmlNode(search_->found[index]);
}

XmlDocument::XmlDocument() {
    initialiseOnce();
}

XmlDocument::~XmlDocument() = default;

void XmlDocument::setAsync(const QString &) {}

bool XmlDocument::loadXML(const QString &text, bool prescan) {
    doc_ = parse(text, prescan);
    errors_ = errors;
    return doc_ != nullptr;
}

XmlNodeList XmlDocument::getElementsByTagName(const QString &name) const {
    if (!doc_)
        return XmlNodeList(std::vector<xmlNode *>());
    return XmlNodeList(XmlNodeList::Search::below(reinterpret_cast<xmlNode *>(doc_.get()),
                                                  QualifiedName(doc_.get(), name.toUtf8())));
}

QString valueAsText(const std::optional<QString> &value) {
    if (!value)
        throw Failure("the node has no value");
    return *value;
}
} // namespace reference
