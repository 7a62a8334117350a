#include "richtext/drawing/Display.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Lines.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quillet {
namespace {

/// Beyond every port, on each side.
constexpr std::int32_t kFar = gfx::Region::kLimit;
constexpr RtRect kEverywhere{-kFar, -kFar, kFar, kFar};

/// One drawing pass over the root text.
struct Pass {
    RtRange range;
    gfx::Region area = kEverywhere; ///< In the port's coordinates.
    RtDrawMode drawMode = RtDrawMode::Erase;
    bool ownsCaret = true;
};

bool paintsBackground(const RtDocument& doc, RtDrawMode drawMode) {
    using enum RtDrawMode;
    return (drawMode == Best || drawMode == Copy || drawMode == Erase || drawMode == Scroll) &&
           !doc.has(RtAttr::Printing);
}

/// An empty range meets the row that it starts in, and the empty row that ends a text a range that reaches it.
bool meets(const RtRow& row, RtRange range) {
    if (row.range.empty()) return range.begin <= row.range.begin && row.range.begin <= range.end;
    return row.range.begin < std::max(range.end, range.begin + 1) && range.begin < row.range.end;
}

bool overlapsVertically(const RtRect& a, const RtRect& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

/// The rows of the range that can leave ink in the port's clip.
RtRows rowsInView(RtDocument& doc, RtRange range) {
    const gfx::Port& port = rtDevicePort(doc.device);
    const RtRect view = port.clip().bounds().intersected(rtVisibleRegion(doc).bounds());
    RtRows rows;
    for (RtTextBlock& block : doc.textBlocks) {
        if (!overlapsVertically(rtRectToWindow(doc, RtRow{.bounds = block.bounds}.reach()), view)) continue;
        for (const RtRow& row : rtBlockRows(doc, block)) {
            // On paper the neighbours belong to another page, where they are drawn whole.
            const RtRect ink = rtRectToWindow(doc, port.isPaper() ? row.bounds : row.reach());
            if (meets(row, range) && overlapsVertically(ink, view)) rows.push_back(row);
        }
    }
    return rows;
}

/// The lines of `range` and no others: of a table row that runs over several pages, only this page's.
RtRows rowsOfPage(RtDocument& doc, RtRange range) {
    RtRows rows;
    for (RtTextBlock& block : std::span{doc.textBlocks}.subspan(rtFindBlockIndex(doc.textBlocks, range.begin))) {
        const auto startsBefore = [&](RtOffset offset) {
            return [&block, offset](const RtLineRecord& piece) { return block.begin + piece.offset < offset; };
        };
        for (RtRow row : rtBlockRows(doc, block)) {
            if (row.range.begin >= range.end && range.end < doc.textSize) return rows;
            if (!meets(row, range)) continue;
            if (row.pieces.front().cellFlags != 0) {
                row.pieces = {std::ranges::partition_point(row.pieces, startsBefore(range.begin)),
                              std::ranges::partition_point(row.pieces, startsBefore(range.end))};
                row.range = {std::max(row.range.begin, range.begin), std::min(row.range.end, range.end)};
            }
            if (!row.pieces.empty()) rows.push_back(row);
        }
    }
    return rows;
}

RtOffset drawText(RtDocument& doc, const Pass& pass) {
    const gfx::SavedPortState saved{rtDevicePort(doc.device)};
    const RtFlagScope erasing{doc.attributes, pass.drawMode >= RtDrawMode::Erase ? RtAttr::Erasing : 0};
    rtSetDocumentClip(doc, RtClipMode::Text);
    const RtRows rows = doc.has(RtAttr::Printing) ? rowsOfPage(doc, pass.range) : rowsInView(doc, pass.range);
    rtDrawRows(doc, rows, pass.drawMode);
    return rows.empty() ? doc.textSize : rows.back().range.end;
}

/// The root text must be current and laid out.
RtOffset rtUpdate(RtDocument& doc, const Pass& pass) {
    rtClearFlag(doc.attributes, RtAttr::FormatChanged);
    const RtDeviceScope device{doc};
    gfx::Port& port = rtDevicePort(doc.device);
    rtSetDocumentClip(doc, RtClipMode::Visible);
    port.clipTo(pass.area);
    if (port.clip().isEmpty() && !doc.has(RtAttr::Printing)) return pass.range.end;

    if (paintsBackground(doc, pass.drawMode)) port.erase(rtVisibleRegion(doc));
    rtDrawPages(doc, pass.drawMode);
    if (pass.drawMode == RtDrawMode::PageAreas) return pass.range.begin;
    const RtOffset end = drawText(doc, pass);
    doc.procs->drawLinked(doc, pass.drawMode);

    if (pass.ownsCaret && doc.has(RtAttr::CaretShown)) {
        rtSetDocumentClip(doc, RtClipMode::Text);
        doc.procs->drawCaret(doc, doc.selection[0], RtCaretVerb::Restore);
    }
    return end;
}

/// Moves a caret that is shown to where the selection is now.
void followSelection(RtDocument& doc) {
    if (!doc.has(RtAttr::CaretShown)) return;
    if (doc.selectCount == 0 && rtIsActive(doc))
        rtDrawCaret(doc, RtCaretVerb::Activate);
    else
        rtEraseCaret(doc);
}

std::int32_t textBottom(const RtDocument& doc) {
    return doc.textBlocks.back().bounds.bottom;
}

/// Paints the area that `findArea` answers, once the root text is laid out, anew on the document's own device.
template <class FindArea>
void repaint(RtDocument& doc, RtDrawMode drawMode, FindArea findArea) {
    if (drawMode == RtDrawMode::None) return;
    {
        const RtTextScope root{doc};
        rtLayoutToOffset(doc, doc.textSize);
        const bool allStale = rtViewChanged(doc, true) || doc.has2(RtFlags2::ExclusionMoved);
        rtUpdate(doc, {.range = {0, doc.textSize}, .area = allStale ? kEverywhere : gfx::Region{findArea()}});
        doc.drawingExtent = textBottom(doc);
    }
    followSelection(doc);
}

/// In the port's coordinates; everywhere for an offset that has no row.
RtRect reachOfRowAt(RtDocument& doc, RtOffset offset) {
    const RtRows rows = rtBlockRows(doc, rtFindTextBlock(doc, offset, RtBlockNeed::Nothing));
    const auto after = std::ranges::upper_bound(rows, offset, {}, [](const RtRow& row) { return row.range.begin; });
    return after == rows.begin() ? kEverywhere : rtRectToWindow(doc, std::prev(after)->reach());
}

/// The strip across the port that holds the rows of the range.
RtRect bandOf(RtDocument& doc, RtRange range) {
    const bool oneColumn = doc.pageArea.parts.size() == 1 && !doc.format.has(RtFormatFlag::RepeatH);
    if (!oneColumn) return kEverywhere;
    return {-kFar, range.begin > 0 ? reachOfRowAt(doc, range.begin).top : -kFar, kFar,
            range.end < doc.textSize ? reachOfRowAt(doc, range.end).bottom : kFar};
}

/// The same, and all below it when the text has grown or shrunk since it was drawn.
RtRect staleBandOf(RtDocument& doc, RtRange range) {
    RtRect band = bandOf(doc, range);
    if (textBottom(doc) != doc.drawingExtent) band.bottom = kFar;
    return band;
}

/// Lends a document another device and other areas.
class TargetScope {
public:
    TargetScope(RtDocument& doc, const RtDisplayTarget& target) : doc_(doc), offset_(target.offset) {
        if (target.visibleArea) visibleArea_ = std::exchange(doc.visibleArea, *target.visibleArea);
        if (target.pageArea) pageArea_ = exchangePageArea(*target.pageArea);
        if (target.device && target.device != &doc.device) device_ = std::exchange(doc.device, *target.device);
        doc.origin -= offset_;
    }
    ~TargetScope() {
        doc_.origin += offset_;
        if (device_) doc_.device = std::move(*device_);
        if (pageArea_) exchangePageArea(std::move(*pageArea_));
        if (visibleArea_) doc_.visibleArea = std::move(*visibleArea_);
    }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    RtShape exchangePageArea(RtShape area) {
        std::swap(doc_.pageArea, area);
        rtCopyPageBounds(doc_);
        rtInvalidateText(doc_, 0, doc_.textSize);
        return area;
    }

    RtDocument& doc_;
    RtPoint offset_;
    std::optional<RtShape> visibleArea_;
    std::optional<RtShape> pageArea_;
    std::optional<RtDevice> device_;
};

} // namespace

RtDrawScope::RtDrawScope(RtDocument& doc) : device_(doc) {
    rtSetDocumentClip(doc, RtClipMode::Text);
}

void rtDisplay(RtDocument& doc, const RtDisplayTarget& target, RtDrawMode drawMode) {
    rtDisplayRange(doc, {0, kRtUnbounded}, target, drawMode);
}

RtOffset rtDisplayRange(RtDocument& doc, RtRange range, const RtDisplayTarget& target, RtDrawMode drawMode) {
    if (drawMode == RtDrawMode::None) return range.begin;
    const bool ownPort = !target.device || target.device->port == doc.device.port;
    const bool ownView = ownPort && !target.pageArea && target.offset == RtPoint{};
    // Some of the port may now be newer than the rest, so the next redraw must not be a partial one.
    if (ownPort) doc.device.changeBits |= RtChange::VisibleArea;

    RtOffset end = 0;
    {
        const RtTextScope root{doc};
        const TargetScope lent{doc, target};
        rtLayoutToOffset(doc, doc.textSize);
        range = {rtClampOffset(doc, range.begin), range.end < 0 ? doc.textSize : std::min(range.end, doc.textSize)};
        Pass pass{.range = range, .drawMode = drawMode, .ownsCaret = ownView};
        if (paintsBackground(doc, drawMode)) {
            pass.area = bandOf(doc, range);
            pass.range = {0, doc.textSize};
        }
        end = std::min(rtUpdate(doc, pass), rtFindLineEdge(doc, range.end, true));
    }
    if (ownView) followSelection(doc);
    return end;
}

void rtRedraw(RtDocument& doc, RtDrawMode drawMode) {
    repaint(doc, drawMode, [] { return kEverywhere; });
}

void rtRedrawRange(RtDocument& doc, RtRange range, RtDrawMode drawMode) {
    // A sub-document that changes its size can move anything in the texts around it.
    if (doc.currentSubref) return rtRedraw(doc, drawMode);
    repaint(doc, drawMode, [&] { return staleBandOf(doc, range); });
}

void rtRedrawArea(RtDocument& doc, const gfx::Region& area, RtDrawMode drawMode) {
    repaint(doc, drawMode, [&] { return textBottom(doc) == doc.drawingExtent ? area : kEverywhere; });
}

void rtRedrawSelection(RtDocument& doc, bool collapse, RtOptionalRange range, RtCaretVerb verb) {
    const RtRange selected = rtGetSelection(doc);
    const bool hadRange = doc.selectCount != 0;
    if (collapse) rtSetCaretOffset(doc, selected.begin);
    if (hadRange || range) rtRedrawRange(doc, range.value_or(selected), RtDrawMode::Erase);
    rtDrawCaret(doc, verb == RtCaretVerb::Restore ? RtCaretVerb::Activate : verb);
}

void rtDrawTypedChars(RtDocument& doc, RtOffset offset, RtOffset count, RtDrawMode drawMode) {
    if (doc.currentSubref) return rtRedraw(doc, drawMode);
    repaint(doc, drawMode, [&] {
        RtRect band = staleBandOf(doc, {offset, offset + count});
        if (textBottom(doc) != doc.drawingExtent || offset == 0) return band;
        // Blanks before the new characters were not drawn while they ended the line, and may be underlined now.
        RtOffset first = offset;
        while (first > 0 && rtGetCharAt(doc, first - 1) == u' ') --first;
        const RtRect place = rtRectToWindow(doc, rtGetCharRect(doc, first).rect);
        if (rtFindLineEdge(doc, first, false) == rtFindLineEdge(doc, offset, false))
            band.left = place.left - place.height();
        return band;
    });
}

void rtDrawPages(RtDocument& doc, RtDrawMode drawMode) {
    constexpr std::int32_t kWholePages = -1;
    const std::vector<RtRect>& parts = doc.pageArea.parts;
    const RtPagesInView pages = rtPagesInView(doc);
    const gfx::SavedPortState saved{rtDevicePort(doc.device)};

    if (drawMode == RtDrawMode::PageAreas || paintsBackground(doc, drawMode)) {
        for (const RtPageInView& page : pages) {
            auto area = page.index * static_cast<std::int32_t>(parts.size());
            for (const RtRect& part : parts) {
                ++area;
                for (const RtAreaVerb verb : {RtAreaVerb::Begin, RtAreaVerb::Background, RtAreaVerb::Finish})
                    doc.procs->drawPageArea(doc, area, part, doc.scaling(), rtDrawingOffset(doc) + page.offset, verb);
            }
        }
    }
    if (drawMode == RtDrawMode::PageAreas) return;
    for (const RtPageInView& page : pages)
        doc.procs->drawPage(doc, parts, page.index, rtDrawingOffset(doc) + page.offset, rtResolveDrawMode(drawMode),
                            kWholePages);
    rtClearFlag(doc.flags2, RtFlags2::ExclusionMoved);
}

} // namespace quillet
