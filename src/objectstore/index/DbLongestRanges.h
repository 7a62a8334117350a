#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

/// The longest of any stretch of a list of lengths, kept as a tree of maxima over the list's places, so that the first
/// length that is at least so long is found in logarithmic time. The list itself belongs to the caller, who tells of
/// every change.
class DbLongestRanges {
public:
    /// The list has changed from `from` on, and now has `count` entries; `lengthAt` answers for each of them.
    template <class LengthAt>
    void changedFrom(std::size_t from, std::size_t count, LengthAt lengthAt);
    /// One entry has a new length.
    void changed(std::size_t index, std::uint32_t length);

    /// The place of the first entry of at least that length.
    [[nodiscard]] std::optional<std::size_t> firstAtLeast(std::uint32_t length) const;

private:
    std::size_t leaves_ = 0;             ///< a power of two, at least the number of entries
    std::size_t count_ = 0;              ///< entries
    std::vector<std::uint32_t> longest_; ///< [1] is the root, the leaves start at `leaves_`; 0 past the end
};

template <class LengthAt>
void DbLongestRanges::changedFrom(std::size_t from, std::size_t count, LengthAt lengthAt) {
    const std::size_t stale = std::max(count, count_);
    if (count > leaves_) {
        leaves_ = std::max<std::size_t>(leaves_ * 2, 1);
        while (leaves_ < count) leaves_ *= 2;
        longest_.assign(2 * leaves_, 0);
        from = 0;
    }
    count_ = count;
    if (from >= stale) return;
    for (std::size_t index = from; index < stale; ++index)
        longest_[leaves_ + index] = index < count ? lengthAt(index) : 0;
    // Each level up covers half as many places.
    for (std::size_t first = (leaves_ + from) / 2, last = (leaves_ + stale - 1) / 2; first > 0; first /= 2, last /= 2) {
        for (std::size_t node = first; node <= last; ++node)
            longest_[node] = std::max(longest_[2 * node], longest_[2 * node + 1]);
    }
}

} // namespace quillet
