#pragma once

#include "plot/views/TwoAxisPlotView.h"

namespace quillet {

/// How the axis and view dialogs change a view: they fill a fresh view of the same kind from their fields and copy
/// into the real one only what differs, so that a redraw follows only a change. Units are compared by their values:
/// "1/2" and "0.5" are the same unit. Each answers whether anything changed.

/// Both axes (spacing, labels, units, axis labels, arrows), both titles, ticks and labels, the pen, the background,
/// the reserved byte, the label size and the invisible flag.
bool applyAxisSettings(CartesianPlot& view, const CartesianPlot& fresh);
/// As for a cartesian plot, but the vertical axis follows the horizontal one and there are no titles.
bool applyPolarAxisSettings(PolarPlot& view, const PolarPlot& fresh);
/// The one axis, the title and its orientation, ticks, labels, pen, label size and invisible flag.
bool applyNumberLineAxisSettings(NumberLinePlot& view, const NumberLinePlot& fresh);

/// What the view dialogs show: where the plot is centred, or where its lower ends lie. A number line has no y.
struct ViewRange {
    bool centred = true;
    MString centreX;
    MString centreY;
    MString lowerX;
    MString lowerY;
};

/// Stores every text of the range (evaluating it) and the mode; true when the mode changed or a value of the mode
/// in use did.
bool applyViewRange(OneAxisPlotView& view, const ViewRange& range);

} // namespace quillet
