// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/DocumentTree.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

// Values buffers up to this size are kept for the next tree.
constexpr std::size_t kMostSpareValues = std::size_t(1) << 20;

// The first chunk and the values buffer of the tree that went last, for the next tree to fill:
// their pages are the process's already, where fresh ones cost a fault each once the allocator
// has given freed memory back. One of each at most; the lock is for parses on other threads.
struct Spare {
    std::mutex mutex;
    std::unique_ptr<DocumentTree::Node[]> chunk;
    std::unique_ptr<char[]> values;
    std::size_t valuesCapacity = 0;
};

Spare &spare() {
    // Never destroyed: a tree may go after static objects have.
    static Spare *const kept = new Spare;
    return *kept;
}

} // namespace

DocumentTree::DocumentTree(std::size_t valueBytes) {
    const std::size_t wanted = std::max<std::size_t>(valueBytes, 1);
    {
        Spare &kept = spare();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.values && kept.valuesCapacity >= wanted) {
            values_ = std::move(kept.values);
            valuesCapacity_ = kept.valuesCapacity;
            kept.valuesCapacity = 0;
            return;
        }
    }
    values_.reset(new char[wanted]);
    valuesCapacity_ = wanted;
}

DocumentTree::~DocumentTree() {
    Spare &kept = spare();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (!chunks_.empty() && !kept.chunk)
        kept.chunk = std::move(chunks_.front());
    if (valuesCapacity_ <= kMostSpareValues && valuesCapacity_ > kept.valuesCapacity) {
        kept.values = std::move(values_);
        kept.valuesCapacity = valuesCapacity_;
    }
}

void DocumentTree::addChunk() {
    std::unique_ptr<Node[]> chunk;
    if (chunks_.empty()) {
        Spare &kept = spare();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        chunk = std::move(kept.chunk);
    }
    // Left uninitialised: a chunk's pages are only taken as its nodes fill them.
    if (!chunk)
        chunk.reset(new Node[std::size_t(1) << kChunkBits]);
    chunks_.push_back(std::move(chunk));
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
