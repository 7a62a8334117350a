/*
 * Carries axis and appearance settings between a plot and its dialog, and enables Apply and OK
 * only while the checked fields are valid. Control names are built from an axis prefix and a
 * suffix, such as "H" and "Unit". Construction comes first, since it turns the unit fields into
 * formula fields that showAxis and readAxis rely on. checkAxis then registers the fields of an
 * axis, and watch has to come after it because it attaches change handlers to the names collected
 * so far.
 */
#include "plot/ui/AxisDialogFields.h"

#include "platform/kit/Canvas.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/ui/FormulaField.h"
#include "plot/views/OneAxisPlotView.h"
#include "widgets/DModalDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillet {
namespace {

/// The pen sizes that the radio buttons stand for.
constexpr std::pair<const char*, int> kPenSizes[] = {{"RButSz0", 0}, {"RButSz1", 1}, {"RButSz3", 3}};
constexpr int kLargestStored = std::numeric_limits<std::int16_t>::max();

/// The value of a field that holds a whole number, within what a plot stores.
int wholeNumber(const kit::TextField& field) {
    // The text is evaluated as an expression, then cut toward zero and limited to 16 bits: 7.9
    // gives 7, 40000 gives 32767, and anything not finite gives 0.
    const PlotValue value = evaluatePlotValue(FieldCheckList::fieldText(field));
    if (!value.isFinite()) return 0;
    return static_cast<int>(std::clamp(std::trunc(value.value), double{-kLargestStored - 1}, double{kLargestStored}));
}

} // namespace

AxisDialogFields::AxisDialogFields(DModalDialog& dialog) : dialog_(dialog) {
    // The unit fields are looked up leniently, so a dialog with just one axis can use this class
    // too.
    for (const char* unit : {"HUnit", "VUnit"})
        if (auto* found = dialog_.findWidget(unit)) makeFormulaField(found->as<kit::TextField>());
    for (const auto& [sample, size] : {std::pair{"PenSample1", 1}, std::pair{"PenSample3", 3}}) {
        auto& canvas = dialog_.get<kit::Canvas>(sample);
        // The handler keeps a reference to the canvas but its own copy of size, since the loop
        // variable is gone by the time it draws.
        canvas.onDraw([&canvas, size](gfx::Port& port, const gfx::Rect&) {
            const gfx::Rect area = canvas.rect();
            // Centres a bar of the pen's thickness: with a height of 11 and a size of 3 it runs
            // from 4 to 7.
            port.fill(gfx::Rect{0, (area.height() - size) / 2, area.width(), (area.height() + size) / 2}, gfx::kBlack);
        });
    }
}

kit::TextField& AxisDialogFields::field(const std::string& name) const {
    return dialog_.field(name);
}

void AxisDialogFields::showAxis(const std::string& prefix, const PlotAxis& axis) {
    field(prefix + "PixPerTick").setNumber(axis.pixelsPerTick);
    field(prefix + "LblSpc").setNumber(axis.labelSpacing);
    kit::TextField& unit = field(prefix + "Unit");
    setFormulaFieldText(unit, axis.unitText);
    setFormulaFieldCaret(unit, 0);
}

void AxisDialogFields::readAxis(const DModalDialog& dialog, const std::string& prefix, PlotAxis& axis) {
    // A field that yields 0, for instance because its value is not finite, becomes 1, so neither
    // spacing is stored as zero or negative.
    axis.pixelsPerTick = std::max(wholeNumber(dialog.field(prefix + "PixPerTick")), 1);
    axis.labelSpacing = std::max(wholeNumber(dialog.field(prefix + "LblSpc")), 1);
    axis.setUnitText(getFormulaFieldText(dialog.field(prefix + "Unit")));
}

void AxisDialogFields::checkAxis(const std::string& prefix) {
    const std::string unit = prefix + "Unit";
    const std::string ticks = prefix + "PixPerTick";
    const std::string labels = prefix + "LblSpc";
    checks_.addField(field(unit), FieldKind::FiniteNumber);
    checks_.addField(field(ticks), FieldKind::FiniteNumber);
    checks_.addBound(field(ticks), ComparisonCode::GreaterOrEqual, PlotValue::finite(kLeastTickSpacing));
    // The same limit that wholeNumber clamps to, so an accepted number is not silently reduced
    // when it is read.
    checks_.addBound(field(ticks), ComparisonCode::LessOrEqual, PlotValue::finite(kLargestStored));
    checks_.addField(field(labels), FieldKind::FiniteNumber);
    checks_.addBound(field(labels), ComparisonCode::GreaterOrEqual, PlotValue::finite(1));
    checks_.addBound(field(labels), ComparisonCode::LessOrEqual, PlotValue::finite(kLargestStored));
    checked_.insert(checked_.end(), {unit, ticks, labels});
}

void AxisDialogFields::showLook(const OneAxisPlotView& view) {
    const PlotAxis& axis = view.horizontalAxis;
    dialog_.checkBox("CButShowTicks").setChecked(axis.showTicks);
    dialog_.checkBox("CButShowLabels").setChecked(axis.showLabels);
    dialog_.checkBox("CButInvisible").setChecked(view.isInvisible());
    // A width other than 0 or 3 selects the middle button, so a width of 2 shows as 1 and is
    // stored as 1 by readLook.
    const char* pen = axis.penWidth == 0 ? "RButSz0" : axis.penWidth == 3 ? "RButSz3" : "RButSz1";
    dialog_.radio(pen).setChecked();
    field("LblPntSz").setNumber(view.labelPointSize());
}

void AxisDialogFields::readLook(const DModalDialog& dialog, OneAxisPlotView& view) {
    PlotAxis& axis = view.horizontalAxis;
    axis.showTicks = dialog.checkBox("CButShowTicks").isChecked();
    axis.showLabels = dialog.checkBox("CButShowLabels").isChecked();
    for (const auto& [name, size] : kPenSizes)
        if (dialog.radio(name).isChecked()) axis.penWidth = axis.penHeight = size;
    view.setInvisible(dialog.checkBox("CButInvisible").isChecked());
    view.setLabelPointSize(wholeNumber(dialog.field("LblPntSz")));
}

void AxisDialogFields::watch() {
    kit::TextField& size = field("LblPntSz");
    checks_.addField(size, FieldKind::FiniteNumber);
    checks_.addBound(size, ComparisonCode::GreaterOrEqual, PlotValue::finite(kSmallestLabelSize));
    checks_.addBound(size, ComparisonCode::LessOrEqual, PlotValue::finite(kLargestLabelSize));
    checked_.emplace_back("LblPntSz");
    // The handlers hold this object's address, so it has to exist for as long as the fields can
    // report changes.
    for (const std::string& name : checked_) field(name).onChange([this] { updateButtons(); });
    // Sets the buttons for the values already in the fields, before any change is reported.
    updateButtons();
}

void AxisDialogFields::updateButtons() const {
    const bool valid = checks_.isValid();
    dialog_.button("PButApply").setEnabled(valid);
    dialog_.button("PButOK").setEnabled(valid);
}

} // namespace quillet
