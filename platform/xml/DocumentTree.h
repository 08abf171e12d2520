// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/xml/NameTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What is kept of a parsed document: every node inside its root element, the root included, in
// document order, twelve bytes each, with the values of text-like nodes in one buffer and each
// element name once. An element's descendants are the nodes after it up to its end, so no node
// needs a pointer to another.
class DocumentTree {
public:
    enum class Kind : std::uint8_t { Element, Text, CData, Comment, Instruction, EntityReference };

    struct Node {
        // An element: the number of its name. Any other node: where its value starts.
        std::uint32_t first;
        // An element: the index just past its last descendant. Any other node: its value's size.
        std::uint32_t second;
        Kind kind;
    };

    static constexpr std::uint32_t kNoName = NameTable::kAbsent;

    // `valueBytes`: how many bytes the values may take at most, reserved at once.
    explicit DocumentTree(std::size_t valueBytes = 0);
    ~DocumentTree();
    DocumentTree(const DocumentTree &) = delete;
    DocumentTree &operator=(const DocumentTree &) = delete;

    std::uint32_t size() const { return size_; }
    const Node &operator[](std::uint32_t index) const {
        return chunks_[index >> kChunkBits][index & kChunkMask];
    }
    // The index of the node after `index` that is not among its descendants.
    std::uint32_t skip(std::uint32_t index) const {
        const Node &node = (*this)[index];
        return node.kind == Kind::Element ? node.second : index + 1;
    }
    std::string_view value(const Node &node) const {
        return std::string_view(values_.get() + node.first, node.second);
    }
    // An element's name.
    std::string_view name(const Node &element) const { return names_.name(element.first); }
    std::string_view name(std::uint32_t number) const { return names_.name(number); }
    // The number of an element name, or kNoName when no element has it.
    std::uint32_t nameNumber(std::string_view name) const { return names_.find(name); }
    // How many elements have the name of that number.
    std::uint32_t elementsNamed(std::uint32_t number) const { return elementCounts_[number]; }
    // The index just past the nodes kept next to the one at `index` in memory.
    std::uint32_t adjacentEnd(std::uint32_t index) const {
        return std::min(size_, (index | kChunkMask) + 1);
    }

    // Building, in document order.
    // The number of a name as NameTable::recent() finds it, or kNoName.
    std::uint32_t recentName(std::string_view name) const { return names_.recent(name); }
    std::uint32_t addName(std::string_view name) { return names_.add(name); }
    std::uint32_t openElement(std::uint32_t nameNumber) {
        open_ = nullptr;
        const std::uint32_t index = size_;
        push(Kind::Element, nameNumber, 0);
        if (nameNumber >= elementCounts_.size())
            elementCounts_.resize(std::size_t(nameNumber) + 1);
        ++elementCounts_[nameNumber];
        return index;
    }
    void closeElement(std::uint32_t index) {
        open_ = nullptr;
        chunks_[index >> kChunkBits][index & kChunkMask].second = size_;
    }
    // Text is appended to the text node just before it when nothing came between them, and so
    // is a CDATA section to the one just before it.
    void appendText(std::string_view text) {
        if (open_ == nullptr || open_->kind != Kind::Text)
            open_ = &push(Kind::Text, valueOffset(), 0);
        appendValue(text);
        open_->second += static_cast<std::uint32_t>(text.size());
    }
    void openCData();
    void appendCData(std::string_view text) {
        appendValue(text);
        open_->second += static_cast<std::uint32_t>(text.size());
    }
    void addValue(Kind kind, std::string_view value);
    void addEntityReference();

private:
    static constexpr int kChunkBits = 16;
    static constexpr std::uint32_t kChunkMask = (1u << kChunkBits) - 1;

    Node &push(Kind kind, std::uint32_t first, std::uint32_t second) {
        if ((size_ & kChunkMask) == 0)
            addChunk();
        Node &node = chunk_[size_ & kChunkMask];
        node = Node{first, second, kind};
        ++size_;
        return node;
    }
    void addChunk();
    std::uint32_t valueOffset() const { return static_cast<std::uint32_t>(valuesSize_); }
    void appendValue(std::string_view text) {
        if (text.size() > valuesCapacity_ - valuesSize_)
            growValues(text.size());
        char *to = values_.get() + valuesSize_;
        // Most pieces are a line break or a few characters: copied in place, not called for.
        if (text.size() == 1)
            *to = text[0];
        else
            std::memcpy(to, text.data(), text.size());
        valuesSize_ += text.size();
    }
    void growValues(std::size_t more);

    // Fixed chunks: growing never copies the nodes already kept, nor holds twice their memory.
    std::vector<std::unique_ptr<Node[]>> chunks_;
    Node *chunk_ = nullptr; // the last chunk
    std::uint32_t size_ = 0;
    // The node whose value the next text of its kind extends, or null.
    Node *open_ = nullptr;
    // Left uninitialised, as a reserved string is: its pages are only taken as values fill them.
    std::unique_ptr<char[]> values_;
    std::size_t valuesSize_ = 0;
    std::size_t valuesCapacity_ = 0;
    NameTable names_;
    std::vector<std::uint32_t> elementCounts_; // by name number
};

} // namespace platform
