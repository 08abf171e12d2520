// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The hash of a name, keyed per process: the names come from the service, and with a hash anyone
// can compute a service could choose names that all land in one slot and make every lookup
// walk all of them.
struct NameHash {
    std::size_t operator()(std::string_view name) const;
};

// Names numbered from 0 in the order they were first added, each kept once: some sixteen bytes
// per name beside its own, where a map of strings would take several times that.
class NameTable {
public:
    static constexpr std::uint32_t kAbsent = UINT32_MAX;

    std::uint32_t find(std::string_view name) const;
    std::uint32_t add(std::string_view name);
    std::uint32_t size() const { return static_cast<std::uint32_t>(spans_.size()); }
    std::string_view name(std::uint32_t number) const {
        const std::uint64_t span = spans_[number];
        return std::string_view(bytes_).substr(span >> 32, span & 0xffffffffu);
    }

private:
    std::string bytes_;
    std::vector<std::uint64_t> spans_; // offset << 32 | size
    // The name added last: runs of the same name are common, and need no hashing.
    std::uint32_t last_ = kAbsent;
    // Open addressing, at most half full: each slot holds a number plus one, or 0.
    std::vector<std::uint32_t> slots_;
};

} // namespace platform
