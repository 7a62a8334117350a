/*
 * Prepares a port for drawing a document, restores it afterwards, and turns the document's areas
 * into clip regions. Drawing is bracketed by a begin and an end that push and pop one saved state,
 * so the two must come in pairs and nest. Between them `currentDevice` names the device in use,
 * which decides where decorations go. The areas are kept in document units and reach the port's
 * coordinates through the drawing offset and the scale.
 */
#include "richtext/drawing/Device.h"

#include "platform/gfx/Screen.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/selection/HitTest.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace quillet {

/// A stack of saved states. Nearly every device saves one at a time, as each text that is drawn makes its own: that
/// one stands in place, and only those saved above it take memory of their own.
struct RtDeviceState {
    // The pointers are not owned: the previous port and device must still exist when the state is
    // restored.
    struct Saved {
        gfx::Port* port;
        gfx::PortState portState;
        gfx::Port* previousPort;
        RtDevice* previousDevice;
    };

    // `above` fills only while `first` is taken, so an empty `above` means that `first` is the
    // latest, or that nothing is saved.
    void push(Saved saved) {
        if (first)
            above.push_back(std::move(saved));
        else
            first.emplace(std::move(saved));
    }
    [[nodiscard]] Saved& latest() { return above.empty() ? *first : above.back(); }
    void pop() {
        if (above.empty())
            first.reset();
        else
            above.pop_back();
    }

private:
    std::optional<Saved> first;
    std::vector<Saved> above;
};

namespace {

void beginDrawing(RtDocument& doc, RtDevice& device, const RtColor* background) {
    gfx::Port& port = rtDevicePort(device);
    if (!device.state) device.state = std::make_shared<RtDeviceState>();
    // Everything is saved before the first change below, including which port and device were
    // current. Copies made of the device once it has a state share this stack.
    device.state->push({&port, port.state(), &gfx::currentPort(), doc.globals.currentDevice});
    gfx::setCurrentPort(port);
    doc.globals.currentDevice = &device;
    device.scale = doc.scaling();

    port.resetPen();
    port.setForeColor(gfx::kBlack);
    port.setBackColor(background ? *background : doc.backColor);
    // Paper shows no highlight, and asking the desktop for its colour costs more than drawing a run.
    if (!port.isPaper()) port.setHighlightColor(gfx::systemHighlightColor());
    port.setTextMode(gfx::Transfer::Over);
    port.setTextSpacing({});
}

// Needs a matching begin, since `latest` has nothing to return from an empty stack. It restores
// the port that was saved, even if the device has been given another one meanwhile. The entry is
// popped last because `saved` refers into the stack.
void endDrawing(RtDocument& doc, RtDevice& device) {
    RtDeviceState::Saved& saved = device.state->latest();
    saved.port->setState(std::move(saved.portState));
    gfx::setCurrentPort(*saved.previousPort);
    doc.globals.currentDevice = saved.previousDevice;
    device.state->pop();
}

RtRect pageLessMargins(RtDocument& doc, std::int32_t index) {
    RtRect margins = doc.format.has(RtFormatFlag::UseMargins) ? doc.format.pageMargins : RtRect{};
    // The hook gets the page number counted from 1 and may change the margins. The result lies on
    // the first page; the caller moves it to the page meant.
    doc.procs->pageMargins(doc, index + 1, margins);
    const RtRect& page = doc.pageArea.bounds;
    return {page.left + margins.left, page.top + margins.top, page.right - margins.right, page.bottom - margins.bottom};
}

} // namespace

void rtInitDevice(RtGlobals& globals, gfx::Port* port, RtDevice& device) {
    gfx::Port* const used = port ? port : &gfx::nullPort();
    // Assigning a whole device also resets the fields not named here, so it lets go of any saved
    // states and marks everything as changed.
    device = {.port = used, .drawingPort = used, .backColor = globals.backColor};
}

void rtInitDeviceForCurrentPort(RtGlobals& globals, RtDevice& device) {
    rtInitDevice(globals, &gfx::currentPort(), device);
}

gfx::Port& rtDevicePort(const RtDevice& device) {
    return device.port ? *device.port : gfx::nullPort();
}

