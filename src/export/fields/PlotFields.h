#pragma once

#include "util/MString.h"

/// Function plots in VRS markup travel as descriptions that the target draws itself: the plot's size, its axes with
/// their ranges, units and ticks, and its statements with their expressions, markers and colours, as the script
/// "VRSML_PLOT" asks for them by field paths such as "axis[x].ticks[2].label" or "graph_list[1].l_expression".
namespace quillet {

class FunctionPlot;

/// The field of the plot that the path names: "height", "width", "grid_type", "axis[name]..." or "graph_list[n]...".
/// A path whose last tag is unknown gives "Unknown tag: " and the path; one that ends in a whole number gives it.
[[nodiscard]] MString resolvePlotField(FunctionPlot& plot, const MString& path);

/// The plot named `plotName` in the exported problem set, described by the plot script on one line. For a name of
/// anything but a plot, the script expanded without one.
[[nodiscard]] MString vrsPlotMarkup(const MString& plotName);

/// Replaces every plot element that the translators leave in converted text, from "<qlplot" to the next "/>", by the
/// description of the plot it names.
[[nodiscard]] MString replacePlotElements(MString text);

} // namespace quillet
