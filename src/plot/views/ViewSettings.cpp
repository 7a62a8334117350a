/*
 * Carries dialog entries from a scratch view into the live one, setting by setting. The apply
 * functions start a flag at false and pass it through small copy helpers that raise it on a real
 * difference, so the result tells the caller whether anything visible has to be redrawn. Ticks,
 * labels and pen are read from the scratch view's horizontal axis alone and spread over the axes
 * of the live view. The range function works differently: it stores everything, then compares
 * values taken before and after.
 */
#include "plot/views/ViewSettings.h"

#include <algorithm>

namespace quillet {
namespace {

/// Copies one setting when it differs.
template <class Value>
void copy(Value& to, const Value& from, bool& changed) {
    // The flag is raised here and never cleared, so one flag can run through a chain of copies and
    // stay true after a single difference.
    if (to == from) return;
    to = from;
    changed = true;
}

void copyAxis(PlotAxis& to, const PlotAxis& from, bool& changed) {
    // Spacings are raised to at least 1 before the comparison, so an entry of 0 against a stored 1
    // counts as no change, while 0 against 20 stores 1.
    copy(to.pixelsPerTick, std::max(from.pixelsPerTick, 1), changed);
    copy(to.labelSpacing, std::max(from.labelSpacing, 1), changed);
    // The value decides but the text is what gets stored: entering "0.5" over "1/2" leaves the old
    // text in place.
    if (to.unitValue != from.unitValue) {
        to.setUnitText(from.unitText);
        changed = true;
    }
    copy(to.axisLabel, from.axisLabel, changed);
    copy(to.lowArrow, from.lowArrow, changed);
    copy(to.highArrow, from.highArrow, changed);
}

/// Ticks and labels of the fresh horizontal axis on every axis given.
void copyMarks(const PlotAxis& from, std::initializer_list<PlotAxis*> axes, bool& changed) {
    for (PlotAxis* axis : axes) {
        copy(axis->showTicks, from.showTicks, changed);
        copy(axis->showLabels, from.showLabels, changed);
    }
}

void copyPen(const PlotAxis& from, std::initializer_list<PlotAxis*> axes, bool& changed) {
    for (PlotAxis* axis : axes) {
        copy(axis->penWidth, from.penWidth, changed);
        copy(axis->penHeight, from.penHeight, changed);
    }
}

void copyViewLook(PlotView& to, const PlotView& from, bool& changed) {
    if (to.labelPointSize() != from.labelPointSize()) {
        to.setLabelPointSize(from.labelPointSize());
        changed = true;
    }
    if (to.isInvisible() != from.isInvisible()) {
        to.setInvisible(from.isInvisible());
        changed = true;
    }
}

} // namespace

bool applyAxisSettings(CartesianPlot& view, const CartesianPlot& fresh) {
    bool changed = false;
    copyAxis(view.horizontalAxis, fresh.horizontalAxis, changed);
    copy(view.title, fresh.title, changed);
    copy(view.titleHorizontal, fresh.titleHorizontal, changed);
    copy(view.yTitle, fresh.yTitle, changed);
    copy(view.yTitleHorizontal, fresh.yTitleHorizontal, changed);
    copyAxis(view.verticalAxis, fresh.verticalAxis, changed);
    // Must read the horizontal axis of the fresh view for both targets; marks set on its vertical
    // axis have no effect.
    copyMarks(fresh.horizontalAxis, {&view.horizontalAxis, &view.verticalAxis}, changed);
    copyPen(fresh.horizontalAxis, {&view.horizontalAxis, &view.verticalAxis}, changed);
    copy(view.background, fresh.background, changed);
    copy(view.reservedByte, fresh.reservedByte, changed);
    copyViewLook(view, fresh, changed);
    return changed;
}

bool applyPolarAxisSettings(PolarPlot& view, const PolarPlot& fresh) {
    bool changed = false;
    copyAxis(view.horizontalAxis, fresh.horizontalAxis, changed);
    // The vertical axis is copied by hand because copyAxis would also overwrite its axis label,
    // which stays untouched here.
    PlotAxis& vertical = view.verticalAxis;
    copy(vertical.pixelsPerTick, std::max(fresh.verticalAxis.pixelsPerTick, 1), changed);
    copy(vertical.labelSpacing, std::max(fresh.verticalAxis.labelSpacing, 1), changed);
    if (vertical.unitValue != fresh.verticalAxis.unitValue) {
        vertical.setUnitText(fresh.verticalAxis.unitText);
        changed = true;
    }
    copy(vertical.lowArrow, fresh.verticalAxis.lowArrow, changed);
    copy(vertical.highArrow, fresh.verticalAxis.highArrow, changed);
    copyMarks(fresh.horizontalAxis, {&view.horizontalAxis, &vertical}, changed);
    copyPen(fresh.horizontalAxis, {&view.horizontalAxis, &vertical}, changed);
    copy(view.background, fresh.background, changed);
    copyViewLook(view, fresh, changed);
    return changed;
}

bool applyNumberLineAxisSettings(NumberLinePlot& view, const NumberLinePlot& fresh) {
    bool changed = false;
    copyAxis(view.horizontalAxis, fresh.horizontalAxis, changed);
    copy(view.title, fresh.title, changed);
    copy(view.titleHorizontal, fresh.titleHorizontal, changed);
    copyMarks(fresh.horizontalAxis, {&view.horizontalAxis}, changed);
    copyPen(fresh.horizontalAxis, {&view.horizontalAxis}, changed);
    copyViewLook(view, fresh, changed);
    return changed;
}

bool applyViewRange(OneAxisPlotView& view, const ViewRange& range) {
    // The mode is compared before it is overwritten below; afterwards the difference would be
    // lost.
    const std::int32_t mode = range.centred ? OneAxisPlotView::Centred : OneAxisPlotView::LowerEnds;
    auto* twoAxes = dynamic_cast<TwoAxisPlotView*>(&view);
    // Slots are lower x, centre x, lower y, centre y. A number line puts 0 in both y slots before
    // and after, so y never counts as moved.
    const double before[] = {view.xLower, view.xCentre, twoAxes ? twoAxes->yLower : 0, twoAxes ? twoAxes->yCentre : 0};
    bool changed = view.rangeMode != mode;
    view.rangeMode = mode;
    view.setLowerEndText(range.lowerX);
    view.setCentreText(range.centreX);
    if (twoAxes) {
        twoAxes->setYLowerEndText(range.lowerY);
        twoAxes->setYCentreText(range.centreY);
    }
    const double after[] = {view.xLower, view.xCentre, twoAxes ? twoAxes->yLower : 0, twoAxes ? twoAxes->yCentre : 0};
    const auto moved = [&](int x, int y) { return before[x] != after[x] || before[y] != after[y]; };
    // Only the pair of the mode in use counts. In centred mode, changing the lower x from -5 to
    // -10 stores -10 but returns false, since slots 1 and 3 are equal.
    return changed || (range.centred ? moved(1, 3) : moved(0, 2));
}

} // namespace quillet
