// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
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
    // The number of a name added lately, found without hashing it, or kAbsent (also for many a
    // name that was added): a document repeats a few names over and over.
    std::uint32_t recent(std::string_view name) const {
        const std::uint32_t entry = recent_[recentSlot(name)];
        return entry != 0 && this->name(entry - 1) == name ? entry - 1 : kAbsent;
    }
    std::uint32_t size() const { return static_cast<std::uint32_t>(spans_.size()); }
    std::string_view name(std::uint32_t number) const {
        const std::uint64_t span = spans_[number];
        return std::string_view(bytes_).substr(span >> 32, span & 0xffffffffu);
    }

private:
    static constexpr std::size_t kRecentSlots = 256;
    // From the size and three of the bytes: a clash only sends a name the long way.
    static std::size_t recentSlot(std::string_view name) {
        const std::size_t size = name.size();
        if (size == 0)
            return 0;
        const auto byte = [name](std::size_t at) { return std::size_t(std::uint8_t(name[at])); };
        return (size * 37 + byte(0) * 5 + byte(size / 2) * 11 + byte(size - 1)) &
               (kRecentSlots - 1);
    }

    std::string bytes_;
    std::vector<std::uint64_t> spans_; // offset << 32 | size
    // Each slot holds a number plus one, or 0.
    std::array<std::uint32_t, kRecentSlots> recent_{};
    // Open addressing, at most half full: each slot holds a number plus one, or 0.
    std::vector<std::uint32_t> slots_;
};

} // namespace platform
