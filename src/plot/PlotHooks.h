#pragma once

#include "embed/graphics/PlotDefinition.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Port.h"

#include <memory>
#include <optional>

/// How the rest of the program reaches plots: the plot resources measure and draw through them, regenerated
/// questions recompute them, and question markup inserts them.
namespace quillet {

class FunctionPlot;
class MFormattedText;

/// Installs the plot code in the model and the markup reader; the program calls it once at start-up.
void registerPlotHooks();

/// The plot of a definition, which is always one: a definition that cannot be read gives the placeholder.
[[nodiscard]] std::unique_ptr<FunctionPlot> plotOf(const PlotDefinition& definition);
/// The definition of the plot, sized by its frame.
[[nodiscard]] PlotDefinition storedPlot(FunctionPlot& plot);

/// Draws the plot stretched over `frame` of the port.
void drawPlot(FunctionPlot& plot, gfx::Port& port, const gfx::Rect& frame);

/// The plot with its statements worked out again from what they say, with the values that expressions see now
/// (those of the question being regenerated). A definition that cannot be read stays as it is.
void recomputePlot(PlotDefinition& definition);

/// Reads a `\j` construct: the quoted definition (its bytes in hexadecimal) that follows the code, inserted into the
/// text as a plot of its own. A construct without a readable definition inserts nothing.
void insertInlinePlot(std::u16string_view construct, MFormattedText& text);

} // namespace quillet
