/*
 * Draws a normal density curve from a typed mean and deviation, and shades the region beside it
 * between two bounds. The density is written out as an ordinary expression in x, so compiling,
 * sampling and storing are left to the base statement. The typed texts are the source of truth:
 * the numbers are evaluated from them again after reading and in isComplete. Drawing takes two
 * passes, first the line, then a band narrowed by the curve.
 */
#include "plot/statements/NormalCurveStatement.h"

#include "plot/statements/FormulaText.h"
#include "plot/stream/PlotStream.h"

namespace quillet {
namespace {

/// How finely a new normal curve is sampled.
constexpr std::int32_t kNewSampling = 10;

using Status = PlotValue::Status;

/// A bound that cannot be evaluated counts as 0, as an empty one does.
PlotValue boundOf(const MString& text) {
    const PlotValue value = evaluatePlotValue(text, true);
    return value.status == Status::Undefined ? PlotValue::finite(0) : value;
}

/// An infinite bound reaches the edge of what the view shows.
double reach(const PlotValue& bound, double lowEdge, double highEdge) {
    switch (bound.status) {
    case Status::MinusInfinity: return lowEdge;
    case Status::PlusInfinity: return highEdge;
    default: return bound.value;
    }
}

} // namespace

NormalCurveStatement::NormalCurveStatement(StatementType type) : ClonedStatement(type) {
    fineSamplingFactor = kNewSampling;
    relation = Relation::LessOrEqual;
    evaluateTexts();
}

NormalCurveStatement::NormalCurveStatement(PlotStreamReader& stream, StatementType type)
    : ClonedStatement(stream, type) {
    meanText = stream.string();
    deviationText = stream.string();
    shading = stream.i16() != 0;
    shadingMinText = stream.string();
    shadingMaxText = stream.string();
    evaluateTexts();
}

void NormalCurveStatement::evaluateTexts() {
    mean = evaluatePlotValue(meanText, true).value;
    deviation = evaluatePlotValue(deviationText, true).value;
    shadingMin = boundOf(shadingMinText);
    shadingMax = boundOf(shadingMaxText);
}

void NormalCurveStatement::write(PlotStreamWriter& stream) const {
    YEqualsStatement::write(stream);
    stream.string(meanText);
    stream.string(deviationText);
    stream.i16(shading);
    stream.string(shadingMinText);
    stream.string(shadingMaxText);
}

void NormalCurveStatement::addStoredSize(std::uint32_t& total) const {
    YEqualsStatement::addStoredSize(total);
    total += streamStringSize(meanText) + streamStringSize(deviationText) + 2 + streamStringSize(shadingMinText) +
             streamStringSize(shadingMaxText);
}

void NormalCurveStatement::buildDensityText() {
    const MString mu = bracketed(meanText);
    const MString sigma = bracketed(deviationText);
    // Mean 3 and deviation 2 give (1/(2*(2*pi)^.5))*(2.71828182845904523536^(-1/2*((x-3)/2)^2)). A
    // deviation typed as 1+2 goes in as (1+2), so the division applies to the whole sum.
    expressionText =
        MString::concat(u"(1/(", sigma, u"*(2*pi)^.5))*(2.71828182845904523536^(-1/2*((x-", mu, u")/", sigma, u")^2))");
}

bool NormalCurveStatement::isComplete() {
    // The density text must be built before the base call, which compiles expressionText; whatever
    // stood there is overwritten.
    buildDensityText();
    evaluateTexts();
    return YEqualsStatement::isComplete();
}

MString NormalCurveStatement::getAttribute(AttributeTag tag) const {
    switch (tag) {
    case AttributeTag::TypeWord: return "normal";
    case AttributeTag::RangeStart: return shadingMinText;
    case AttributeTag::RangeEnd: return shadingMaxText;
    case AttributeTag::RightSide: return expressionText;
    case AttributeTag::Shading: return shading ? "1" : "0";
    default: return YEqualsStatement::getAttribute(tag);
    }
}

bool NormalCurveStatement::equals(const NormalCurveStatement& other) const {
    // Compares evaluated numbers, so a mean typed as 1 equals one typed as 1.0.
    return CurveStatement::equals(other) && mean == other.mean && deviation == other.deviation &&
           shading == other.shading && shadingMin == other.shadingMin && shadingMax == other.shadingMax;
}

void NormalCurveStatement::draw() {
    changed = false;
    PlotView* view = plot();
    if (!shown || !view) return;
    // As Equal, drawCurve draws the line without shading. The relation must be back before
    // shadeInto, which reads it to pick the side.
    const Relation own = std::exchange(relation, Relation::Equal);
    drawCurve();
    relation = own;
    if (own == Relation::Equal) return;
    if (!beginStatementDrawing(*this, kContinuous, fineSamplingFactor)) return;
    // The band and shadeInto both take their step from the view, so it is set before either and
    // their columns agree.
    view->setCoarseStep(true);
    const double left = view->topLeftInPlot(false).x.value;
    const double right = view->bottomRightInPlot(false).x.value;
    // With a view from -4 to 4, bounds of minus infinity and 1 give a band from -4 to 1.
    PlotBand band(reach(shadingMin, left, right), reach(shadingMax, left, right), view->stepSize(), true);
    const PlotValue zero = PlotValue::finite(0);
    // Cuts the band to y from 0 upward, so that for less the region ends at the x axis: a column
    // then runs from 0 to the curve.
    band.intersectAll(PlotSpan({zero, PlotValue{Status::PlusInfinity}}, {zero, zero}));
    // The curve itself is drawn above: this pass only gathers the region under (or over) it.
    shadeInto(band);
    band.fill(*view);
    view->endDrawing();
}

} // namespace quillet
