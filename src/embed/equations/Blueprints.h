#pragma once

#include "embed/equations/Templates.h"
#include "richtext/subdoc/Subref.h"

#include <optional>
#include <string>
#include <vector>

namespace quillet {

/// A template as it is stored: a tree of parts in reading order. Its insets and baseline bits describe it to any reader
/// of the stream; how it looks here is decided in TemplateLayout.h.
struct Blueprint {
    struct Insets {
        std::int16_t top = 0;
        std::int16_t left = 2;
        std::int16_t bottom = 0;
        std::int16_t right = 2;
    };

    TemplateCode code = TemplateCode::Slot;
    Insets insets{};
    std::uint32_t flags = RtSubrefFlag::CenterLines;
    std::uint32_t lineKind = 0;
    std::int16_t raise = 0;
    std::int16_t lower = 0;
    std::vector<Blueprint> parts{};
    /// How many parts share a line; 0 for all of them.
    std::size_t perLine = 0;
    std::u16string text{};
    std::int32_t matrixSize = 0;
    Fence fence = Fence::None;
};

/// Nothing for a code that names only a part, or nothing at all.
[[nodiscard]] std::optional<Blueprint> templateBlueprint(TemplateCode code);

/// Every count must be at least 1.
[[nodiscard]] Blueprint matrixBlueprint(TemplateCode code, const MatrixShape& shape);
[[nodiscard]] Blueprint alignedRowsBlueprint(int rows);
[[nodiscard]] Blueprint columnRowsBlueprint(int rows, PartAlignment alignment);

} // namespace quillet
