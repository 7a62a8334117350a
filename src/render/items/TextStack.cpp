/*
 * Turns a list of text extents into a total height and into rectangles laid end to end, and finds
 * the row at a given position.
 */
#include "render/items/TextStack.h"

#include <algorithm>

namespace quillet {

TextExtent TextStack::getExtent() const {
    TextExtent total{0, entries_.empty() ? 0 : entries_.front().extent.ascent};
    for (const Entry& entry : entries_) total.height += entry.extent.height;
    return total;
}

std::vector<TextStack::Row> TextStack::rowsIn(const gfx::Rect& area, int ascent) const {
    std::vector<Row> rows;
    int top = area.top;
    for (const Entry& entry : entries_) {
        // Only the first row yields to the wanted baseline: with an ascent of 10, a descent of 4
        // and 12 asked for, it becomes 16 high.
        const int above = rows.empty() ? std::max(ascent, entry.extent.ascent) : entry.extent.ascent;
        const int bottom = top + above + entry.extent.descent();
        rows.push_back({entry.number, {area.left, top, area.right, bottom}, above});
        top = bottom;
    }
    return rows;
}

const TextStack::Row* rowCutBy(std::span<const TextStack::Row> rows, int y) {
    // A row that ends exactly at `y` still fits. The result points into the caller's rows, which
    // must outlive it.
    const auto row = std::ranges::find_if(rows, [y](const TextStack::Row& each) { return each.area.bottom > y; });
    return row == rows.end() ? nullptr : &*row;
}

} // namespace quillet
