/*
 * Puts the control's own drawing and the program's notifications around the engine's drawing,
 * scrolling and measuring. Installation first saves the engine's procedure tables in two variables
 * that serve the whole process, then overwrites entries in the globals. Some hooks call the saved
 * procedure and add to it, while others only send a notification. Nearly everything ends in
 * `rtNotify`, which answers 0 for a document without a control, so such documents keep the
 * engine's behaviour.
 */
#include "platform/gfx/Port.h"
#include "richtext/control/Control.h"
#include "richtext/control/EmbedRecord.h"
#include "richtext/control/Engine.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/Device.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/selection/HitTest.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

using Detail = RtNotification;

/// The engine's own procedures, which the hooks stand in front of.
RtDocumentProcs engineProcs;
RtParProcs engineParProcs;

// Asked before work that only a notification needs, or where the flag itself changes what a hook
// does. `rtNotify` tests the flag again for itself.
bool wants(const RtDocument& doc, std::uint32_t notifyBits) {
    return doc.control && doc.control->wants(notifyBits);
}

// Each colour component is four bits of the pen, and multiplying by 0x11 spreads it over a whole
// byte: low bits 0x08F give red 0x00, green 0x88 and blue 0xFF. Callers save the port's state
// first, since the pen and the colour stay changed.
void setPenSpec(gfx::Port& port, RtPenSpec pen) {
    const auto component = [pen](int shift) { return static_cast<std::uint8_t>((pen >> shift & 0xF) * 0x11); };
    port.resetPen();
    port.setForeColor({component(8), component(4), component(0)});
    port.setPenSize(rtPenWidth(pen), rtPenWidth(pen));
}

void framePages(const RtControl& control, std::span<const RtRect> parts, RtPoint offset) {
    const RtDocument& doc = control.document;
    if (doc.has(RtAttr::Erasing) || control.pageBorderPen == 0 || control.pageBorderWidth == 0 ||
        control.hasOption(RtOption::NoMargins) || !doc.format.has(RtFormatFlag::RepeatV | RtFormatFlag::FixedPages))
        return;
    gfx::Port& port = rtDecorationPort(doc);
    const gfx::SavedPortState saved(port);
    setPenSpec(port, control.pageBorderPen);
    // At least one unit, so that a thin border scaled down to 0 still lies outside the part. The
    // negative inset below grows the rectangle: with an outset of 3, edges at 10 and 100 move to 7
    // and 103.
    const std::int32_t outset = std::max(rtScaleValue(doc.scale, 0, control.pageBorderWidth), 1);
    for (const RtRect& part : parts) port.frame(rtCopyScaleRect(doc.scaling(), part, offset).inset(-outset, -outset));
}

void drawSeparator(const RtControl& control, RtPoint offset) {
    const RtDocument& doc = control.document;
    if (control.separatorPen == 0 || doc.scrollUnits.extraV == 0) return;
    gfx::Port& port = rtDecorationPort(doc);
    const gfx::SavedPortState saved(port);
    setPenSpec(port, control.separatorPen);
    const RtRect page = doc.pageArea.bounds.translated(offset);
    const RtRect& visible = doc.visibleArea.bounds;
    // The line lies below the page by the bottom margin, and reaches to the right edge of the view
    // or of the page, whichever is farther.
    const std::int32_t y = page.bottom + control.margins.bottom;
    port.drawLine({visible.left, y}, {std::max(visible.right, page.right), y});
}

// Pages are counted from 0 here and from 1 in the notification. The parts are reported only when
// the page was drawn as a whole, which the caller tells by a negative container.
void reportPage(RtDocument& doc, std::int32_t page, RtPoint offset, bool wholePage) {
    gfx::Port* port = &rtDecorationPort(doc);
    rtNotify(doc, RtNotice::PageDrawn, Detail::Page{page + 1, doc.pageArea.bounds, offset, port});
    if (!wholePage || !wants(doc, RtNotifyFlag::ContainerDrawn)) return;
    for (std::size_t i = 0; i < doc.pageArea.parts.size(); ++i) {
        const RtRect part = doc.pageArea.parts[i].translated(offset);
        // Parts out of view are skipped but keep their place in the count: if only the first and
        // third are visible, they are reported as 1 and 3.
        if (part.intersects(doc.visibleArea.bounds))
            rtNotify(doc, RtNotice::ContainerDrawn, Detail::Page{static_cast<std::int32_t>(i + 1), part, {}, port});
    }
}

