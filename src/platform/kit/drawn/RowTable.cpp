/*
 * Keeps row heights and finds rows by position, counting rows from 1. Tops are summed only as far
 * as needed and cached in tops_, and each change drops those it made stale.
 */
#include "platform/kit/RowTable.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace quillet::kit {

void RowTable::insert(int before, int count, int height, int level) {
    if (count <= 0) return;
    const auto amount = static_cast<std::size_t>(count);
    // before may be one past the last row, which appends.
    rows_.insert(rows_.begin() + (before - 1), amount, Row{.level = static_cast<std::int16_t>(level)});
    heights_.insert(heights_.begin() + (before - 1), amount, height);
    totalHeight_ += count * height;
    forgetTopsAfter(before);
}

void RowTable::erase(int first, int count) {
    const auto from = heights_.begin() + (first - 1);
    // Summed before the heights are erased.
    totalHeight_ -= std::accumulate(from, from + count, 0);
    heights_.erase(from, from + count);
    rows_.erase(rows_.begin() + (first - 1), rows_.begin() + (first - 1 + count));
    forgetTopsAfter(first);
}

void RowTable::setHeight(int row, int height) {
    totalHeight_ += height - std::exchange(heights_[indexOf(row)], height);
    forgetTopsAfter(row);
}

int RowTable::top(int row) const {
    while (tops_.size() <= indexOf(row)) sumNextTop();
    return tops_[indexOf(row)];
}

int RowTable::rowAt(int y) const {
    if (y < 0 || y >= totalHeight_) return 0;
    while (tops_.back() <= y) sumNextTop();
    // The number of tops at or above y is the row: heights 20, 30, 10 give tops 0, 20, 50, so y =
    // 20 finds row 2.
    return static_cast<int>(std::ranges::upper_bound(tops_, y) - tops_.begin());
}

void RowTable::forgetTopsAfter(int row) {
    // A row's own top depends only on rows before it, so it stays.
    tops_.resize(std::min(tops_.size(), static_cast<std::size_t>(row)));
}

void RowTable::sumNextTop() const {
    tops_.push_back(tops_.back() + heights_[tops_.size() - 1]);
}

} // namespace quillet::kit
