// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/DocumentTree.h"

#include <algorithm>

namespace platform {

DocumentTree::DocumentTree(std::size_t valueBytes)
    : values_(new char[std::max<std::size_t>(valueBytes, 1)]),
      valuesCapacity_(std::max<std::size_t>(valueBytes, 1)) {}

void DocumentTree::addChunk() {
    // Left uninitialised: a chunk's pages are only taken as its nodes fill them.
    chunks_.emplace_back(new Node[std::size_t(1) << kChunkBits]);
    chunk_ = chunks_.back().get();
}

void DocumentTree::growValues(std::size_t more) {
    const std::size_t capacity = std::max(valuesCapacity_ * 2, valuesSize_ + more);
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::memcpy(grown.get(), values_.get(), valuesSize_);
    values_ = std::move(grown);
    valuesCapacity_ = capacity;
}

void DocumentTree::openCData() {
    if (open_ != nullptr && open_->kind == Kind::CData)
        return;
    open_ = &push(Kind::CData, valueOffset(), 0);
}

void DocumentTree::addValue(Kind kind, std::string_view value) {
    open_ = nullptr;
    push(kind, valueOffset(), static_cast<std::uint32_t>(value.size()));
    appendValue(value);
}

void DocumentTree::addEntityReference() {
    open_ = nullptr;
    push(Kind::EntityReference, 0, 0);
}

} // namespace platform
