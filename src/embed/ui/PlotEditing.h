#pragma once

#include "embed/graphics/PlotDefinition.h"

#include <functional>

namespace quillet {

/// Edits a function plot in the plot window; true when the user changed it.
using PlotEditor = std::function<bool(PlotDefinition& plot)>;

/// The plot window installs itself here. Until it does, plots cannot be edited.
void setPlotEditor(PlotEditor editor);
[[nodiscard]] bool canEditPlots();
/// False, and no change, when there is no editor.
bool editPlot(PlotDefinition& plot);

} // namespace quillet
