#pragma once

#include "richtext/document/Types.h"
#include "richtext/layout/MeasuredText.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quillet {

struct RtLineRecord;
struct RtStyleWalker;
struct RtTextBlock;
enum class RtJustification : std::uint16_t;

/// A place inside a line where a piece ends and the pen jumps: a tab, an optional hyphen, or a soft line break that
/// does not end the line.
struct RtLineStop {
    RtOffset offset = 0;    ///< block offset of the character after the stop
    RtPosition extra = 0;   ///< how much further the pen moves than the stop character's own width
    std::uint16_t kind = 0; ///< what the tab procedure answered; the piece receives it in `measure`
    bool isTab = false;
};

/// The part of the page area that lines are poured into.
struct RtAreaCursor {
    std::int32_t index = 0; ///< counts on from page to page
    RtRect rect{};          ///< on its page and within its margins; an area that never fills has no real bottom
};

/// The row being laid out. The table code fills it; the line builder reads the cell's values.
struct RtTableLayout {
    RtRange rowRange{};
    bool isTop = false; ///< the row's top edge is the table's: it is the first, or the first of an area
    bool isBottom = false;
    std::int32_t column = 0;         ///< from 0
    std::int32_t firstPiece = 0;     ///< index of the row's first line record
    std::int32_t cellFirstPiece = 0; ///< and of the current cell's
    RtRect row{};                    ///< top of the row and left of the table; once the row is finished, its bottom
    RtRect cell{};                   ///< left and right of where the lines of the current cell go
    RtRect outside{};                ///< the available rectangle before the row began
    std::int16_t justification = 0;
    std::int32_t insetLeft = 0;
    std::int32_t insetRight = 0;
    std::int32_t extraAscent = 0;
    std::int32_t extraDescent = 0;
};

/// What kind of line the fit hook is shown.
enum class RtFitState : std::int16_t {
    Building = 0, ///< a line just built
    Moving = 1,   ///< an unchanged line being placed again
};

/// The directions of the characters of the paragraph being laid out, by the bidirectional algorithm over the whole of
/// it, found once for all its lines.
struct RtParagraphDirections {
    const RtTextBlock* block = nullptr;
    RtOffset begin = 0; ///< the paragraph, within the block, up to its break character
    RtOffset end = -1;
    std::vector<std::uint8_t> levels; ///< from `begin`; empty when it holds nothing written right to left
    std::uint8_t baseLevel = 0;       ///< 1 for a paragraph that reads right to left
};

/// Everything the procedures that lay out one block share. Lines are appended to `block->lines`, whose last
/// record is always the open one: it holds only the offset at which the next piece starts.
struct RtLayoutState {
    RtTextBlock* block = nullptr;
    RtStyleWalker* walker = nullptr; ///< walks styles and paragraphs
    std::u16string_view text;        ///< of the block
    RtMeasure measure;

    std::int32_t record = 0;     ///< index of the open line record
    std::int32_t linePieces = 0; ///< the current line is the `linePieces` records before `record`
    RtOffset remaining = 0;      ///< characters that the next line may take
    RtOffset lastLineLength = 0;
    std::uint16_t previousFlags = 0; ///< of the last piece of the line built last
    std::uint16_t earlierFlags = 0;  ///< of the line before that
    std::uint16_t previousParagraphFlags = 0;

    RtRect available{}; ///< where the next line may go; its top is that line's top
    RtRect line{};      ///< the current line, between the indents
    std::int32_t tallestLine = 0;
    std::int32_t extraAbove = 0; ///< what line adjustment added to the line's height, and how much of it below
    std::int32_t extraBelow = 0;
    bool suppressExtras = false; ///< line adjustment works horizontally only
    /// How line adjustment aligns the lines, where that is not what their paragraphs say.
    std::optional<RtJustification> justification;
    std::vector<RtLineStop> stops;
    RtParagraphDirections directions;
    /// While the line carries on the last one of the previous block: that line's last piece.
    std::optional<RtRect> continued;

    RtAreaCursor area;
    RtRect areaBounds{}; ///< bounds of the page area
    bool contiguousAreas = false;
    bool paginating = false;
    RtFitState fitState = RtFitState::Building;

    bool tableMode = false;
    std::uint16_t cellWord = 0; ///< becomes the `cellFlags` of every new piece
    RtTableLayout table;

    /// The block offset at which the next piece starts.
    [[nodiscard]] RtOffset openOffset() const;
    /// The pieces of the line built last.
    [[nodiscard]] std::span<RtLineRecord> pieces() const;
};

/// What a layout changed, so that only that need be drawn.
struct RtLayoutReport {
    static constexpr std::uint16_t kEverything = 0xFFFF;

    std::int32_t tabPieceFlags = 0; ///< non-zero when the one rebuilt line holds a tab
    RtOffset changedBegin = 0;
    RtOffset changedEnd = 0; ///< the text size when everything after the begin may have moved
    bool inSubdocument = false;
    std::uint16_t linesRebuilt = 0;  ///< by a partial layout, or kEverything
    std::uint16_t piecesRebuilt = 0; ///< of those lines, or kEverything

    /// Says that everything from `begin` on may have moved.
    void coverRest(RtOffset begin, RtOffset textSize) {
        changedBegin = begin;
        changedEnd = textSize;
        linesRebuilt = piecesRebuilt = kEverything;
    }
};

/// Where the line-break hook ends a line.
struct RtLineBreak {
    RtOffset offset = 0; ///< in the block
    bool hyphenated = false;
};

/// Where a tab takes the pen.
struct RtTabTarget {
    static constexpr std::uint16_t kParagraphTab = 0x8000;

    std::int32_t x = 0;
    std::uint16_t code = 0; ///< kParagraphTab plus the entry's index when a tab of the paragraph was taken, else 0
};

} // namespace quillet
