#pragma once

#include "richtext/document/Flags.h"
#include "richtext/document/Memory.h"
#include "richtext/document/Types.h"

#include <array>

namespace quillet {

/// Page and import settings that the engine stores and gives back without acting on them, in stream order.
struct RtKeptFormat {
    std::array<std::int16_t, 2> pageShorts{};
    std::array<std::uint16_t, 2> pageNumbers{0, 1};
    std::int32_t appValue = 0;
    std::array<std::int32_t, 8> appLongs{};
    std::int32_t pageValue = 0;
    std::int32_t pageSetting = 0;
    RtRect pageRect{};
    std::array<std::int16_t, 3> importShorts{};
    std::array<std::uint16_t, 2> importCounts{};
    RtPoint importPoint{};
    std::int32_t importValue = 0;
    std::array<std::int16_t, 4> importQuad{};
    std::array<std::int32_t, 2> importLongs{};
    std::array<std::int16_t, 3> noteShorts{};
    std::array<std::int32_t, 2> noteLongs{};
    std::array<std::int32_t, 20> notePairs{};
    std::array<std::int32_t, 8> infoLongs{};
    /// The texts and data that describe an imported document (title, author and so on).
    std::array<RtBytes, 7> infoData{};

    bool operator==(const RtKeptFormat&) const = default;
};

/// How a document's pages are arranged and decorated.
struct RtDocFormat {
    std::uint32_t formatFlags = RtFormatFlag::IgnoreAreaBounds;
    /// Added to the limit down to which pages repeat.
    std::int32_t repeatSlack = 0;
    /// A change of these counts as a change of the page area.
    std::array<std::int16_t, 2> pageLayout{};
    std::int32_t repeatGapV = 0;
    std::int32_t repeatGapH = 0;
    /// From the page area's top: a continuous page is drawn at least down to this rectangle's bottom.
    RtRect minPageRect{};
    RtRect pageMargins{};
    /// Painted around the pages, as 0xRRGGBB; 0 for none.
    std::uint32_t pageBackColor = 0;
    /// A border word: one byte for each side.
    std::uint32_t pageBorder = 0;
    /// Set only in texts that came from a file with page or document settings.
    RtOnDemand<RtKeptFormat> kept;

    [[nodiscard]] bool has(std::uint32_t flags) const { return (formatFlags & flags) != 0; }
    bool operator==(const RtDocFormat&) const = default;
};

} // namespace quillet
