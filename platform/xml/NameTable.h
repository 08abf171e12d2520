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
        const std::uint32_t *pair = &recent_[recentPair(name)];
        if (pair[0] != 0 && this->name(pair[0] - 1) == name)
            return pair[0] - 1;
        if (pair[1] != 0 && this->name(pair[1] - 1) == name)
            return pair[1] - 1;
        return kAbsent;
    }
    std::uint32_t size() const { return static_cast<std::uint32_t>(spans_.size()); }
    std::string_view name(std::uint32_t number) const {
        const std::uint64_t span = spans_[number];
        return std::string_view(bytes_).substr(span >> 32, span & 0xffffffffu);
    }

private:
    static constexpr int kRecentPairBits = 8;
    // From the size and three of the bytes, the first of the two slots a name may take: a
    // clash only sends a name the long way.
    static std::size_t recentPair(std::string_view name) {
        const std::size_t size = name.size();
        std::uint32_t key = std::uint32_t(size);
        if (size != 0) {
            const auto byte = [name](std::size_t at) {
                return std::uint32_t(std::uint8_t(name[at]));
            };
            key |= byte(0) << 8 | byte(size / 2) << 16 | byte(size - 1) << 24;
        }
        return std::size_t((key * 0x9E3779B1u) >> (32 - kRecentPairBits)) * 2;
    }
    void remember(std::string_view name, std::uint32_t number);

    std::string bytes_;
    std::vector<std::uint64_t> spans_; // offset << 32 | size
    // Pairs of slots, each holding a number plus one, or 0; the one remembered last first.
    std::array<std::uint32_t, std::size_t(2) << kRecentPairBits> recent_{};
    // Open addressing, at most half full: each slot holds a number plus one, or 0.
    std::vector<std::uint32_t> slots_;
};

} // namespace platform
