// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Failure.h"
#include "platform/xml/ResponseBody.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class DocumentTree;
class XmlNodeList;

// A node of a loaded document, or the missing node that item() gives past the end of a list.
// Every call on a missing node throws Failure.
class XmlNode {
public:
    XmlNode() = default;
    XmlNode(const DocumentTree *tree, std::uint32_t index) : tree_(tree), index_(index) {}

    bool isNull() const { return tree_ == nullptr; }
    // Elements named exactly `name` (prefix included, letter case significant) among the
    // descendants, at any depth, in document order.
    XmlNodeList getElementsByTagName(const QString &name) const;
    XmlNodeList childNodes() const;
    // childNodes().item(0), without making the list.
    XmlNode firstChild() const;
    // Character data of a text, CDATA, comment or processing-instruction node with references
    // resolved; no value (nullopt) for an element or an entity reference.
    std::optional<QString> nodeValue() const;
    // Whether `node` is one of this node's descendants; never for a missing node.
    bool contains(const XmlNode &node) const;

private:
    bool isElement() const;

    const DocumentTree *tree_ = nullptr;
    std::uint32_t index_ = 0;
};

// A list of nodes, searched only as far as it is read: item(0) stops at the first node of the
// list, length() goes to the end.
class XmlNodeList {
public:
    struct Search;

    XmlNodeList() = default;
    explicit XmlNodeList(std::shared_ptr<Search> search) : search_(std::move(search)) {}

    int length() const;
    // The n-th node from 0; a missing node when the list is shorter.
    XmlNode item(int n) const;
    // For each of the first `count` nodes of the list, its first descendant element named each
    // of `names`, in that order (a missing node where it has none): found in one pass over the
    // nodes they span, where a search from each node would cross again the descendants of the
    // nodes nested in it.
    std::vector<std::vector<XmlNode>> firstDescendantsNamed(const QStringList &names,
                                                            int count) const;

private:
    std::shared_ptr<Search> search_;
};

// The document object. A text that is not well-formed XML loads as a document without elements,
// which is no failure. Loading never reads an external entity, a DTD, a file or the network;
// references to internal entities in content stay references, and the time and memory a load
// takes stay in proportion to the text. Nodes and lists are valid while the document lives and
// no other text has been loaded into it.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;
    XmlDocument(XmlDocument &&) noexcept = default;
    XmlDocument &operator=(XmlDocument &&) noexcept = default;

    // Only "false" is meaningful: loading is always synchronous.
    void setAsync(const QString &value);
    // Returns whether the text was well-formed.
    bool loadXML(const QString &text);
    // The same for a body: its text, read from its bytes where they are valid UTF-8.
    bool loadXML(const ResponseBody &body);
    XmlNodeList getElementsByTagName(const QString &name) const;

private:
    std::shared_ptr<const DocumentTree> tree_;
};

// While one lives, loading the body that was loaded last (a copy of it, or the same text given the
// same way) takes the nodes already parsed from it instead of parsing it again: one command reads
// one answer through several document objects.
class XmlParseReuse {
public:
    XmlParseReuse();
    ~XmlParseReuse();
    XmlParseReuse(const XmlParseReuse &) = delete;
    XmlParseReuse &operator=(const XmlParseReuse &) = delete;
};

// The text of a node value, as the readers convert it: a missing value is a failure.
QString valueAsText(const std::optional<QString> &value);

} // namespace platform
