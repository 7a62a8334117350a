#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

struct RtDocument;
struct RtStyleWalker;

/// A horizontal position in 1/65536 of a unit. Advances add up exactly, so the distance between two characters does
/// not depend on what stands before them: a measurement patched after an edit equals a fresh one. Only distances
/// are ever rounded.
using RtPosition = std::int64_t;

inline constexpr RtPosition kRtPositionUnit = 0x10000;

[[nodiscard]] constexpr RtPosition rtToPosition(std::int32_t units) {
    return units * kRtPositionUnit;
}

[[nodiscard]] constexpr std::int32_t rtRoundPosition(RtPosition position) {
    return static_cast<std::int32_t>((position + kRtPositionUnit / 2) >> 16);
}

/// Why a text is measured, and so where a justification extra goes.
enum class RtMeasureMode : std::int8_t {
    SpreadOverChars = -1, ///< for drawing; the extra is shared by all characters
    Layout = 0,           ///< for line breaking; there is no extra
    SpreadOverBlanks = 1, ///< for drawing; the extra is shared by the spaces
};

/// A style's measuring procedure. The walker stands on the first character of `text`, which lies in one style run.
/// `positions` has one entry more than `text`; the first is given and each later one is the right edge of a
/// character. `classes` is empty or receives one RtCharClass word per character.
using RtMeasureTextProc = void (*)(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text,
                                   std::int32_t justifyExtra, std::span<RtPosition> positions,
                                   std::span<std::uint16_t> classes, RtMeasureMode mode);

/// The measured characters of one text block.
struct RtMeasuredText {
    std::vector<RtPosition> positions; ///< left edge of every character, then the right edge of the last
    std::vector<std::uint16_t> classes;

    /// The width of the characters [begin, end), in whole units.
    [[nodiscard]] std::int32_t width(std::int32_t begin, std::int32_t end) const {
        return rtRoundPosition(positions[static_cast<std::size_t>(end)] - positions[static_cast<std::size_t>(begin)]);
    }
};

/// A user's share of a measurement. It stays valid and unchanged whatever happens to the cache.
using RtMeasure = std::shared_ptr<const RtMeasuredText>;

/// One entry of the position cache. Assigning `{}` frees it.
struct RtMeasureSlot {
    static constexpr std::int32_t kFree = -1;

    std::shared_ptr<RtMeasuredText> text;
    std::int32_t blockBegin = kFree;
    std::int32_t blockEnd = 0;
    std::int32_t owner = 0; ///< owner ID of the text

    [[nodiscard]] bool isFree() const { return blockBegin == kFree; }
    [[nodiscard]] bool hasUsers() const { return text.use_count() > 1; }
};

/// The position cache that all documents share (`RtGlobals::measureCache`). Sub-documents do not use it: each item
/// keeps its own slot (`RtSubrefItem::cacheEntry`), which the measuring code reads in place.
using RtMeasureCache = std::array<RtMeasureSlot, 15>;

} // namespace quillet
