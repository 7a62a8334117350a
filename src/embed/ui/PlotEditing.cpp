/*
 * Keeps the one installed plot editor, empty until somebody sets it; installing an empty one turns
 * editing off again.
 */
#include "embed/ui/PlotEditing.h"

namespace quillet {
namespace {

PlotEditor& installedEditor() {
    static PlotEditor editor;
    return editor;
}

} // namespace

void setPlotEditor(PlotEditor editor) {
    installedEditor() = std::move(editor);
}

bool canEditPlots() {
    return static_cast<bool>(installedEditor());
}

bool editPlot(PlotDefinition& plot) {
    return canEditPlots() && installedEditor()(plot);
}

} // namespace quillet