void pageDrawHook(RtDocument& doc, std::span<const RtRect> parts, std::int32_t page, RtPoint offset,
                  RtDrawMode drawMode, std::int32_t container) {
    // The engine draws first, so the frames, the separator and whatever the program adds come on
    // top of the text.
    engineProcs.drawPage(doc, parts, page, offset, drawMode, container);
    if (!doc.control || drawMode == RtDrawMode::None) return;
    framePages(*doc.control, parts, offset);
    drawSeparator(*doc.control, offset);
    reportPage(doc, page, offset, container < 0);
}

void progressHook(RtDocument& doc, RtProgressKind kind, std::int32_t done, std::int32_t total) {
    rtNotify(doc, RtNotice::Progress, Detail::Progress{kind, done, total});
}

void lineDrawHook(RtDocument& doc, RtStyleWalker& walker, RtTextBlock& block, const RtLineRecord& piece, RtPoint offset,
                  RtDecorVerb verb) {
    engineParProcs.drawDecor(doc, walker, block, piece, offset, verb);
    // Highlight and fill passes are not reported as drawn lines.
    if (!wants(doc, RtNotifyFlag::LineDrawn) || verb == RtDecorVerb::Highlight || verb == RtDecorVerb::Fill) return;
    // A line ends where the next one begins, and the last one ends with its block. In a block that
    // begins at 100, a line at offset 20 followed by one at 45 has the range 120 to 145.
    const std::int32_t next = block.lines.indexOf(piece) + 1;
    const RtRange range{block.begin + piece.offset,
                        block.lines.hasIndex(next) ? block.begin + block.lines[next].offset : block.end};
    rtNotify(doc, RtNotice::LineDrawn,
             Detail::Line{&rtDecorationPort(doc), rtCopyScaleRect(doc.scaling(), piece.rect, offset), range,
                          piece.flags, range.end == doc.textSize});
}

/// The program hears of every line drawn that it asks to.
bool lineDecorHook(const RtDocument& doc, const RtParInfo& paragraph) {
    // An engine without this procedure counts as decorating every paragraph. The flag must count
    // too, because `LineDrawn` is sent from the decoration procedure.
    return !engineParProcs.decorates || engineParProcs.decorates(doc, paragraph) || wants(doc, RtNotifyFlag::LineDrawn);
}

/// Reports the hot spots of the current text, whose top left corner is drawn at `corner`.
void drawHotSpots(RtDocument& doc, RtPoint corner) {
    if (!wants(doc, RtNotifyFlag::DrawHotSpot)) return;
    for (std::int32_t i = 0; i < doc.customData.count(); ++i) {
        const RtCustomData& spot = doc.customData[i];
        const std::string_view name = asText(spot.data);
        RtEmbedRecord record{.kind = spot.kind,
                             .templateCode = spot.kind,
                             .name = std::string(name.substr(0, name.find('\0'))),
                             .document = &doc,
                             .port = &rtDecorationPort(doc),
                             .drawRect = rtmsg::hotSpotRect(spot).translated(corner),
                             .drawOffset = corner};
        // On paper a text is drawn page by page, and each hot spot belongs to the page on which it starts.
        if (doc.has(RtAttr::Printing) && !doc.currentSubref) {
            const RtRect& page = doc.visibleArea.bounds;
            const std::int32_t edge = spot.rect.top < 0 ? record.drawRect.bottom : record.drawRect.top;
            // The top of the page is included and its bottom is not, so a spot that starts exactly
            // at 700 is left out of a page from 0 to 700 and reported on one from 700 to 1400.
            if (edge < page.top || edge >= page.bottom) continue;
        }
        rtNotify(doc, RtNotice::DrawHotSpot, Detail::Record{record});
    }
}

void hotSpotHook(RtDocument& doc, RtDrawMode) {
    drawHotSpots(doc, rtPointToWindow(doc, doc.pageArea.bounds.topLeft()) + doc.device.offset);
}

