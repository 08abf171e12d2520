// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Failure.h"

#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

// The document object as it read answers before expat: a libxml2 tree behind a pre-scan of
// the markup. Kept for the differential fuzzer, which compares the document object with it.
namespace reference {

using Failure = platform::Failure;

class XmlNodeList;

// A node of a loaded document, or the missing node that item() gives past the end of a list.
// Every call on a missing node throws Failure.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode *node) : node_(node) {}

    bool isNull() const { return node_ == nullptr; }
    // Elements named exactly `name` (prefix included, letter case significant) among the
    // descendants, at any depth, in document order.
    XmlNodeList getElementsByTagName(const QString &name) const;
    XmlNodeList childNodes() const;
    // Character data of a text, CDATA, comment or processing-instruction node with references
    // resolved; no value (nullopt) for an element or an entity reference.
    std::optional<QString> nodeValue() const;

private:
    _xmlNode *node_ = nullptr;
};

// A list of nodes. A list of elements by name is searched only as far as it is read: item(0)
// stops at the first match, length() goes to the end.
class XmlNodeList {
public:
    struct Search;

    XmlNodeList() = default;
    explicit XmlNodeList(std::vector<_xmlNode *> nodes);
    explicit XmlNodeList(std::shared_ptr<Search> search) : search_(std::move(search)) {}

    int length() const;
    // The n-th node from 0; a missing node when the list is shorter.
    XmlNode item(int n) const;

private:
    std::shared_ptr<Search> search_;
};

// The document object. A text that is not well-formed XML loads as a document without elements,
// which is no failure. Loading never reads an external entity, a DTD, a file or the network, and
// entity expansion stays bounded. Nodes and lists are valid while the document lives and no other
// text has been loaded into it.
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
    // Returns whether the text was well-formed. Without `prescan`, libxml2 alone decides.
    bool loadXML(const QString &text, bool prescan = true);
    // Whether libxml2 reported the error `code` in the last load.
    bool reported(int code) const { return errors_.count(code) != 0; }
    const std::set<int> &reported() const { return errors_; }
    XmlNodeList getElementsByTagName(const QString &name) const;

private:
    std::shared_ptr<_xmlDoc> doc_;
    std::set<int> errors_;
};

// The text of a node value, as the readers convert it: a missing value is a failure.
QString valueAsText(const std::optional<QString> &value);

} // namespace reference
