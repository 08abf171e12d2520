// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/XmlDocument.h"

#include "platform/xml/DocumentParser.h"
#include "platform/xml/DocumentTree.h"

#include <QByteArray>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Kind = DocumentTree::Kind;

// The last body loaded while an XmlParseReuse lives, and what it gave.
struct ParseCache {
    int scopes = 0;
    ResponseBody body;
    std::shared_ptr<const DocumentTree> tree;
};

ParseCache &parseCache() {
    static ParseCache cache;
    return cache;
}

// Texts this long have their memory handed back to the system as soon as their nodes go.
constexpr std::size_t kLongText = 1 << 20;

void giveBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Bytes up to this many are parsed as they are; the same text in UTF-16 is the parser's limit.
constexpr std::size_t kMostBytes = INT_MAX / 4;

std::shared_ptr<const DocumentTree> parse(const ResponseBody &body) {
    // Where the bytes are exactly the text the request object decodes them to, the parser may
    // read them as they arrived; any other bytes are read as that text.
    std::optional<std::string_view> bytes = body.utf8();
    if (bytes && bytes->size() > kMostBytes)
        bytes.reset();
    const std::size_t size = bytes ? bytes->size() : std::size_t(body.text().size());
    std::shared_ptr<const DocumentTree> tree;
    // U+0000 is never part of a well-formed document.
    if (bytes) {
        if (bytes->empty() || bytes->find('\0') != std::string_view::npos)
            return nullptr;
        tree = parseDocument(*bytes);
    } else {
        const QString &text = body.text();
        if (text.isEmpty() || text.contains(QChar(u'\0')))
            return nullptr;
        // A byte-order mark left in the text becomes a UTF-8 one, which the parser skips.
        tree = parseDocument(QStringView(text));
    }
    if (size < kLongText)
        return tree;
    // Freed memory stays with the process until the allocator gives back what it no longer
    // needs; after a long answer that would leave the program holding its parse for good.
    if (!tree) {
        giveBackFreedMemory();
        return nullptr;
    }
    return std::shared_ptr<const DocumentTree>(tree.get(), [tree](const DocumentTree *) mutable {
        tree.reset();
        giveBackFreedMemory();
    });
}

[[noreturn]] void missingNode() {
    throw Failure("no node at that position of the list");
}

} // namespace

// The nodes of a list from `next` on, up to `end`: the elements of one name among them, or,
// for child nodes, each node and not its descendants.
struct XmlNodeList::Search {
    std::shared_ptr<const DocumentTree> tree;
    std::vector<std::uint32_t> found;
    std::uint32_t next = 0;
    std::uint32_t end = 0;
    std::uint32_t name = DocumentTree::kNoName; // kNoName: the child nodes
    int length = -1;                            // -1 until counted

    bool wholeDocument = false; // from its first node to its last

    void findUpTo(std::size_t count) {
        const DocumentTree &nodes = *tree;
        if (name == DocumentTree::kNoName) {
            for (; next < end && found.size() < count; next = nodes.skip(next))
                found.push_back(next);
            return;
        }
        while (next < end && found.size() < count) {
            // The nodes next to each other in memory, read through a pointer.
            const std::uint32_t stop = std::min(end, nodes.adjacentEnd(next));
            const DocumentTree::Node *node = &nodes[next];
            for (; next < stop; ++next, ++node) {
                if (node->kind == Kind::Element && node->first == name) {
                    found.push_back(next);
                    if (found.size() == count) {
                        ++next;
                        return;
                    }
                }
            }
        }
    }

    // A document's list is counted as its tree was built. Any other is counted keeping the
    // positions of its first few nodes only: a reader that counts a list reads its first nodes
    // next, and a list of a great many would take memory in proportion.
    int count() {
        if (length >= 0)
            return length;
        std::size_t total = 0;
        if (wholeDocument && name != DocumentTree::kNoName) {
            total = tree->elementsNamed(name);
        } else {
            findUpTo(std::max<std::size_t>(found.size(), kKeptWhenCounted));
            const DocumentTree &nodes = *tree;
            total = found.size();
            if (name == DocumentTree::kNoName) {
                for (std::uint32_t at = next; at < end; at = nodes.skip(at))
                    ++total;
            } else {
                for (std::uint32_t at = next; at < end; ++at) {
                    const DocumentTree::Node &node = nodes[at];
                    total += node.kind == Kind::Element && node.first == name ? 1 : 0;
                }
            }
        }
        length = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
        return length;
    }