gfx::Port& rtDecorationPort(const RtDocument& doc) {
    const RtDevice& device = doc.globals.currentDevice ? *doc.globals.currentDevice : doc.device;
    gfx::Port* port = device.drawingPort ? device.drawingPort : device.port;
    return port ? *port : gfx::nullPort();
}

void rtDefaultDeviceResolution(RtDevice& device, const RtDocument& doc) {
    if (device.resolution == 0) device.resolution = doc.resolution;
}

void rtSaveRestoreDrawState(RtDocument& doc, RtDrawPhase phase, RtDevice& device, const RtColor* background) {
    phase == RtDrawPhase::End ? endDrawing(doc, device) : beginDrawing(doc, device, background);
}

RtDeviceScope::RtDeviceScope(RtDocument& doc) : doc_(doc) {
    // Goes through the hook, so a program that replaces it sees both the begin and the end.
    doc.procs->drawState(doc, RtDrawPhase::Begin, doc.device, nullptr);
}

RtDeviceScope::~RtDeviceScope() {
    doc_.procs->drawState(doc_, RtDrawPhase::End, doc_.device, nullptr);
}

RtPoint rtDrawingOffset(const RtDocument& doc) {
    return doc.device.offset - doc.origin;
}

RtRect rtRectToWindow(const RtDocument& doc, const RtRect& rect) {
    // Every piece that is drawn asks for its rectangle, and a document at its own size only moves it.
    if (doc.scale == 0) return rect.translated(rtDrawingOffset(doc));
    return rtCopyScaleRect(doc.scaling(), rect, rtDrawingOffset(doc));
}

std::int32_t rtScaleLength(const RtDocument& doc, std::int32_t length) {
    return rtScaleValue(doc.scale, 0, length);
}

double rtScaleRatio(const RtDocument& doc) {
    // Widened first, so that even the lowest 32-bit value can be negated. A factor of 0x00020001
    // gives 2 and its negation 0.5; a zero half, as in the unscaled 0, gives 1.
    const std::int64_t factor = std::abs(std::int64_t{doc.scale});
    const auto numerator = static_cast<double>(factor >> 16);
    const auto denominator = static_cast<double>(factor & 0xFFFF);
    if (numerator == 0 || denominator == 0) return 1;
    return doc.scale > 0 ? numerator / denominator : denominator / numerator;
}

