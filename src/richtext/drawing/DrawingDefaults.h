#pragma once

#include "richtext/drawing/DeviceRecord.h"

/// What the drawing code contributes to the engine's start-up and to a new document.
namespace quillet {

struct RtFontInfo;

/// Stores the default procedures that resolve fonts, measure, classify, draw and scroll.
void rtSetDrawingProcs(RtGlobals& globals);

/// The platform's default family.
void rtInitDefaultFont(RtFontInfo& font);

/// A device for `port`; without one, a device that only measures.
void rtInitDevice(RtGlobals& globals, gfx::Port* port, RtDevice& device);

} // namespace quillet