    static constexpr std::size_t kKeptWhenCounted = 256;
};

namespace {

XmlNodeList emptyList() {
    return XmlNodeList();
}

// The elements named `name` among nodes[from, end).
XmlNodeList elementsNamed(const std::shared_ptr<const DocumentTree> &tree, std::uint32_t from,
                          std::uint32_t end, const QString &name) {
    auto search = std::make_shared<XmlNodeList::Search>();
    const QByteArray utf8 = name.toUtf8();
    search->name = tree->nameNumber(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (search->name == DocumentTree::kNoName)
        return emptyList();
    search->tree = tree;
    search->next = from;
    search->end = end;
    search->wholeDocument = from == 0 && end == tree->size();
    return XmlNodeList(std::move(search));
}

} // namespace

bool XmlNode::isElement() const {
    return (*tree_)[index_].kind == Kind::Element;
}

bool XmlNode::contains(const XmlNode &node) const {
    if (isNull() || node.isNull() || tree_ != node.tree_ || !isElement())
        return false;
    return node.index_ > index_ && node.index_ < (*tree_)[index_].second;
}

int XmlNodeList::length() const {
    return search_ ? search_->count() : 0;
}

XmlNode XmlNodeList::item(int n) const {
    if (n < 0 || !search_)
        return XmlNode();
    const auto index = static_cast<std::size_t>(n);
    search_->findUpTo(index + 1);
    if (index >= search_->found.size())
        return XmlNode();
    return XmlNode(search_->tree.get(), search_->found[index]);
}

std::vector<std::vector<XmlNode>> XmlNodeList::firstDescendantsNamed(const QStringList &names,
                                                                     int count) const {
    std::vector<std::vector<XmlNode>> firsts;
    if (!search_ || count <= 0)
        return firsts;
    search_->findUpTo(static_cast<std::size_t>(count));
    const std::vector<std::uint32_t> &listed = search_->found;
    const std::size_t listedCount = std::min(listed.size(), static_cast<std::size_t>(count));
    if (listedCount == 0)
        return firsts;
    const DocumentTree &tree = *search_->tree;
    firsts.assign(listedCount, std::vector<XmlNode>(std::size_t(names.size())));
    std::vector<std::uint32_t> wanted;
    for (const QString &name : names) {
        const QByteArray utf8 = name.toUtf8();
        wanted.push_back(
            tree.nameNumber(std::string_view(utf8.constData(), std::size_t(utf8.size()))));
    }
    // Per name, the listed nodes around the node at hand that have no descendant of that name
    // yet, innermost last; how many names have such nodes; and the listed nodes around it, each
    // with the index just past its descendants.
    std::vector<std::vector<std::size_t>> waiting(wanted.size());
    std::size_t namesWaiting = 0;
    std::vector<std::pair<std::size_t, std::uint32_t>> open;
    std::uint32_t innermostEnd = UINT32_MAX;
    // A bit per name number modulo 64 for the names wanted: most elements are none of them.
    std::uint64_t maybeWanted = 0;
    for (const std::uint32_t number : wanted) {
        if (number != DocumentTree::kNoName)
            maybeWanted |= std::uint64_t(1) << (number & 63);
    }
    std::size_t next = 0;
    std::uint32_t at = listed[0];
    while (true) {
        while (innermostEnd <= at) {
            for (std::vector<std::size_t> &w : waiting) {
                if (!w.empty() && w.back() == open.back().first) {
                    w.pop_back();
                    namesWaiting -= w.empty() ? 1 : 0;
                }
            }
            open.pop_back();
            innermostEnd = open.empty() ? UINT32_MAX : open.back().second;
        }
        if (namesWaiting == 0) {
            if (next == listedCount)
                break;
            at = std::max(at, listed[next]);
        }
        const DocumentTree::Node &node = tree[at];
        if (node.kind == Kind::Element) {
            if ((maybeWanted >> (node.first & 63) & 1) != 0) {
                for (std::size_t k = 0; k < wanted.size(); ++k) {
                    if (node.first != wanted[k] || waiting[k].empty())
                        continue;
                    for (const std::size_t n : waiting[k])
                        firsts[n][k] = XmlNode(&tree, at);
                    waiting[k].clear();
                    --namesWaiting;
                }
            }
            if (next < listedCount && listed[next] == at) {
                open.emplace_back(next, node.second);
                innermostEnd = node.second;
                // A name no element has is never found: nothing waits for it.
                for (std::size_t k = 0; k < wanted.size(); ++k) {
                    if (wanted[k] == DocumentTree::kNoName)
                        continue;
                    namesWaiting += waiting[k].empty() ? 1 : 0;
                    waiting[k].push_back(next);
                }
                ++next;
            }
        }
        ++at;
    }
    return firsts;
}

// A node does not own its document; a list made from it holds the nodes it needs without one.
XmlNodeList XmlNode::getElementsByTagName(const QString &name) const {
    if (isNull())
        missingNode();
    if (!isElement())
        return emptyList();
    const std::shared_ptr<const DocumentTree> tree(std::shared_ptr<const DocumentTree>(), tree_);
    return elementsNamed(tree, index_ + 1, (*tree_)[index_].second, name);
}

XmlNodeList XmlNode::childNodes() const {
    if (isNull())
        missingNode();
    if (!isElement())
        return emptyList();
    auto search = std::make_shared<XmlNodeList::Search>();
    search->tree =
        std::shared_ptr<const DocumentTree>(std::shared_ptr<const DocumentTree>(), tree_);
    search->next = index_ + 1;
    search->end = (*tree_)[index_].second;
    return XmlNodeList(std::move(search));
}

XmlNode XmlNode::firstChild() const {
    if (isNull())
        missingNode();
    if (!isElement() || index_ + 1 >= (*tree_)[index_].second)
        return XmlNode();
    return XmlNode(tree_, index_ + 1);
}

std::optional<QString> XmlNode::nodeValue() const {
    if (isNull())
        missingNode();
    const DocumentTree::Node &node = (*tree_)[index_];
    switch (node.kind) {
    case Kind::Text:
    case Kind::CData:
    case Kind::Comment:
    case Kind::Instruction: {
        const std::string_view value = tree_->value(node);
        return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    }
    case Kind::Element:
    case Kind::EntityReference:
        break;
    }
    return std::nullopt;
}

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument() = default;

void XmlDocument::setAsync(const QString &) {}

bool XmlDocument::loadXML(const QString &text) {
    return loadXML(ResponseBody(text));
}

bool XmlDocument::loadXML(const ResponseBody &body) {
    tree_.reset();
    ParseCache &cache = parseCache();
    if (cache.scopes > 0 && body.sameAs(cache.body)) {
        tree_ = cache.tree;
        return tree_ != nullptr;
    }
    tree_ = parse(body);
    if (cache.scopes > 0) {
        cache.body = body;
        cache.tree = tree_;
    }
    return tree_ != nullptr;
}

XmlNodeList XmlDocument::getElementsByTagName(const QString &name) const {
    if (!tree_)
        return emptyList();
    return elementsNamed(tree_, 0, tree_->size(), name);
}

QString valueAsText(const std::optional<QString> &value) {
    if (!value)
        throw Failure("the node has no value");
    return *value;
}

XmlParseReuse::XmlParseReuse() {
    ++parseCache().scopes;
}

// The nodes go here, when the last reuse ends and no document holds them: handing them to a
// thread of Qt's pool costs more than freeing a full page's nodes, and saves a few milliseconds
// only after answers of many megabytes.
XmlParseReuse::~XmlParseReuse() {
    ParseCache &cache = parseCache();
    if (--cache.scopes > 0)
        return;
    cache.body = ResponseBody();
    cache.tree.reset();
}

} // namespace platform
