#pragma once

#include "objectstore/DbTypes.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet {

/// Where an object sorts in an index: by value, then by ID. Each kind of index leaves the values it lacks zero.
struct DbIndexKey {
    /// At most 31 characters, and zeros behind them.
    using Text = std::array<std::uint8_t, 32>;

    std::int32_t number = 0;
    Text text{};
    ObjectID id = 0;

    [[nodiscard]] static Text textOf(std::string_view value) {
        Text text{};
        std::ranges::copy(value.substr(0, std::min(value.find('\0'), text.size() - 1)), text.begin());
        return text;
    }

    auto operator<=>(const DbIndexKey&) const = default;
};

/// The keys between two bounds, both included. It may take in more than a selector accepts, but never less.
struct DbKeyRange {
    std::optional<DbIndexKey> low;
    std::optional<DbIndexKey> high;

    void raiseLow(const DbIndexKey& key) { low = std::max(low.value_or(key), key); }
    void lowerHigh(const DbIndexKey& key) { high = std::min(high.value_or(key), key); }
    [[nodiscard]] bool contains(const DbIndexKey& key) const {
        return (!low || *low <= key) && (!high || key <= *high);
    }
};

} // namespace quillet