// The program's two notifications lie inside the engine's own: the beginning is told after the
// engine has set up, the end before it finishes. Both pass the device's port by reference, so a
// port put in its place goes into the device.
void deviceStateHook(RtDocument& doc, RtDrawPhase phase, RtDevice& device, const RtColor* background) {
    if (phase == RtDrawPhase::End) rtNotify(doc, RtNotice::DrawingEnds, Detail::DrawingPort{device.drawingPort});
    engineProcs.drawState(doc, phase, device, background);
    if (phase == RtDrawPhase::Begin) rtNotify(doc, RtNotice::DrawingBegins, Detail::DrawingPort{device.drawingPort});
}

// The flag alone decides who scrolls. The program's answer is not looked at, so once it asks for
// this notification the engine does not scroll here.
void trackPointHook(RtDocument& doc, int directionH, int directionV, RtPoint& point, RtDrawMode drawMode) {
    if (wants(doc, RtNotifyFlag::AutoScroll))
        rtNotify(doc, RtNotice::AutoScroll, Detail::Scroll{point, directionH, directionV});
    else
        engineProcs.autoScroll(doc, directionH, directionV, point, drawMode);
}

void pageBoundsHook(RtDocument& doc, std::int32_t area, RtRect& margins) {
    // The program writes to a copy, and a side counts only if the notification for its direction
    // is answered. Changing left and top but answering only the horizontal one moves left alone.
    RtRect wanted = margins;
    if (rtNotify(doc, RtNotice::HorizontalMargins, Detail::Margins{area, wanted})) {
        margins.left = wanted.left;
        margins.right = wanted.right;
    }
    if (rtNotify(doc, RtNotice::VerticalMargins, Detail::Margins{area, wanted})) {
        margins.top = wanted.top;
        margins.bottom = wanted.bottom;
    }
}

void subrefDrawHook(RtDocument& doc, RtDrawPosition& position, const RtRect& frame, RtPoint offset,
                    RtStyleWalker& walker) {
    if (!doc.control || !doc.currentSubref) return;
    gfx::Port& port = rtDecorationPort(doc);
    // The engine gives its device's port its state back as soon as this returns; another port is ours to restore.
    std::optional<gfx::SavedPortState> saved;
    if (&port != &rtDevicePort(doc.device)) saved.emplace(port);
    port.setForeColor(walker.style->textColor);
    RtEmbedRecord record = rtSubrefRecord(doc, *doc.currentSubref);
    record.port = &port;
    record.drawRect = frame;
    record.drawOffset = offset;
    record.drawPosition = &position;
    rtNotify(doc, RtNotice::DrawSubref, Detail::Record{record});
    // A current sub-document is set here, so the page test for printing does not apply to its hot
    // spots.
    drawHotSpots(doc, frame.topLeft());
}

// Called before measuring with `done` false and afterwards with it true. A true result means that
// the program answered the notification with something other than 0.
bool subrefQueryHook(RtDocument& doc, RtArray<RtTextBlock>&, bool done) {
    // Every layout measures every sub-document, and the program's own handlers only take the measure that the engine
    // has made.
    if (!doc.control || !doc.currentSubref || (!done && !wants(doc, RtNotifyFlag::MeasureFirst))) return false;
    RtEmbedRecord record = rtSubrefRecord(doc, *doc.currentSubref);
    record.measured = done;
    return rtNotify(doc, RtNotice::MeasureSubref, Detail::Record{record}) != 0;
}

} // namespace

// Must run only once on the same globals: a second run would save the hooks as the engine's
// procedures, and `pageDrawHook` would then call itself without end.
void rtInstallControlHooks(RtGlobals& globals) {
    engineProcs = globals.procs;
    engineParProcs = globals.parProcs;

    RtDocumentProcs& procs = globals.procs;
    procs.drawPage = pageDrawHook;
    procs.progress = progressHook;
    procs.drawLinked = hotSpotHook;
    procs.drawState = deviceStateHook;
    procs.autoScroll = trackPointHook;
    procs.pageMargins = pageBoundsHook;
    procs.drawSubref = subrefDrawHook;
    procs.subrefLayout = subrefQueryHook;
    globals.parProcs.drawDecor = lineDrawHook;
    globals.parProcs.decorates = lineDecorHook;
    // Comes last so that the default paragraph gets both line hooks.
    globals.defaultParagraph.parHooks = globals.parProcs;
}

} // namespace quillet
