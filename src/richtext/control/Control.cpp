/*
 * Turns what a control holds, its option bits, rectangles, borders and columns, into the
 * attributes, format and area shapes of its document. The area code reads the same stored option
 * bits as the option code, so options have to be in place before areas are worked out. Both report
 * whether the layout or a size is affected and leave the follow-up to the caller. Undo is pushed
 * before a change, and scroll bars and redrawing come after it.
 */
#include "richtext/control/Control.h"

#include "richtext/control/WindowControl.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/layout/Shape.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>

namespace quillet {
namespace {

// Only a flip of one of these bits makes rtApplyControlOptions answer true.
constexpr std::uint32_t kLayoutOptions = RtOption::LineFeedBreaks | RtOption::RepeatPages | RtOption::FixedPage;
constexpr std::int32_t kMostColumns = 256;

// RepeatPages discards the flags that come in, while FixedPage keeps all but RepeatV. With both
// options set, RepeatPages wins.
std::uint32_t formatFlagsFor(const RtControl& control, std::uint32_t flags) {
    using namespace RtFormatFlag;
    if (control.hasOption(RtOption::RepeatPages))
        flags = RepeatV | FixedPages | ExtentCountsPages;
    else if (control.hasOption(RtOption::FixedPage))
        flags = (flags & ~RepeatV) | FixedPages;
    // These two follow the choice above because RepeatPages would wipe them. FillVisibleArea is
    // decided while FixedPages still stands, before NoWrap strips it.
    rtSetFlag(flags, KeepingCaret, control.hasOption(RtOption::KeepCaretOnScroll));
    rtSetFlag(flags, FillVisibleArea, !(flags & FixedPages) || control.hasOption(RtOption::FillVisibleArea));
    if (control.hasOption(RtOption::NoWrap)) rtClearFlag(flags, RepeatV | FixedPages);
    return flags;
}

// JoinLineFeed and WordWithoutBlanks are the opposites of their options, so a control with no
// options has both set. Bits not named here pass through unchanged.
std::uint32_t attributesFor(const RtControl& control, std::uint32_t attributes) {
    rtSetFlag(attributes, RtAttr::JoinLineFeed, !control.hasOption(RtOption::LineFeedBreaks));
    rtSetFlag(attributes, RtAttr::SmartQuotes, control.hasOption(RtOption::SmartQuotes));
    rtSetFlag(attributes, RtAttr::NoLeading, control.hasOption(RtOption::NoLeading));
    rtSetFlag(attributes, RtAttr::WordWithoutBlanks, !control.hasOption(RtOption::WordsWithBlanks));
    rtSetFlag(attributes, RtAttr::ScaleVisibleArea, control.hasOption(RtOption::ScaleVisibleArea));
    rtSetFlag(attributes, RtAttr::NoWrap, control.hasOption(RtOption::NoWrap));
    return attributes;
}

// The border is taken off first, then the margins. A page from 0 to 600 with a border of 1 and
// side margins of 10 gives text from 11 to 589.
RtRect textRect(const RtControl& control) {
    const RtRect page = control.pageRect.inset(control.pageBorderWidth, control.pageBorderWidth);
    if (control.hasOption(RtOption::NoMargins)) return page;
    const RtMargins& margins = control.margins;
    return {page.left + margins.left, page.top + margins.top, page.right - margins.right, page.bottom - margins.bottom};
}

// The count must be above zero, which the caller's test for more than one column ensures. One gap
// is taken off per column: 600 wide with 2 columns and a gap of 20 gives (600 - 40) / 2 = 280, so
// the columns start at 0 and 300.
RtShape splitColumns(const RtControl& control, RtRect column) {
    const std::int32_t count = std::min(control.columnCount, kMostColumns);
    const std::int32_t width = std::max((column.width() - count * control.columnGap) / count, 1);
    column.right = column.left + width;
    RtShape shape{.parts = {}};
    for (std::int32_t i = 0; i < count; ++i)
        shape.parts.push_back(column.translated({i * (width + control.columnGap), 0}));
    // The parts were pushed one by one, so the shape's bounds do not cover them until this runs.
    rtRecalcShapeBounds(shape);
    return shape;
}

void applyPageGaps(const RtControl& control) {
    RtDocument& doc = control.document;
    const RtMargins& margins = control.margins;
    const bool noMargins = control.hasOption(RtOption::NoMargins);
    // This only ever raises extraH; a smaller right margin later leaves it as it was.
    if (!noMargins) doc.scrollUnits.extraH = std::max(doc.scrollUnits.extraH, static_cast<std::int16_t>(margins.right));
    RtDocFormat format = doc.format;
    // Margins were cut out of the page rectangle, so the gap puts them back: 20 above, 30 below
    // and 10 extra make 60.
    format.repeatGapV = noMargins ? 1 : margins.top + margins.bottom + control.extraHeight;
    format.repeatGapH = control.sidewaysGap;
    if (format != doc.format) rtSetDocFormat(doc, format, true);
}

} // namespace

RtControl& rtAttachControl(RtDocument& doc) {
    if (!doc.control) {
        doc.control.reset(new RtControl(doc));
        // Set only when the control is new, so attaching again leaves later changes to these flags
        // alone.
        doc.flags2 |= RtFlags2::NoAutoScrollH | RtFlags2::NoAutoScrollV;
    }
    return *doc.control;
}

void rtDetachControl(RtDocument& doc) {
    doc.control.reset();
}

bool rtApplyControlOptions(RtControl& control, std::uint32_t options) {
    RtDocument& doc = control.document;
    const RtTextScope root(doc);
    // The old bits XOR the new ones leave those that changed: 0x21 to 0x41 gives 0x60, which meets
    // the mask. The new bits must be stored first, since both helpers below read them from the
    // control.
    const bool layoutChanged = ((std::exchange(control.options, options) ^ options) & kLayoutOptions) != 0;
    RtDocFormat format = doc.format;
    format.formatFlags = formatFlagsFor(control, format.formatFlags);
    rtSetAttributes(doc, attributesFor(control, doc.attributes));
    if (format != doc.format) rtSetDocFormat(doc, format, true);
    rtSetFlag(doc.flags2, RtFlags2::OverflowIndicator, control.wants(RtNotifyFlag::HeightChanged));
    return layoutChanged;
}

bool rtApplyControlAreas(RtControl& control) {
    RtDocument& doc = control.document;
    // An attached control that was never given rectangles leaves the areas to whoever made the document.
    if (!control.window && control.pageRect == RtRect{} && control.viewRect == RtRect{}) return false;

    const RtTextScope root(doc);
    const RtAreaBounds before = rtGetAreaBounds(doc);
    // A border without a pen takes no room. This has to precede the insets below.
    if (control.viewBorderPen == 0) control.viewBorderWidth = 0;
    if (control.pageBorderPen == 0) control.pageBorderWidth = 0;
    if (control.hasOption(RtOption::PageFollowsView)) control.pageRect = control.viewRect;
    applyPageGaps(control);

    const RtShape view = rtNewRectShape(control.viewRect.inset(control.viewBorderWidth, control.viewBorderWidth));
    const RtShape page =
        control.columnCount > 1 ? splitColumns(control, textRect(control)) : rtNewRectShape(textRect(control));
    // A null page shape leaves the page area alone, either because it was given directly or
    // because nothing differs.
    const bool keepPage = (control.state & RtControlState::OwnPageArea) || page == doc.pageArea;
    rtSetAreaShapes(doc, &view, keepPage ? nullptr : &page, nullptr);

    const RtAreaBounds after = rtGetAreaBounds(doc);
    // Sizes alone count, so an area that merely moved gives false.
    return after.page.size() != before.page.size() || after.visible.size() != before.visible.size();
}

void rtUpdateScrollBars(RtControl& control, bool scrollIntoView) {
    if (!control.window || !control.hasStyle(RtControlStyle::VerticalScrollBar | RtControlStyle::HorizontalScrollBar))
        return;
    RtDocument& doc = control.document;
    // Scrolling comes before the values are read, so the bars show the new position. A selection
    // that is not empty is not scrolled to.
    if (scrollIntoView && doc.selectCount == 0)
        rtScrollToShowOffset(doc, kRtSelection, control.scrollSlop, true, control.scrollMode);

    const RtScrollBarValues bars = rtGetScrollBarValues(doc);
    if (control.window->verticalBar && control.hasStyle(RtControlStyle::VerticalScrollBar))
        control.window->verticalBar->setRange(bars.value.y, bars.maximum.y);
    if (control.window->horizontalBar && control.hasStyle(RtControlStyle::HorizontalScrollBar))
        control.window->horizontalBar->setRange(bars.value.x, bars.maximum.x);
}

void rtFinishControlChange(RtControl& control, RtRedrawTime when) {
    rtUpdateScrollBars(control);
    if (when == RtRedrawTime::Now) {
        rtRedraw(control.document, control.editMode);
        rtReportHeightChange(control.document);
    } else if (control.window && control.window->invalidate) {
        control.window->invalidate(control.viewRect);
    }
}

void rtPushControlUndo(RtControl& control, RtUndoVerb verb, const RtUndoDetails& details) {
    // With NoUndo set, the undo record is not even prepared.
    if (!control.hasOption(RtOption::NoUndo)) control.undo.push(rtPrepareUndo(control.document, verb, details));
}

} // namespace quillet
