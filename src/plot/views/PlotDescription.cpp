/*
 * Turns what a plot view holds about its axes, titles, background and ranges into texts, one per
 * property code, and turns tick labels into value or equation texts. A two-axis query answers the
 * vertical and background codes and hands the rest to the one-axis function, so one call covers
 * both axes. Range ends are read back from the plot area's pixels through the view's own mapping,
 * so they follow the latest layout. Label queries ask the axis for numerator and denominator, join
 * them with a slash and compile the result, and the value queries also evaluate it. An empty text
 * stands for whatever cannot be answered.
 */
#include "plot/views/PlotDescription.h"

#include "calc/expression/ExprParser.h"
#include "calc/expression/ExpressionCompiler.h"
#include "calc/expression/TextCursor.h"
#include "plot/views/TwoAxisPlotView.h"

namespace quillet {
namespace {

MString yesNo(bool on) {
    return on ? "yes" : "no";
}

// Digits alone count, so "12" passes while "", "-3" and "2.0" do not.
bool isWholeNumber(const MString& text) {
    return !text.isEmpty() && std::ranges::all_of(text, isAsciiDigit);
}

/// The text that fixes an axis's range, and its value.
struct RangeSource {
    const MString& text;
    double value;
};

/// A range end as a number, or in terms of a text that holds a variable, which the export keeps symbolic.
MString rangeText(double end, bool smallest, bool centred, RangeSource lower, RangeSource centre) {
    // The measured end is written relative to the text that fixes the axis. With centre text "v"
    // worth 5 and measured ends -3 and 13, the results are "v - 8" and "v + 8". With lower text
    // "v" worth 2 and a largest end of 10, the result is "v + 8".
    const RangeSource& source = centred ? centre : lower;
    if (!source.text.containsChar(u'v')) return MString(end);
    // The lower text is itself the smallest end, so the measured number is not needed.
    if (smallest && !centred) return lower.text;
    if (smallest) return centre.text + " - " + MString(centre.value - end);
    return source.text + " + " + MString(end - source.value);
}

const TwoAxisPlotView* twoAxis(const PlotView& view) {
    return dynamic_cast<const TwoAxisPlotView*>(&view);
}

const OneAxisPlotView* oneAxis(const PlotView& view) {
    return dynamic_cast<const OneAxisPlotView*>(&view);
}

// Label to number in three stages, each of which may give up with an empty text: the label becomes
// equation code, the code becomes a tree, and the tree is evaluated.
MString valueText(const MString& numerator, const MString& denominator, std::u16string_view variable) {
    const MString label = denominator.isEmpty() ? numerator : numerator + "/" + denominator;
    if (label.isEmpty()) return {};
    const std::optional<MString> code = expressionToEquation(label, variable);
    const ExprTree tree = code ? parseExpression(*code) : nullptr;
    if (!tree) return {};
    // The status is read after the evaluation, so an error left by an earlier one must be cleared
    // first or it would reject a good value.
    clearExprMathStatus();
    double value = 0;
    try {
        value = exprCheckResult(tree->evaluate().toDouble());
    } catch (const Number::Undecided&) {
        // A number that cannot be decided counts as no value and must not reach the export as an
        // exception.
        return {};
    }
    return exprMathStatus() == 0 ? MString(value) : MString();
}

} // namespace

MString describeOneAxisView(const OneAxisPlotView& view, std::uint32_t property) {
    const PlotAxis& axis = view.horizontalAxis;
    const bool centred = view.rangeMode == OneAxisPlotView::Centred;
    const gfx::Rect& area = view.plotArea();
    // The subtraction is unsigned, so a code below the base wraps to a huge number and ends in the
    // default case with an empty text. The base plus 19 selects SmallestX.
    switch (static_cast<PlotProperty>(property - kPlotPropertyBase)) {
    case PlotProperty::HorizontalAxisShown: return yesNo(axis.penWidth >= 1);
    case PlotProperty::HorizontalUnit: return axis.unitText;
    case PlotProperty::HorizontalLowArrow: return yesNo(axis.lowArrow);
    case PlotProperty::HorizontalHighArrow: return yesNo(axis.highArrow);
    case PlotProperty::HorizontalLabel: return axis.axisLabel;
    case PlotProperty::HorizontalLabelSpacing: return MString(axis.labelSpacing);
    case PlotProperty::HorizontalUnitIsWhole: return isWholeNumber(axis.unitExpression) ? "1" : "0";
    case PlotProperty::XTitle: return view.title;
    case PlotProperty::XTitleAngle: return view.titleHorizontal ? "0" : "90";
    case PlotProperty::SmallestX:
        // Both corners used for x lie on the top edge, but the row has no effect, as only the x of
        // the result is read.
        return rangeText(view.pixelToPlot(area.topLeft()).x.value, true, centred, {view.xLowerText, view.xLower},
                         {view.xCentreText, view.xCentre});
    case PlotProperty::LargestX:
        return rangeText(view.pixelToPlot({area.right, area.top}).x.value, false, centred,
                         {view.xLowerText, view.xLower}, {view.xCentreText, view.xCentre});
    default: return {};
    }
}

// Called for every property of a two-axis view; the horizontal codes get their answer through the
// default case.
MString describeTwoAxisView(const TwoAxisPlotView& view, std::uint32_t property) {
    const PlotAxis& axis = view.verticalAxis;
    const bool centred = view.rangeMode == OneAxisPlotView::Centred;
    const gfx::Rect& area = view.plotArea();
    switch (static_cast<PlotProperty>(property - kPlotPropertyBase)) {
    case PlotProperty::VerticalAxisShown: return yesNo(axis.penHeight >= 1);
    case PlotProperty::VerticalUnit: return axis.unitText;
    case PlotProperty::VerticalLowArrow: return yesNo(axis.lowArrow);
    case PlotProperty::VerticalHighArrow: return yesNo(axis.highArrow);
    case PlotProperty::VerticalLabel: return axis.axisLabel;
    case PlotProperty::VerticalLabelSpacing: return MString(axis.labelSpacing);
    case PlotProperty::Background:
        switch (view.background) {
        case TwoAxisPlotView::GridLines: return "continuous";
        case TwoAxisPlotView::Dots: return "dotted fine";
        case TwoAxisPlotView::NoBackground: return "none";
        default: return {};
        }
    case PlotProperty::VerticalUnitIsWhole: return isWholeNumber(axis.unitExpression) ? "1" : "0";
    case PlotProperty::YTitle: return view.yTitle;
    case PlotProperty::YTitleAngle: return view.yTitleHorizontal ? "0" : "90";
    // Pixel rows grow downwards, so the bottom edge gives the smallest y and the top edge the
    // largest.
    case PlotProperty::SmallestY:
        return rangeText(view.pixelToPlot({area.left, area.bottom}).y.value, true, centred,
                         {view.yLowerText, view.yLower}, {view.yCentreText, view.yCentre});
    case PlotProperty::LargestY:
        return rangeText(view.pixelToPlot(area.topLeft()).y.value, false, centred, {view.yLowerText, view.yLower},
                         {view.yCentreText, view.yCentre});
    default: return describeOneAxisView(view, property);
    }
}

// A view without a horizontal axis of this type makes the cast null, which gives false and leaves
// both texts as they were.
bool hasHorizontalTickLabel(const PlotView& view, int n, MString& numerator, MString& denominator) {
    const OneAxisPlotView* axes = oneAxis(view);
    return axes && axes->horizontalAxis.labelForTick(n, numerator, denominator);
}

bool hasVerticalTickLabel(const PlotView& view, int n, MString& numerator, MString& denominator) {
    const TwoAxisPlotView* axes = twoAxis(view);
    return axes && axes->verticalAxis.labelForTick(n, numerator, denominator);
}

MString horizontalTickValueText(const PlotView& view, int n) {
    MString numerator;
    MString denominator;
    if (!hasHorizontalTickLabel(view, n, numerator, denominator)) return {};
    return valueText(numerator, denominator, u"x");
}

MString verticalTickValueText(const PlotView& view, int n) {
    MString numerator;
    MString denominator;
    if (!hasVerticalTickLabel(view, n, numerator, denominator)) return {};
    return valueText(numerator, denominator, u"y");
}

// The label is compiled but not evaluated, so a label that has no numeric value can still give an
// equation.
MString verticalTickEquation(const PlotView& view, int n) {
    MString numerator;
    MString denominator;
    if (!hasVerticalTickLabel(view, n, numerator, denominator)) return {};
    const MString label = denominator.isEmpty() ? numerator : numerator + "/" + denominator;
    return expressionToEquation(label, u"y").value_or(MString());
}

} // namespace quillet
