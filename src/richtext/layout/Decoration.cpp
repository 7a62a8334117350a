/*
 * Paints what lies around and behind the text: the surroundings and borders of pages, the fill,
 * sides and selection tint of paragraphs and table cells, and separator rules. Boxes take one path
 * to the device: drawBoxSides splits a box into four sides, and rtDrawBorderSide reads a side's
 * style byte and picks plain, double, shadowed or bevelled strokes. The cell flags travel with the
 * side and tell whether it lies on the table's edge or is shared with a neighbour, which decides
 * where its strokes go. A paragraph borrows these flags to pass as a cell.
 */
#include "richtext/layout/Decoration.h"

#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/Primitives.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/Borders.h"

#include <algorithm>

namespace quillet {

namespace {

using enum RtBorderSide;

// Bevels use the light and the dark amount, engraved separators all three. They are applied to the
// fill or background colour, so the relief follows the colour it stands on.
constexpr int kLightShade = 13;
constexpr int kMediumShade = -27;
constexpr int kDarkShade = -54;
constexpr std::uint32_t kPackedBlack = 0;
constexpr std::uint32_t kPackedWhite = 0xFFFFFF;

/// A continuous page runs on this far below what is visible, so that its lower border stays out of sight.
constexpr std::int32_t kPageOverhang = 8;

bool isHorizontal(RtBorderSide side) {
    return side == Top || side == Bottom;
}

/// One unit across a side, to the right or down.
RtPoint across(RtBorderSide side, std::int32_t distance) {
    return isHorizontal(side) ? RtPoint{0, distance} : RtPoint{distance, 0};
}

// Flags of 0, a box outside any table, answer false for all four sides. Callers that want such a
// box treated as its own edge must test for 0 themselves.
bool onTableEdge(std::uint16_t cellFlags, RtBorderSide side) {
    return cellFlags & (side == Top      ? RtCellFlag::TableTop
                        : side == Bottom ? RtCellFlag::TableBottom
                        : side == Left   ? RtCellFlag::FirstColumn
                                         : RtCellFlag::LastColumn);
}

void move(RtBorderLine& line, RtPoint by) {
    line.start += by;
    line.end += by;
}

/// Carries a double side over the table's right and bottom borders, which lie outside the cell's box.
void reachOverTableEdges(RtBorderLine& line, std::int32_t width) {
    // A vertical side only grows longer here, while the bottom side moves down as a whole. With a
    // `width` of 2, a bottom side at y = 50 goes to 52, and a left side that ended at 50 now ends
    // at 52.
    if (onTableEdge(line.cellFlags, Bottom) && line.side != Top) {
        line.end.y += width;
        line.start.y += line.side == Bottom ? width : 0;
    }
    if (onTableEdge(line.cellFlags, Right) && line.side != Left) {
        line.end.x += width;
        line.start.x += line.side == Right ? width : 0;
    }
}

/// The inner stroke of a double side whose strokes are `width` wide.
RtBorderLine rtAdjustBorderEnds(RtBorderLine line, std::int32_t width) {
    // On a shared side each of the two cells draws one stroke, and the two insets add up to 2 *
    // `width`, which leaves a gap one stroke wide. For strokes of 2 at a shared x of 100, the left
    // cell's right side goes to 100 - 3 = 97 and the right cell's left side to 100 + 1 = 101.
    const auto inset = [&](RtBorderSide side) {
        if (line.cellFlags == 0 || onTableEdge(line.cellFlags, side)) return 2 * width;
        return side == Top || side == Left ? width - width / 2 : width + width / 2;
    };
    move(line, across(line.side, line.side == Top || line.side == Left ? inset(line.side) : -inset(line.side)));
    if (isHorizontal(line.side)) {
        line.start.x += inset(Left);
        line.end.x -= inset(Right);
        return line;
    }
    // A side that is absent leaves the vertical stroke at its full length, so that it meets the
    // stroke of the next piece above or below without a break.
    if (rtBorderSideByte(line.border, Top) != 0) line.start.y += inset(Top);
    if (rtBorderSideByte(line.border, Bottom) != 0) line.end.y -= 2 * width;
    return line;
}

/// A ridge: its upper or left edge is light and the other dark. Each box draws the edges that face it, so that the
/// ridges of neighbouring cells join; the edges that face away are drawn only around the whole.
void drawBevel(RtDevice& device, const RtBorderLine& line, std::int32_t width) {
    const bool horizontal = isHorizontal(line.side);
    const auto isOutermost = [&](RtBorderSide side) {
        return line.cellFlags == 0 || onTableEdge(line.cellFlags, side);
    };
    // Where a stroke meets the crossing side, whose own edges lie at 0 and `width` - 1.
    const auto corner = [&](RtPoint point, RtBorderSide crossing, std::int32_t edge) {
        if (rtBorderSideByte(line.border, crossing) == 0) return point;
        return point +
               across(crossing, edge - (onTableEdge(line.cellFlags, crossing) ? 0 : rtHalveWidth(width, false)));
    };
    const RtBorderSide first = horizontal ? Left : Top;
    const RtBorderSide last = horizontal ? Right : Bottom;
    // An outer stroke spans the whole corner at both ends, an inner one stops where the crossing
    // sides' inner edges begin. This gives the mitred look.
    const auto stroke = [&](std::int32_t at, bool outer, std::uint32_t color) {
        const RtPoint shift = across(line.side, at);
        rtDrawLine(device, corner(line.start, first, outer ? 0 : width - 1) + shift,
                   corner(line.end, last, outer ? width - 1 : 0) + shift, color);
    };

    const RtColor body = line.bevelColor != 0 ? rtUnpackColor(line.bevelColor) : device.backColor;
    const bool lightIsOuter = line.side == Top || line.side == Left;
    if (line.bevelColor != 0) {
        // Only the units between the two edges are filled: for a width of 4, light lies at 0, the
        // body at 1 and 2, dark at 3. Without a bevel colour they stay unpainted and show the
        // background.
        for (std::int32_t at = 1; at < width - 1; ++at) stroke(at, false, line.bevelColor);
    }
    // Offset 0 is the inner edge of a right or bottom side but the outer edge of a top or left
    // one. Between two cells, the upper cell's bottom side thus adds the light edge and the lower
    // cell's top side the dark one.
    if (!lightIsOuter || isOutermost(line.side)) stroke(0, lightIsOuter, rtShadeColor(body, kLightShade));
    if (lightIsOuter || isOutermost(line.side)) stroke(width - 1, !lightIsOuter, rtShadeColor(body, kDarkShade));
}

/// The pages in view, in the port's coordinates.
std::vector<RtRect> pagesInView(const RtDocument& doc, const RtRect& visible) {
    // Without fixed pages there is a single page, as tall as the text or the minimum page,
    // whichever reaches lower. The overhang is added after the conversion to the window, so the
    // zoom does not change it.
    const RtRect& area = doc.pageArea.bounds;
    if (!doc.format.has(RtFormatFlag::FixedPages)) {
        RtRect page = doc.bounds;
        page.bottom = std::max(page.bottom, area.top + rtBoundedDistance(doc.format.minPageRect.bottom));
        page = rtRectToWindow(doc, page);
        page.bottom = std::max(page.bottom, visible.bottom + kPageOverhang);
        return {page};
    }
    if (!doc.format.has(RtFormatFlag::RepeatV)) return {rtRectToWindow(doc, area)};

    // The visible corner is taken back through scale and drawing offset to document coordinates,
    // in which the page repetition is reckoned.
    const RtPoint corner = rtScalePoint(rtInverseScale(doc.scaling()), visible.topLeft()) - rtDrawingOffset(doc);
    const RtPageRepetition first = rtPageIndexAtPoint(doc, corner);
    std::vector<RtRect> pages;
    // Pages are added until one starts below the visible part. The count is also held to the
    // visible height plus one, so that the loop ends even if a step does not move the page down in
    // the window.
    for (RtRect page = area.translated(first.offset);
         rtRectToWindow(doc, page).top < visible.bottom && std::ssize(pages) <= visible.height();
         page = page.translated(first.step))
        pages.push_back(rtRectToWindow(doc, page));
    return pages;
}

void drawPageSurroundings(RtDocument& doc) {
    gfx::Region around = rtVisibleRegion(doc);
    // The pages must be found before the region is cut, since they depend on the bounds of all
    // that is visible.
    const std::vector<RtRect> pages = pagesInView(doc, around.bounds());
    if (doc.format.pageBackColor != 0) {
        for (const RtRect& page : pages) around -= page;
        for (const RtRect& rect : around.rects())
            rtPaintShape(doc.device, rect, rtPackColor(RtColor::fromRgb(doc.format.pageBackColor)));
    }
    for (const RtRect& page : pages)
        rtDrawBorderRect(doc.device, doc.format.pageBorder, kPackedBlack, 0, page, RtBorderFit::Around);
}

void drawBoxSides(RtDevice& device, const RtBorderBox& box, const RtRect& rect, std::uint16_t cellFlags) {
    const auto draw = [&](RtBorderSide side, RtPoint start, RtPoint end, std::uint32_t color) {
        rtDrawBorderSide(device, {start, end, side, box.border, cellFlags, color, box.fill});
    };
    // The colours are stored as top, left, bottom, right, which is not the order of drawing below.
    // Left and right come last and paint over the ends of the horizontal sides.
    const auto [topColor, leftColor, bottomColor, rightColor] = box.colors;
    draw(Top, rect.topLeft(), {rect.right, rect.top}, topColor);
    draw(Bottom, {rect.left, rect.bottom}, rect.bottomRight(), bottomColor);
    draw(Left, rect.topLeft(), {rect.left, rect.bottom}, leftColor);
    draw(Right, {rect.right, rect.top}, rect.bottomRight(), rightColor);
}

/// A paragraph's box is drawn like a table of one cell, which keeps all its sides within the indents.
void drawParagraphSides(RtDevice& device, const RtBorderBox& box, RtRect rect) {
    std::uint16_t edges = RtCellFlag::FirstColumn | RtCellFlag::LastColumn;
    rtSetFlag(edges, RtCellFlag::TableTop, box.side(Top) != 0);
    rtSetFlag(edges, RtCellFlag::TableBottom, box.side(Bottom) != 0);
    // Sides on a table edge are drawn from their line outwards, to the right or down. Pulling both
    // lines in by their thickness keeps the strokes inside the rectangle.
    rect.right -= rtBorderThickness(box.border, Right);
    rect.bottom -= rtBorderThickness(box.border, Bottom);
    drawBoxSides(device, box, rect, edges);
}

/// A selected sub-document is tinted as one piece of the text that holds it, not again line by line.
void highlightPiece(RtDocument& doc, RtTextBlock& block, const RtLineRecord& piece, RtPoint offset) {
    if (doc.has(RtAttr::Printing | RtAttr::Inactive) || doc.selection.front().subref != doc.currentSubref) return;
    // The end comes from the following record, which exists even for the last piece because a
    // closing record ends the block's lines. `piece` must be an element of that array, not a copy.
    RtRange rest{block.begin + piece.offset, block.begin + block.lines[block.lines.indexOf(piece) + 1].offset};
    // Several separate parts of a piece may be selected; each turn tints one and goes on behind
    // it. An empty answer has to end the loop, as it would not advance.
    while (!rest.empty()) {
        const auto selected = rtRangeInSelection(doc, rest);
        if (!selected || selected->empty()) return;
        rtHighlightRect(doc.device,
                        rtCopyScaleRect(doc.scaling(), rtGetPieceRangeRect(doc, block, piece, *selected), offset));
        rest.begin = selected->end;
    }
}

} // namespace

void rtAddBorderWidths(const RtParInfo& paragraph, std::int32_t& left, std::int32_t& right) {
    // An absent side takes no room at all, not even the gap.
    const auto room = [&](RtBorderSide side) {
        const std::uint32_t border = paragraph.table.tableBorder;
        return rtBorderSideByte(border, side) == 0
                   ? 0
                   : rtBoundedDistance(paragraph.table.borderGap) + rtBorderThickness(border, side);
    };
    left += room(Left);
    right += room(Right);
}

void rtDrawBorderRect(RtDevice& device, std::uint32_t border, std::uint32_t color, std::uint32_t bevelColor,
                      RtRect rect, RtBorderFit fit) {
    const auto thickness = [&](RtBorderSide side) { return rtBorderThickness(border, side); };
    // With sides 2 thick and a rectangle from 0 to 100, Around gives -2 to 102 and Inside 0 to 98.
    if (fit == RtBorderFit::Inside)
        rect = {rect.left, rect.top, rect.right - thickness(Right), rect.bottom - thickness(Bottom)};
    else if (fit == RtBorderFit::Around)
        rect = {rect.left - thickness(Left), rect.top - thickness(Top), rect.right + thickness(Right),
                rect.bottom + thickness(Bottom)};
    // Flags of 0 mark a box without neighbours, so a double border gets both its strokes on all
    // sides.
    drawBoxSides(device, {.border = border, .fill = bevelColor, .colors = {color, color, color, color}}, rect, 0);
}

void rtDrawBorderSide(RtDevice& device, RtBorderLine line) {
    const std::uint8_t style = rtBorderSideByte(line.border, line.side);
    const std::int32_t fullWidth = rtBorderThickness(line.border, line.side);
    if (fullWidth == 0) return;
    // Bevelled wins when the Double bit is set too.
    const bool bevelled = style & RtBorderStyle::Bevelled;
    const bool doubled = !bevelled && (style & RtBorderStyle::Double);
    // For a double side this is the width of one stroke, while `fullWidth` covers both strokes and
    // the gap.
    const std::int32_t width = doubled ? style & RtBorderStyle::WidthMask : fullWidth;
    const std::uint32_t color = line.color | ((style & RtBorderStyle::Dotted) ? kRtDottedLine : 0);
    const bool shared = !onTableEdge(line.cellFlags, line.side);
    const auto stroke = [&](const RtBorderLine& each) { rtDrawLine(device, each.start, each.end, color, width); };

    // A side off the table's edge, which includes those of a lone box, is centred on its line.
    // Vertical double sides stay in place, and rtAdjustBorderEnds reckons from the unmoved line.
    if (shared && (isHorizontal(line.side) || !doubled)) move(line, across(line.side, -rtHalveWidth(width, false)));
    if (bevelled) return drawBevel(device, line, width);
    if (doubled)
        reachOverTableEdges(line, fullWidth - width);
    else if (isHorizontal(line.side) && rtBorderThickness(line.border, Right) < width)
        line.end.x -= width; // otherwise it runs on under the right side, so that no pixel is left open between them

    // Between two cells the outer stroke is left out, because the neighbour's inner stroke takes
    // its part. Drawing it would fill the gap.
    if (!doubled || !shared || line.cellFlags == 0) stroke(line);
    if (doubled) {
        stroke(rtAdjustBorderEnds(line, width));
    } else if ((style & RtBorderStyle::Shadowed) && (line.side == Right || line.side == Bottom)) {
        // The shadow is a second stroke, one width further right and down.
        move(line, {width, width});
        stroke(line);
    }
}

void rtDrawSeparator(RtDocument& doc, RtPoint start, RtPoint end, std::int32_t size) {
    const RtColor back = doc.backColor;
    if (size < 0) {
        constexpr int kBrightestDarkChannel = 63;
        // The brightest channel decides: a background of (60, 20, 10) gets a white rule, (64, 0,
        // 0) a black one.
        const bool onDark = std::max({back.red, back.green, back.blue}) <= kBrightestDarkChannel;
        rtDrawLine(doc.device, start, end, onDark ? kPackedWhite : kPackedBlack, -size);
        return;
    }
    // Rounded so that a size of 0 still draws strokes one unit wide; 1 gives 1, while 2 and 3 give
    // 2.
    const std::int32_t half = (size + 2) / 2;
    const RtPoint down{0, half};
    rtDrawLine(doc.device, start, end, rtShadeColor(back, kMediumShade), half);
    rtDrawLine(doc.device, start + down, end + down, rtShadeColor(back, kLightShade), half);
    // The left end is closed last, over the ends of both rules, and its dark upper part covers the
    // medium one.
    rtDrawLine(doc.device, start, {start.x, end.y + half}, rtShadeColor(back, kMediumShade), half);
    rtDrawLine(doc.device, start, {start.x, end.y}, rtShadeColor(back, kDarkShade), half);
}

void rtDrawPageDecor(RtDocument& doc, std::span<const RtRect>, std::int32_t, RtPoint, RtDrawMode,
                     std::int32_t container) {
    if (container >= 0) return;
    // Wrap objects are drawn in print as well; only the surroundings and page borders are for the
    // screen.
    if ((doc.format.pageBackColor != 0 || doc.format.pageBorder != 0) && !doc.has(RtAttr::Printing))
        drawPageSurroundings(doc);
    rtDrawWrapObjects(doc, RtWrapVerb::Draw);
}

void rtDrawPageAreaPart(RtDocument& doc, std::int32_t, const RtRect& part, const RtScale& scale, RtPoint offset,
                        RtAreaVerb verb) {
    if (verb == RtAreaVerb::Background && !part.isEmpty()) rtEraseScaledRect(doc.device, part, scale, offset);
}

bool rtParDecorates(const RtDocument& doc, const RtParInfo& paragraph) {
    const RtTableInfo& table = paragraph.table;
    return !doc.device.recording && !(table.tableBorder == 0 && table.columnCount == 0 && table.defaultFill == 0);
}

void rtDrawParDecor(RtDocument& doc, RtStyleWalker& walker, RtTextBlock& block, const RtLineRecord& piece,
                    RtPoint offset, RtDecorVerb verb) {
    // Without a paragraph in the walker, rtGetBorderBox alone decides whether there is a box.
    const bool decorated = walker.paragraph ? rtParDecorates(doc, *walker.paragraph) : !doc.device.recording;
    if (const auto box =
            decorated && verb != RtDecorVerb::Highlight ? rtGetBorderBox(doc, block, piece) : std::nullopt) {
        // Sides follow the inner rectangle, the fill covers the outer one. A fill of 0 or white is
        // not painted.
        const RtRect inner = rtCopyScaleRect(doc.scaling(), box->inner, offset);
        if (verb != RtDecorVerb::Fill && piece.cellFlags == 0)
            drawParagraphSides(doc.device, *box, inner);
        else if (verb != RtDecorVerb::Fill)
            drawBoxSides(doc.device, *box, inner, piece.cellFlags);
        else if (box->fill != 0 && box->fill != kPackedWhite)
            rtPaintShape(doc.device, rtCopyScaleRect(doc.scaling(), box->outer, offset), box->fill);
    }
    // The highlight comes after the borders, so it tints them too, and it does not depend on the
    // piece having a box.
    if (verb == RtDecorVerb::Highlight || verb == RtDecorVerb::BordersAndHighlight)
        highlightPiece(doc, block, piece, offset);
}

void rtDrawPageBackgrounds(RtDocument& doc, const RtShape& area) {
    // The device scope has to be open before the port is clipped. The clip alone confines the work
    // to `area`, since rtDrawPages is not told of it.
    const RtDeviceScope drawing{doc};
    rtDevicePort(doc.device).clipTo(rtShapeToRegion(area));
    rtDrawPages(doc, RtDrawMode::PageAreas);
}

} // namespace quillet
