/*
 * Fills the axis dialogs from a plot view and, on Apply or OK, reads the controls into a fresh
 * view of the same kind, which an apply function compares with the open one. The control names tie
 * the two halves together: what showAxis, showArrows or showPair puts into a control is taken out
 * again under the same name. Each dialog casts the view to its own kind first, fills the controls,
 * registers the checks and calls watch last, since watch sets the buttons at once from what it
 * finds. All three then share runPlotDialog for the buttons, the position and the redraw.
 */
#include "plot/ui/AxisDialogs.h"

#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/ui/AxisDialogFields.h"
#include "plot/ui/PlotDialogPlace.h"
#include "plot/views/ViewSettings.h"
#include "widgets/DModalDialog.h"

#include <functional>

namespace quillet {
namespace {

/// The longest axis label and title that a plot keeps.
constexpr int kAxisLabelLength = 11;
// Cuts both titles of a cartesian plot and the one title of a number line.
constexpr int kTitleLength = 31;

// Cuts a long text instead of refusing it. A text of 14 units cut to kAxisLabelLength loses its
// last 3, while a shorter or empty one comes back whole, since substr takes no more than there is.
MString firstOf(const kit::TextField& field, int length) {
    return MString{field.text().substr(0, static_cast<std::size_t>(length))};
}

/// Runs an axis or view dialog on the view: Apply applies and leaves it open, OK applies and closes it, and a change
/// redraws the plot.
bool runPlotDialog(DModalDialog& dialog, PlotView& view, FunctionPlot::DialogPosition position,
                   const std::function<bool()>& apply) {
    // Serves both buttons. The canvas is invalidated only when `apply` answers true, so pressing
    // Apply again with nothing changed causes no redraw.
    const auto applyAndRedraw = [&] {
        if (apply()) view.invalidateCanvas();
    };
    // The handler does not end the dialog, so Apply may be pressed any number of times before OK
    // or Cancel.
    dialog.button("PButApply").onClick(applyAndRedraw);
    // Made before run, so that the dialog opens at its remembered place. It is destroyed on both
    // ways out, so the position is remembered after Cancel as well as after OK.
    const PlotDialogPlace place{dialog, view, position};
    if (!dialog.run()) return false;
    // OK is applied after run has returned. The controls are still read then, so the callers keep
    // the dialog object alive until this function ends.
    applyAndRedraw();
    return true;
}

// `low` names the check box for the left or bottom end of the axis, `high` the one for the right
// or top end.
void showArrows(DModalDialog& dialog, const char* low, const char* high, const PlotAxis& axis) {
    dialog.checkBox(low).setChecked(axis.lowArrow);
    dialog.checkBox(high).setChecked(axis.highArrow);
}

// The reverse of showArrows; both must be given the same pair of names, in the same order, or the
// two ends change places.
void readArrows(const DModalDialog& dialog, const char* low, const char* high, PlotAxis& axis) {
    axis.lowArrow = dialog.checkBox(low).isChecked();
    axis.highArrow = dialog.checkBox(high).isChecked();
}

/// One of a pair of radio buttons: the first when `first` holds.
void showPair(DModalDialog& dialog, const char* firstButton, const char* secondButton, bool first) {
    // Only the chosen button is set; clearing its partner is left to the radio group.
    dialog.radio(first ? firstButton : secondButton).setChecked();
}

} // namespace

// Only reads the dialog and leaves the open view alone, so it can run at every press of Apply.
std::unique_ptr<CartesianPlot> buildCartesianPlotFromDialog(const DModalDialog& dialog) {
    auto fresh = std::make_unique<CartesianPlot>();
    AxisDialogFields::readAxis(dialog, "H", fresh->horizontalAxis);
    AxisDialogFields::readAxis(dialog, "V", fresh->verticalAxis);
    fresh->horizontalAxis.axisLabel = firstOf(dialog.field("HLabel"), kAxisLabelLength);
    fresh->verticalAxis.axisLabel = firstOf(dialog.field("VLabel"), kAxisLabelLength);
    readArrows(dialog, "CButShowLftHArrow", "CButShowRgtHArrow", fresh->horizontalAxis);
    readArrows(dialog, "CButShowBotVArrow", "CButShowTopVArrow", fresh->verticalAxis);
    fresh->title = firstOf(dialog.field("STEdHTitle"), kTitleLength);
    // Asking the first button of a pair is enough: when it is off, the title is vertical. The same
    // goes for the other title below.
    fresh->titleHorizontal = dialog.radio("RButHOriH").isChecked();
    fresh->yTitle = firstOf(dialog.field("STEdVTitle"), kTitleLength);
    fresh->yTitleHorizontal = dialog.radio("RButHOriV").isChecked();
    AxisDialogFields::readLook(dialog, *fresh);
    // RButBlank is not asked by name: no background is what remains when neither dots nor lines
    // are chosen.
    fresh->background = dialog.radio("RButDots").isChecked()    ? TwoAxisPlotView::Dots
                        : dialog.radio("RButLined").isChecked() ? TwoAxisPlotView::GridLines
                                                                : TwoAxisPlotView::NoBackground;
    return fresh;
}

bool runAxisSettingsDialog(PlotView& plotView) {
    auto* view = dynamic_cast<CartesianPlot*>(&plotView);
    // A view of another kind gets no dialog, and the answer is the same false as for Cancel.
    if (!view) return false;
    DModalDialog dialog{"PlotAxisSettings"};
    AxisDialogFields fields{dialog};
    fields.showAxis("H", view->horizontalAxis);
    fields.showAxis("V", view->verticalAxis);
    dialog.field("HLabel").setText(view->horizontalAxis.axisLabel);
    dialog.field("VLabel").setText(view->verticalAxis.axisLabel);
    showArrows(dialog, "CButShowLftHArrow", "CButShowRgtHArrow", view->horizontalAxis);
    showArrows(dialog, "CButShowBotVArrow", "CButShowTopVArrow", view->verticalAxis);
    dialog.field("STEdHTitle").setText(view->title);
    showPair(dialog, "RButHOriH", "RButVOriH", view->titleHorizontal);
    dialog.field("STEdVTitle").setText(view->yTitle);
    showPair(dialog, "RButHOriV", "RButVOriV", view->yTitleHorizontal);
    fields.showLook(*view);
    dialog
        .radio(view->background == TwoAxisPlotView::Dots        ? "RButDots"
               : view->background == TwoAxisPlotView::GridLines ? "RButLined"
                                                                : "RButBlank")
        .setChecked();
    // Both axes go into one list of checks, so a bad vertical spacing disables Apply and OK just
    // as a horizontal one does.
    fields.checkAxis("V");
    fields.checkAxis("H");
    fields.watch();
    // The fresh plot is built anew at each press, so it holds the fields as they are at that
    // moment, and it is gone once the settings are applied.
    return runPlotDialog(dialog, *view, FunctionPlot::AxisDialog,
                         [&] { return applyAxisSettings(*view, *buildCartesianPlotFromDialog(dialog)); });
}

// The dialog has one set of spacing and unit fields, those with "H", and only these are shown and
// checked; they are read once for each axis.
bool runPolarAxisDialog(PlotView& plotView) {
    auto* view = dynamic_cast<PolarPlot*>(&plotView);
    if (!view) return false;
    DModalDialog dialog{"PlotPolarAxes"};
    AxisDialogFields fields{dialog};
    fields.showAxis("H", view->horizontalAxis);
    dialog.field("HLabel").setText(view->horizontalAxis.axisLabel);
    showArrows(dialog, "CButShowLftArrow", "CButShowRgtArrow", view->horizontalAxis);
    // The arrows are the one setting that the vertical axis has for itself in this dialog.
    showArrows(dialog, "CButShowBotArrow", "CButShowTopArrow", view->verticalAxis);
    // There are two choices here, so any background other than grid lines shows as blank.
    showPair(dialog, "RButLined", "RButBlank", view->background == TwoAxisPlotView::GridLines);
    fields.showLook(*view);
    fields.checkAxis("H");
    fields.watch();
    return runPlotDialog(dialog, *view, FunctionPlot::AxisDialog, [&] {
        PolarPlot fresh;
        // Both axes of a polar plot have the one spacing and unit.
        AxisDialogFields::readAxis(dialog, "H", fresh.horizontalAxis);
        AxisDialogFields::readAxis(dialog, "H", fresh.verticalAxis);
        fresh.horizontalAxis.axisLabel = firstOf(dialog.field("HLabel"), kAxisLabelLength);
        readArrows(dialog, "CButShowLftArrow", "CButShowRgtArrow", fresh.horizontalAxis);
        readArrows(dialog, "CButShowBotArrow", "CButShowTopArrow", fresh.verticalAxis);
        AxisDialogFields::readLook(dialog, fresh);
        fresh.background =
            dialog.radio("RButBlank").isChecked() ? TwoAxisPlotView::NoBackground : TwoAxisPlotView::GridLines;
        // `fresh` lives only for this call, so what is to last must be in the view when the call
        // returns.
        return applyPolarAxisSettings(*view, fresh);
    });
}

// With a single axis there are only "H" fields to show, check and read, and one title with its
// direction.
bool runNumberLineAxisDialog(PlotView& plotView) {
    auto* view = dynamic_cast<NumberLinePlot*>(&plotView);
    if (!view) return false;
    DModalDialog dialog{"PlotNumberLineAxis"};
    AxisDialogFields fields{dialog};
    fields.showAxis("H", view->horizontalAxis);
    showArrows(dialog, "CButShowLftArrow", "CButShowRgtArrow", view->horizontalAxis);
    dialog.field("STEdTitle").setText(view->title);
    showPair(dialog, "RButHorizontal", "RButVertical", view->titleHorizontal);
    fields.showLook(*view);
    fields.checkAxis("H");
    fields.watch();
    return runPlotDialog(dialog, *view, FunctionPlot::AxisDialog, [&] {
        NumberLinePlot fresh;
        AxisDialogFields::readAxis(dialog, "H", fresh.horizontalAxis);
        readArrows(dialog, "CButShowLftArrow", "CButShowRgtArrow", fresh.horizontalAxis);
        // The title is cut to the same length as a cartesian plot's titles.
        fresh.title = firstOf(dialog.field("STEdTitle"), kTitleLength);
        fresh.titleHorizontal = dialog.radio("RButHorizontal").isChecked();
        AxisDialogFields::readLook(dialog, fresh);
        return applyNumberLineAxisSettings(*view, fresh);
    });
}

} // namespace quillet