RtRect rtVisibleDocumentRect(const RtDocument& doc) {
    // The visible area is scaled only on request, but its corners are then taken back through the
    // document's own scale. `rtVisibleRegion` makes the same choice, and the two must agree.
    const RtScale scale = doc.has(RtAttr::ScaleVisibleArea) ? doc.scaling() : RtScale{};
    const RtRect window = rtCopyScaleRect(scale, doc.visibleArea.bounds, doc.device.offset);
    const RtPoint topLeft = rtPointToDocument(doc, window.topLeft());
    const RtPoint bottomRight = rtPointToDocument(doc, window.bottomRight());
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RtPagesInView rtPagesInView(const RtDocument& doc) {
    if (!doc.format.has(RtFormatFlag::Repeat)) return {RtPageInView{}};
    const RtRect view = rtVisibleDocumentRect(doc);
    // The point is held at or beyond the first page's corner, so that a view starting before it
    // still begins with a page that exists.
    const RtPoint firstCorner = doc.pageArea.bounds.topLeft();
    const RtPageRepetition first =
        rtPageIndexAtPoint(doc, {std::max(view.left, firstCorner.x), std::max(view.top, firstCorner.y)});

    RtPagesInView pages{{first.index, first.offset}};
    // Without a positive step the corner would never pass the view and the loop would not end.
    // With steps of 800 down from 0 and a view from 900 to 1700, a first page at 800 is followed
    // by the one at 1600, and 2400 ends the list. A page that just touches the far edge still
    // counts.
    const bool advances = first.step.x > 0 || first.step.y > 0;
    while (advances) {
        const RtPageInView next{pages.back().index + 1, pages.back().offset + first.step};
        const RtPoint corner = firstCorner + next.offset;
        if (corner.x > view.right || corner.y > std::min(view.bottom, first.limit)) break;
        pages.push_back(next);
    }
    return pages;
}

gfx::Region rtShapeToRegion(const RtShape& shape, RtPoint offset, const RtScale& scale, std::int32_t inset) {
    const auto regionOf = [&](const RtRect& part) -> gfx::Region {
        // An edge of `kRtUnbounded` is only 15 short of the largest 32-bit value, so it is brought
        // within a region's bounds before being moved or scaled. The inset comes after scaling and
        // is therefore in the port's units.
        const RtRect bounded = gfx::Region{part}.bounds(); // a part may have no edge on some side
        return rtCopyScaleRect(scale, bounded, offset).inset(inset, inset);
    };
    // Nearly every shape is one rectangle, which needs no joining.
    if (shape.parts.size() == 1) return regionOf(shape.parts.front());
    gfx::Region region;
    for (const RtRect& part : shape.parts) region |= regionOf(part);
    return region;
}

gfx::Region rtVisibleRegion(const RtDocument& doc) {
    // Uses the device's offset alone, without the document's origin: scrolling moves the text
    // under the visible area, not the area itself.
    return rtShapeToRegion(doc.visibleArea, doc.device.offset,
                           doc.has(RtAttr::ScaleVisibleArea) ? doc.scaling() : RtScale{});
}

gfx::Region rtPageAreaRegion(RtDocument& doc) {
    // Margins are taken from the bounding rectangle, which matches the shape only when it has a
    // single part; other shapes are used whole.
    const bool hasMargins = doc.format.has(RtFormatFlag::Repeat) && doc.pageArea.parts.size() == 1;
    gfx::Region region;
    for (const RtPageInView& page : rtPagesInView(doc)) {
        region |= rtShapeToRegion(hasMargins ? rtNewRectShape(pageLessMargins(doc, page.index)) : doc.pageArea,
                                  rtDrawingOffset(doc) + page.offset, doc.scaling());
    }
    return region;
}

gfx::Region rtExclusionRegion(const RtDocument& doc) {
    // Nearly every text excludes nothing, which needs no view worked out.
    if (doc.exclusionArea.bounds.isEmpty() || !doc.exclusionArea.bounds.intersects(rtVisibleDocumentRect(doc)))
        return {};
    return rtShapeToRegion(doc.exclusionArea, rtDrawingOffset(doc), doc.scaling());
}

void rtSetDocumentClip(RtDocument& doc, RtClipMode mode) {
    if (doc.has(RtAttr::Printing) || doc.format.has(RtFormatFlag::NoClip)) return;
    gfx::Region clip = rtVisibleRegion(doc);
    // Fixed pages narrow the visible area first, then the exclusions are cut out.
    // `RtClipMode::Visible` skips both steps.
    if (mode == RtClipMode::Text) {
        if (doc.format.has(RtFormatFlag::FixedPages) && !doc.format.has(RtFormatFlag::IgnoreAreaBounds))
            clip &= rtPageAreaRegion(doc);
        clip -= rtExclusionRegion(doc);
    }
    rtDevicePort(doc.device).clipTo(clip);
}

bool rtViewChanged(RtDocument& doc, bool update) {
    RtViewSnapshot& last = doc.lastView;
    const RtViewSnapshot now{doc.device.offset, doc.origin, doc.scale, doc.pageArea.bounds, doc.visibleArea.bounds};
    const bool areasDiffer = !doc.format.has(RtFormatFlag::IgnoreAreaBounds) &&
                             (now.pageBounds != last.pageBounds || now.visibleBounds != last.visibleBounds);
    // A device starts with all change bits set, so its first check reports a change.
    const bool changed = doc.device.changeBits != 0 || now.deviceOffset != last.deviceOffset ||
                         now.origin != last.origin || now.scale != last.scale || areasDiffer;
    // The snapshot and the bits are renewed together. Without `update` a difference keeps being
    // reported until some call takes it up.
    if (update) {
        last = now;
        doc.device.changeBits = 0;
    }
    return changed;
}

} // namespace quillet
