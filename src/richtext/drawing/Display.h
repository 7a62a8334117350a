#pragma once

#include "richtext/document/Types.h"
#include "richtext/drawing/Device.h"
#include "richtext/selection/SelectPoint.h"

/// Showing a document's text and selection on its device.
///
/// `Best`, `Copy`, `Erase` and `Scroll` paint the background first. The other modes draw over what is there, which
/// the caller has cleared: smoothed text must not be drawn twice.
namespace quillet {

/// Keeps the document's device set up and clipped for drawing while it lives. Scopes may nest.
class RtDrawScope {
public:
    explicit RtDrawScope(RtDocument& doc);

private:
    RtDeviceScope device_;
};

/// Where to draw instead of the document's own device and areas, for one call.
struct RtDisplayTarget {
    RtDevice* device = nullptr;
    const RtShape* visibleArea = nullptr;
    const RtShape* pageArea = nullptr; ///< The text is laid out in it, and afterwards in its own area again.
    RtPoint offset{};                  ///< Moves all that is drawn.
};

/// Draws the whole text with its pages, whatever is entered. Nothing happens for `RtDrawMode::None`.
void rtDisplay(RtDocument& doc, const RtDisplayTarget& target, RtDrawMode drawMode);

/// The same for the lines of the root text that meet `range`. While the document is `RtAttr::Printing`, the line
/// that starts at the range's end is left to the next page. Answers the offset after the last line drawn.
RtOffset rtDisplayRange(RtDocument& doc, RtRange range, const RtDisplayTarget& target, RtDrawMode drawMode);

/// Brings the document's own device up to date and puts the caret back. In every mode but `None` it then shows what
/// a drawing from scratch would.
void rtRedraw(RtDocument& doc, RtDrawMode drawMode);
/// The same when only the lines of the current text that meet `range` have changed, and those below them have at
/// most moved.
void rtRedrawRange(RtDocument& doc, RtRange range, RtDrawMode drawMode);
/// The same for an area, in the port's coordinates.
void rtRedrawArea(RtDocument& doc, const gfx::Region& area, RtDrawMode drawMode);

/// Shows the selection as it is now: redraws the lines of `range` (by default, of the selection) with their highlight,
/// or hands `verb` to the caret hook. With `collapse` the selection first becomes an insertion point at its start.
void rtRedrawSelection(RtDocument& doc, bool collapse, RtOptionalRange range, RtCaretVerb verb);

/// Draws the `count` units just inserted at `offset`, at the end of a line that is otherwise as it was.
void rtDrawTypedChars(RtDocument& doc, RtOffset offset, RtOffset count, RtDrawMode drawMode);

/// Hands the pages in view to the document's page hooks, on a device that is set up. `RtDrawMode::PageAreas` only
/// erases their parts.
void rtDrawPages(RtDocument& doc, RtDrawMode drawMode);

/// Whether the caret's blink time has passed; with `advance` the next period then begins.
bool rtCaretTimer(RtDocument& doc, bool advance);

} // namespace quillet
