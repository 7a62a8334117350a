/*
 * Sets one leaf of a tree of maxima and refreshes its ancestors, then finds the leftmost
 * long-enough leaf from the root down.
 */
#include "objectstore/index/DbLongestRanges.h"

namespace quillet {

void DbLongestRanges::changed(std::size_t index, std::uint32_t length) {
    std::size_t node = leaves_ + index;
    longest_[node] = length;
    for (node /= 2; node > 0; node /= 2) longest_[node] = std::max(longest_[2 * node], longest_[2 * node + 1]);
}

std::optional<std::size_t> DbLongestRanges::firstAtLeast(std::uint32_t length) const {
    if (longest_.empty() || longest_[1] < length) return std::nullopt;
    // Lengths 3, 8, 5, 9 with 5 wanted: node 2 holds 8, its left child only 3, so node 5, place 1.
    std::size_t node = 1;
    while (node < leaves_) node = longest_[2 * node] >= length ? 2 * node : 2 * node + 1;
    return node - leaves_;
}

} // namespace quillet
