#pragma once

#include "util/MString.h"

namespace quillet {

class PlotView;

/// An axis unit zoomed by `factor`: zooming in divides it, zooming out multiplies it. A plain number is written with
/// six decimals ("1" in by 2 is "0.500000"); a unit with a symbol or a fraction keeps that form, its number and
/// denominator scaled and reduced ("π/2" in by 2 is "π/4", out by 2 is "π").
[[nodiscard]] MString zoomedUnitText(const MString& unit, double factor, bool zoomIn);

/// The zoom dialog of a plot: Zoom In and Zoom Out change the units of its axes (the one axis of a number line) at
/// once and may be pressed again and again; Cancel keeps what they did. True when it was left with Done.
bool runZoomDialog(PlotView& view);

} // namespace quillet
