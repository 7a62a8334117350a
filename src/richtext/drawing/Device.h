#pragma once

#include "platform/gfx/Port.h"
#include "richtext/document/DocumentProcs.h"
#include "richtext/drawing/DeviceRecord.h"
#include "util/ShortArray.h"

/// Setting a device up for drawing, and clipping it to a document's areas.
namespace quillet {

struct RtShape;

/// A device for the port that is current.
void rtInitDeviceForCurrentPort(RtGlobals& globals, RtDevice& device);

/// The device's port; for a device without one, a port that shows nothing.
[[nodiscard]] gfx::Port& rtDevicePort(const RtDevice& device);
/// Where the program draws over the text of the drawing in progress: the decorations port of the current device.
[[nodiscard]] gfx::Port& rtDecorationPort(const RtDocument& doc);

/// Gives a device that has no resolution the document's.
void rtDefaultDeviceResolution(RtDevice& device, const RtDocument& doc);

/// The default `drawState` hook. `Begin` makes the device and its port current and saves the port's state; `End`
/// undoes the latest `Begin`.
void rtSaveRestoreDrawState(RtDocument& doc, RtDrawPhase phase, RtDevice& device, const RtColor* background);

/// Calls the `drawState` hook for the document's device at both ends of its life.
class RtDeviceScope {
public:
    explicit RtDeviceScope(RtDocument& doc);
    ~RtDeviceScope();
    RtDeviceScope(const RtDeviceScope&) = delete;
    RtDeviceScope& operator=(const RtDeviceScope&) = delete;

private:
    RtDocument& doc_;
};

/// What is added to a point of the document before it is scaled, to give the port's coordinates.
[[nodiscard]] RtPoint rtDrawingOffset(const RtDocument& doc);
/// A rectangle of the document in the port's coordinates.
[[nodiscard]] RtRect rtRectToWindow(const RtDocument& doc, const RtRect& rect);
/// A length of the document as it is drawn.
[[nodiscard]] std::int32_t rtScaleLength(const RtDocument& doc, std::int32_t length);
/// The document's scale as a number.
[[nodiscard]] double rtScaleRatio(const RtDocument& doc);
/// The part of the document that the visible area shows.
[[nodiscard]] RtRect rtVisibleDocumentRect(const RtDocument& doc);

/// One repetition of the page area.
struct RtPageInView {
    std::int32_t index = 0;
    RtPoint offset{}; ///< From the first page.
};
/// Nearly always one, so that it stands in the list itself.
using RtPagesInView = ShortArray<RtPageInView, 2>;
/// Just the first when the page area does not repeat.
[[nodiscard]] RtPagesInView rtPagesInView(const RtDocument& doc);

/// The union of the shape's parts, each moved by `offset`, scaled and then inset.
[[nodiscard]] gfx::Region rtShapeToRegion(const RtShape& shape, RtPoint offset = {}, const RtScale& scale = {},
                                          std::int32_t inset = 0);

// The document's areas in the port's coordinates.
[[nodiscard]] gfx::Region rtVisibleRegion(const RtDocument& doc);
/// Of a repeated page area, every page in view, less its margins.
[[nodiscard]] gfx::Region rtPageAreaRegion(RtDocument& doc);
[[nodiscard]] gfx::Region rtExclusionRegion(const RtDocument& doc);

enum class RtClipMode {
    Text,    ///< Where text may show: what is visible, within fixed pages and outside the exclusions.
    Visible, ///< The visible area.
};

/// Narrows the clip of the device's port, unless the document prints or asks for no clip. The engine never draws
/// outside the clip that it finds.
void rtSetDocumentClip(RtDocument& doc, RtClipMode mode);

/// Whether the areas, the scroll position or the scale differ from the last snapshot; `update` takes a new one.
bool rtViewChanged(RtDocument& doc, bool update);

} // namespace quillet
