// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/DocumentTree.h"

namespace platform {

DocumentTree::DocumentTree(std::size_t valueBytes) {
    values_.reserve(valueBytes);
}

DocumentTree::Node &DocumentTree::push(Kind kind, std::uint32_t first, std::uint32_t second) {
    if ((size_ & kChunkMask) == 0)
        // Left uninitialised: a chunk's pages are only taken as its nodes fill them.
        chunks_.emplace_back(new Node[std::size_t(1) << kChunkBits]);
    Node &node = chunks_.back()[size_ & kChunkMask];
    node = Node{first, second, kind};
    ++size_;
    return node;
}

std::uint32_t DocumentTree::openElement(std::string_view name) {
    openValue_ = kNoName;
    const std::uint32_t index = size_;
    push(Kind::Element, names_.add(name), 0);
    return index;
}

void DocumentTree::closeElement(std::uint32_t index) {
    openValue_ = kNoName;
    chunks_[index >> kChunkBits][index & kChunkMask].second = size_;
}

void DocumentTree::appendText(std::string_view text) {
    if (openValue_ == kNoName || (*this)[openValue_].kind != Kind::Text) {
        openValue_ = size_;
        push(Kind::Text, valueOffset(), 0);
    }
    values_.append(text);
    chunks_[openValue_ >> kChunkBits][openValue_ & kChunkMask].second += text.size();
}

void DocumentTree::openCData() {
    if (openValue_ != kNoName && (*this)[openValue_].kind == Kind::CData)
        return;
    openValue_ = size_;
    push(Kind::CData, valueOffset(), 0);
}

void DocumentTree::appendCData(std::string_view text) {
    values_.append(text);
    chunks_[openValue_ >> kChunkBits][openValue_ & kChunkMask].second += text.size();
}

void DocumentTree::addValue(Kind kind, std::string_view value) {
    openValue_ = kNoName;
    push(kind, valueOffset(), static_cast<std::uint32_t>(value.size()));
    values_.append(value);
}

void DocumentTree::addEntityReference() {
    openValue_ = kNoName;
    push(Kind::EntityReference, 0, 0);
}

} // namespace platform
