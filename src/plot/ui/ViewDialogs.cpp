/*
 * Lets the user place a plot by its centre or by its lower ends, with one routine for both
 * dialogs. A table ties each field to its mode, to the view's text it shows and to the member of
 * ViewRange that receives it. Any edit or change of mode runs the same update, and Apply and OK
 * share the step that hands the range to the view.
 */
#include "plot/ui/ViewDialogs.h"

#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/ui/FieldCheckList.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/PlotDialogPlace.h"
#include "plot/views/ViewSettings.h"
#include "widgets/DModalDialog.h"

#include <vector>

namespace quillet {
namespace {

/// A field of the dialogs: which mode it belongs to, the view's text it shows and where it goes.
struct RangeField {
    const char* name;
    bool centre;
    MString ViewRange::*range;
    // Each row sets either x or y and leaves the other null; a row with y is skipped for a view
    // with one axis, so twoAxes is never followed while null.
    MString OneAxisPlotView::*x = nullptr;
    MString TwoAxisPlotView::*y = nullptr;
};

constexpr RangeField kRangeFields[] = {
    {"CentreX", true, &ViewRange::centreX, &OneAxisPlotView::xCentreText},
    {"CentreY", true, &ViewRange::centreY, nullptr, &TwoAxisPlotView::yCentreText},
    {"LowerX", false, &ViewRange::lowerX, &OneAxisPlotView::xLowerText},
    {"LowerY", false, &ViewRange::lowerY, nullptr, &TwoAxisPlotView::yLowerText},
};

bool runRangeDialog(PlotView& plotView, const char* resource) {
    auto* view = dynamic_cast<OneAxisPlotView*>(&plotView);
    if (!view) return false;
    auto* twoAxes = dynamic_cast<TwoAxisPlotView*>(view);
    DModalDialog dialog{resource};
    kit::RadioButton& centred = dialog.radio("RButCentre");
    kit::RadioButton& lowerEnds = dialog.radio("RButLowerEnds");

    FieldCheckList checks;
    std::vector<std::pair<kit::TextField*, const RangeField*>> fields;
    for (const RangeField& each : kRangeFields) {
        if (each.y && !twoAxes) continue;
        kit::TextField& field = dialog.field(each.name);
        makeFormulaField(field);
        setFormulaFieldText(field, each.x ? view->*each.x : twoAxes->*each.y);
        checks.addOptionalField(field, each.centre ? centred : lowerEnds, FieldKind::FiniteNumber);
        fields.emplace_back(&field, &each);
    }
    const auto update = [&] {
        for (auto& [field, each] : fields) field->setEnabled((each->centre ? centred : lowerEnds).isChecked());
        const bool valid = checks.isValid();
        dialog.button("PButApply").setEnabled(valid);
        dialog.button("PButOK").setEnabled(valid);
    };
    (view->rangeMode == OneAxisPlotView::Centred ? centred : lowerEnds).setChecked();
    for (auto& [field, each] : fields) field->onChange(update);
    centred.onChange(update);
    lowerEnds.onChange(update);
    // Sets the enabled states for the mode and texts the dialog opens with, before any change is
    // reported.
    update();

    const auto apply = [&] {
        ViewRange range{.centred = centred.isChecked()};
        // Takes the disabled fields too, so the texts of both modes are handed over; on a number
        // line centreY and lowerY keep their defaults.
        for (const auto& [field, each] : fields) range.*(each->range) = getFormulaFieldText(*field);
        if (applyViewRange(*view, range)) view->invalidateCanvas();
    };
    dialog.button("PButApply").onClick(apply);
    const PlotDialogPlace place{dialog, *view, FunctionPlot::ViewDialog};
    if (!dialog.run()) return false;
    // OK only ends the dialog, so its values are applied here. After Apply and then Cancel the
    // view stays changed although the answer is false.
    apply();
    return true;
}

} // namespace

bool runViewDialog2D(PlotView& view) {
    return runRangeDialog(view, "PlotViewRange");
}

bool runNumberLineViewDialog(PlotView& view) {
    return runRangeDialog(view, "PlotNumberLineRange");
}

} // namespace quillet
