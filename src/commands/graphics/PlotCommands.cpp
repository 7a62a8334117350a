#include "commands/graphics/PlotCommands.h"

#include "commands/graphics/GraphicCommands.h"
#include "embed/ui/CRichTextWidget.h"
#include "embed/ui/PlotEditing.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/PlotVariables.h"
#include "model/question/MCalcVariant.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "shell/CommandTable.h"
#include "shell/VAppWindow.h"
#include "widgets/CommandIDs.h"

#include <array>
#include <utility>

namespace quillet {
namespace {

constexpr std::array<std::pair<Cmd, PlotKind>, 3> kInsertCommands{{
    {Cmd::CartesianPlot, PlotKind::Cartesian},
    {Cmd::PolarPlot, PlotKind::Polar},
    {Cmd::NumberLinePlot, PlotKind::NumberLine},
}};

/// Only a text of a file can keep plots, and only when there is a plot window to make them in.
bool canInsertPlots(VAppWindow& window) {
    const CRichTextWidget* area = window.focusedTextWidget();
    return area && canEditPlots() && resourceManagerOf(area->getText().get());
}

/// Edits the plot at the caret and stores it back in the same place when the user kept the edits. The plot shows the
/// values of the question, as it will on the page.
void editPlotAtCaret(CRichTextWidget& area, MCalcVariant* variables) {
    const CurrentVariantScope values(variables);
    const MRefPtr<MFormattedText> text = area.getText();
    const std::optional<PlotEmbed> embed = text ? plotEmbedAtCaret(*text) : std::nullopt;
    std::optional<PlotDefinition> plot = embed ? readPlot(*embed) : std::nullopt;
    if (!plot || !editPlot(*plot)) return;
    area.edit([&](MFormattedText& edited) {
        if (const auto target = plotEmbedAtCaret(edited)) storePlot(*target, *plot);
    });
}

} // namespace

CInsertFunctionPlot::CInsertFunctionPlot(CRichTextWidget* area, PlotKind kind, MCalcVariant* variables)
    : CCommand({}), area_(area), kind_(kind), variables_(variables) {}

CInsertFunctionPlot::~CInsertFunctionPlot() = default;

bool CInsertFunctionPlot::doIt() {
    if (!area_ || !area_->getText()) return true;
    const CurrentVariantScope values(variables_.get());
    FunctionPlot plot;
    plot.createPlot(kind_);
    PlotDefinition definition = storedPlot(plot);
    if (!editPlot(definition)) return false;
    const auto placement = askGraphicPlacement();
    if (!placement) return false;
    area_->edit([&](MFormattedText& text) { (void)insertPlotReference(text, definition, *placement); });
    return true;
}

std::optional<PlotKind> plotKindOfCommand(kit::Id command) {
    for (const auto& [id, kind] : kInsertCommands)
        if (command.value == static_cast<int>(id)) return kind;
    return std::nullopt;
}

void registerPlotCommands() {
    for (const auto& [id, kind] : kInsertCommands)
        CommandTable::add(
            id,
            [kind](VAppWindow& window) {
                runCommand<CInsertFunctionPlot>(window.focusedTextWidget(), kind, window.getSelectedVariables().get());
            },
            canInsertPlots);
    CommandTable::add(
        Cmd::EditPlot,
        [](VAppWindow& window) {
            if (CRichTextWidget* area = window.focusedTextWidget())
                editPlotAtCaret(*area, window.getSelectedVariables().get());
        },
        canInsertPlots);
}

} // namespace quillet
