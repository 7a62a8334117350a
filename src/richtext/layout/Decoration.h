#pragma once

#include "richtext/document/DocumentProcs.h"
#include "richtext/format/ParInfo.h"

namespace quillet {

struct RtShape;

/// Adds the room that a paragraph's own border takes, with its gap, to its left and right indents.
void rtAddBorderWidths(const RtParInfo& paragraph, std::int32_t& left, std::int32_t& right);

/// Where rtDrawBorderRect puts the sides.
enum class RtBorderFit { OnEdges, Around, Inside };

/// Draws the sides of a border word. Colours are packed; a `bevelColor` of 0 stands for the device's background.
void rtDrawBorderRect(RtDevice& device, std::uint32_t border, std::uint32_t color, std::uint32_t bevelColor,
                      RtRect rect, RtBorderFit fit = RtBorderFit::OnEdges);

/// One side of a box, from its top or left end to the other.
struct RtBorderLine {
    RtPoint start{};
    RtPoint end{};
    RtBorderSide side = RtBorderSide::Top;
    std::uint32_t border = 0;
    std::uint16_t cellFlags = 0; ///< a side that is no table edge is shared with the neighbouring cell
    std::uint32_t color = 0;
    std::uint32_t bevelColor = 0;
};

void rtDrawBorderSide(RtDevice& device, RtBorderLine line);

/// A rule across the text: plain and -`size` wide for a negative size, else engraved.
void rtDrawSeparator(RtDocument& doc, RtPoint start, RtPoint end, std::int32_t size);

/// The default page hook: paints what surrounds the pages, draws their border and lets the wrap objects draw.
void rtDrawPageDecor(RtDocument& doc, std::span<const RtRect> parts, std::int32_t page, RtPoint offset,
                     RtDrawMode drawMode, std::int32_t container);

/// The default page-area hook: erases the background of one part.
void rtDrawPageAreaPart(RtDocument& doc, std::int32_t area, const RtRect& part, const RtScale& scale, RtPoint offset,
                        RtAreaVerb verb);

/// The default decoration procedure of a paragraph: the fill, the borders or the highlight of one piece.
/// `rtParDecorates` answers whether it draws any fill or border for a paragraph.
bool rtParDecorates(const RtDocument& doc, const RtParInfo& paragraph);
void rtDrawParDecor(RtDocument& doc, RtStyleWalker& walker, RtTextBlock& block, const RtLineRecord& piece,
                    RtPoint offset, RtDecorVerb verb);

/// Erases the page backgrounds within `area`, such as the strip that a scroll uncovered.
void rtDrawPageBackgrounds(RtDocument& doc, const RtShape& area);

} // namespace quillet
