// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/xml/NameTable.h"

#include <QHashFunctions>
#include <QRandomGenerator>

#include <algorithm>

namespace platform {

// Qt's keyed hash, under a key drawn from the system's random source once per process (never 0,
// which Qt takes for no key).
std::size_t NameHash::operator()(std::string_view name) const {
    static const std::size_t key = std::size_t(QRandomGenerator::system()->generate64()) | 1;
    return qHashBits(name.data(), name.size(), key);
}

namespace {

std::size_t hashOf(std::string_view name) {
    return NameHash()(name);
}

} // namespace

void NameTable::remember(std::string_view name, std::uint32_t number) {
    std::uint32_t *pair = &recent_[recentPair(name)];
    pair[1] = pair[0];
    pair[0] = number + 1;
}

std::uint32_t NameTable::find(std::string_view wanted) const {
    if (slots_.empty())
        return kAbsent;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hashOf(wanted) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = slots_[slot];
        if (entry == 0)
            return kAbsent;
        if (name(entry - 1) == wanted)
            return entry - 1;
    }
}

std::uint32_t NameTable::add(std::string_view wanted) {
    const std::uint32_t seen = recent(wanted);
    if (seen != kAbsent)
        return seen;
    const std::uint32_t known = find(wanted);
    if (known != kAbsent) {
        remember(wanted, known);
        return known;
    }
    const auto number = size();
    spans_.push_back(std::uint64_t(bytes_.size()) << 32 | wanted.size());
    bytes_.append(wanted);
    remember(wanted, number);
    if (spans_.size() * 2 > slots_.size()) {
        slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), 0);
        for (std::uint32_t n = 0; n < size(); ++n) {
            const std::size_t mask = slots_.size() - 1;
            std::size_t slot = hashOf(name(n)) & mask;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask;
            slots_[slot] = n + 1;
        }
        return number;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hashOf(wanted) & mask;
    while (slots_[slot] != 0)
        slot = (slot + 1) & mask;
    slots_[slot] = number + 1;
    return number;
}

} // namespace platform
