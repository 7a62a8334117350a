#include "richtext/control/messages/Display.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/selection/HitTest.h"

namespace quillet::rtmsg {
namespace {

void finish(RtDocument& doc, bool draw = true) {
    if (draw) rtFinishControlChange(rtAttachControl(doc), RtRedrawTime::Later);
}

void applyAreas(RtControl& control, bool draw = true) {
    rtApplyControlAreas(control);
    finish(control.document, draw);
}

void setPen(RtDocument& doc, RtPenSpec RtControlSettings::*field, std::int32_t RtControl::*room, RtPenSpec pen) {
    RtControl& control = rtAttachControl(doc);
    control.*field = pen;
    control.*room = rtPenWidth(pen);
    applyAreas(control);
}

void setAttribute(RtDocument& doc, std::uint32_t bit, bool on) {
    std::uint32_t attributes = doc.attributes;
    rtSetFlag(attributes, bit, on);
    rtSetAttributes(doc, attributes);
    finish(doc);
}

std::int32_t partsOfPage(const RtDocument& doc) {
    return static_cast<std::int32_t>(doc.pageArea.parts.size());
}

} // namespace

void setDocumentColor(RtDocument& doc, RtColor color, bool draw) {
    doc.backColor = doc.device.backColor = color;
    ++doc.changeCount;
    finish(doc, draw);
}

void setViewBorderPen(RtDocument& doc, RtPenSpec pen) {
    setPen(doc, &RtControl::viewBorderPen, &RtControl::viewBorderWidth, pen);
}

void setPageBorderPen(RtDocument& doc, RtPenSpec pen) {
    setPen(doc, &RtControl::pageBorderPen, &RtControl::pageBorderWidth, pen);
}

void setSeparatorPen(RtDocument& doc, RtPenSpec pen) {
    setPen(doc, &RtControl::separatorPen, &RtControl::extraHeight, pen);
}

void setColumns(RtDocument& doc, std::int32_t count, std::int32_t gap, bool draw) {
    RtControl& control = rtAttachControl(doc);
    control.columnCount = count;
    control.columnGap = gap == 0 ? 1 : gap;
    rtClearFlag(control.state, RtControlState::OwnPageArea);
    applyAreas(control, draw);
}

void setScale(RtDocument& doc, std::int32_t factor, bool draw) {
    rtSetScale(doc, {.factor = factor});
    finish(doc, draw);
}

void setMargins(RtDocument& doc, const RtMargins& margins, bool draw) {
    RtControl& control = rtAttachControl(doc);
    control.margins = margins;
    applyAreas(control, draw);
}

void hideHiddenText(RtDocument& doc, bool hide) {
    setAttribute(doc, RtAttr::HideHiddenText, hide);
}

void showInvisibles(RtDocument& doc, bool show) {
    setAttribute(doc, RtAttr::ShowInvisibles, show);
}

void setLineMinimums(RtDocument& doc, std::int16_t first, std::int16_t second, bool draw) {
    RtDocFormat format = doc.format;
    format.pageLayout = {first, second};
    rtSetDocFormat(doc, format, true, rtAttachControl(doc).drawMode(draw));
    if (draw) rtReportHeightChange(doc);
}

void insertBreak(RtDocument& doc, Break kind, bool draw) {
    if (kind != Break::Page && kind != Break::Area) return;
    RtControl& control = rtAttachControl(doc);
    const char16_t unit = kind == Break::Page ? doc.globals.pageBreakChar : doc.globals.areaBreakChar;
    rtPushControlUndo(control, RtUndoVerb::Insert, {.length = 1});
    rtInsertText(doc, {&unit, 1}, kRtSelection, RtInsertMode::Plain, 0, control.drawMode(draw));
}

std::int32_t pageOfOffset(RtDocument& doc, RtOffset offset) {
    if (!doc.format.has(RtFormatFlag::Repeat)) return 0;
    RtSelectPoint point{.offset = rtClampOffset(doc, offset)};
    rtComputeSelectPoint(doc, point);
    return rtFindTextBlock(doc, point.offset, RtBlockNeed::Lines).lines[point.line].area / partsOfPage(doc) + 1;
}

std::int32_t pageAtPoint(RtDocument& doc, RtPoint windowPoint) {
    return rtPageIndexAtPoint(doc, windowPoint + doc.scrollPosition).index + 1;
}

RtRect pageBounds(RtDocument& doc, std::int32_t page) {
    return doc.pageArea.bounds.translated(rtRepeatedAreaIndex(doc, std::max(page - 1, 0) * partsOfPage(doc)).offset);
}

} // namespace quillet::rtmsg
