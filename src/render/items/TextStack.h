#pragma once

#include "render/devices/OutputDevice.h"

#include <span>
#include <vector>

namespace quillet {

/// Rows one beneath another, such as the texts of several answers. Measuring, drawing and breaking all go by it.
class TextStack {
public:
    struct Row {
        int number; ///< What the owner knows it by.
        gfx::Rect area;
        int ascent;
    };

    /// A row without height is left out.
    void add(int number, TextExtent extent) {
        if (extent.height > 0) entries_.push_back({number, extent});
    }

    /// The ascent is the first row's.
    TextExtent getExtent() const;
    /// Across `area`, from its top. The first row is made taller when its baseline is to be lower than its own.
    std::vector<Row> rowsIn(const gfx::Rect& area, int ascent = 0) const;

private:
    struct Entry {
        int number;
        TextExtent extent;
    };

    std::vector<Entry> entries_;
};

/// The first row that ends below `y`; null when all of them fit above it.
const TextStack::Row* rowCutBy(std::span<const TextStack::Row> rows, int y);

} // namespace quillet
