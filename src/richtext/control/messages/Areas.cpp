#include "richtext/control/messages/Areas.h"

#include "richtext/control/Control.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/document/Settings.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/subdoc/SubrefStack.h"

namespace quillet::rtmsg {
namespace {

void finish(RtDocument& doc, bool draw) {
    if (draw) rtFinishControlChange(rtAttachControl(doc), RtRedrawTime::Later);
    rtNotify(doc, RtNotice::TextChanged);
}

bool isPart(const RtDocument& doc, std::int32_t number) {
    return number >= 1 && number <= std::ssize(doc.pageArea.parts);
}

/// Gives the document the page area that `change` makes of its present one.
template <class Change>
void changePageArea(RtDocument& doc, Change change) {
    RtShape area = doc.pageArea;
    change(area);
    rtRecalcShapeBounds(area);
    const RtTextScope root(doc);
    rtSetAreaShapes(doc, nullptr, &area, nullptr);
}

} // namespace

void setPageRect(RtDocument& doc, const RtRect& rect, bool draw) {
    RtControl& control = rtAttachControl(doc);
    (control.hasOption(RtOption::PageFollowsView) ? control.viewRect : control.pageRect) = rect;
    if (rtApplyControlAreas(control) && draw) rtFinishControlChange(control, RtRedrawTime::Later);
}

void setViewRect(RtDocument& doc, const RtRect& rect, bool draw) {
    RtControl& control = rtAttachControl(doc);
    control.viewRect = rect;
    if (control.hasOption(RtOption::PageFollowsView))
        rtApplyControlAreas(control);
    else
        rtSetAreaRects(doc, std::nullopt, rect.inset(control.viewBorderWidth, control.viewBorderWidth));
    if (draw) rtFinishControlChange(control, RtRedrawTime::Later);
}

void setPageArea(RtDocument& doc, const RtRect& rect, bool draw) {
    RtControl& control = rtAttachControl(doc);
    control.state |= RtControlState::OwnPageArea;
    changePageArea(doc, [&](RtShape& area) { rtSetShapeRect(area, rect); });
    rtApplyControlOptions(control, control.options);
    finish(doc, draw);
}

void addPagePart(RtDocument& doc, const RtRect& rect, bool merge) {
    rtAttachControl(doc).state |= RtControlState::OwnPageArea;
    changePageArea(doc,
                   [&](RtShape& area) { merge ? rtUnionRectWithShape(area, rect) : rtAddRectToShape(area, rect); });
    finish(doc, true);
}

void releasePageArea(RtDocument& doc, bool draw) {
    RtControl& control = rtAttachControl(doc);
    rtClearFlag(control.state, RtControlState::OwnPageArea);
    rtApplyControlAreas(control);
    finish(doc, draw);
}

std::optional<RtRect> pagePart(RtDocument& doc, std::int32_t number) {
    if (number == 0) return doc.pageArea.bounds;
    if (!isPart(doc, number)) return std::nullopt;
    return doc.pageArea.parts.begin()[number - 1];
}

void removePagePart(RtDocument& doc, std::int32_t number) {
    if (isPart(doc, number) && doc.pageArea.parts.size() > 1)
        changePageArea(doc, [&](RtShape& area) { area.parts.erase(area.parts.begin() + number - 1); });
    finish(doc, true);
}

void setPagePart(RtDocument& doc, std::int32_t number, const RtRect& rect) {
    if (isPart(doc, number)) changePageArea(doc, [&](RtShape& area) { area.parts.begin()[number - 1] = rect; });
    finish(doc, false);
}

void setPageMargins(RtDocument& doc, std::int32_t margin) {
    RtDocFormat format = doc.format;
    format.pageMargins = {margin, margin, margin, margin};
    rtSetFlag(format.formatFlags, RtFormatFlag::UseMargins, margin != 0);
    rtSetDocFormat(doc, format, true);
}

void addExclusion(RtDocument& doc, const RtRect& rect) {
    rtInsertExclusion(doc, rect, rtCountExclusions(doc), {}, RtDrawMode::None);
    finish(doc, true);
}

void removeExclusion(RtDocument& doc, std::int32_t number) {
    rtRemoveExclusion(doc, number, RtDrawMode::None);
    finish(doc, true);
}

void setExclusion(RtDocument& doc, std::int32_t number, const RtRect& rect) {
    rtSetExclusionRect(doc, rect, number, RtDrawMode::None);
    finish(doc, false);
}

void clearExclusions(RtDocument& doc, bool draw) {
    for (int number = rtCountExclusions(doc); number > 0; --number) rtRemoveExclusion(doc, number, RtDrawMode::None);
    finish(doc, draw);
}

} // namespace quillet::rtmsg
