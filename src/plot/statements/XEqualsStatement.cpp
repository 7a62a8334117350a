/*
 * Stores, measures, evaluates and draws a statement that gives x as a function of y, optionally
 * shading one side of the curve. The texts are the source: isComplete derives the compiled
 * expression and both bound values from them, and draw, pointAt and getXRange work only from those
 * derived fields. After a text is changed, isComplete therefore has to run before the statement is
 * drawn or traced. The reading constructor, write and addStoredSize have to keep the same fields
 * in the same order and sizes.
 */
#include "plot/statements/XEqualsStatement.h"

#include "plot/statements/CurveTracer.h"
#include "plot/stream/PlotStream.h"

namespace quillet {
namespace {

using Status = PlotValue::Status;

constexpr std::uint32_t kBoundValueVersion = 5;

} // namespace

XEqualsStatement::XEqualsStatement(StatementType type) : ClonedStatement(type) {}

XEqualsStatement::XEqualsStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    expressionText = stream.string();
    compiledExpression = stream.string();
    upperBoundText = stream.string();
    lowerBoundText = stream.string();
    // A version 4 record ends after the four texts, so reading values there would eat into the
    // next keyword. The bounds are worked out from their texts instead.
    if (plotStreamVersion >= kBoundValueVersion) {
        upperBound = stream.plotValue();
        lowerBound = stream.plotValue();
    } else {
        upperBound = evaluatePlotValue(upperBoundText, true);
        lowerBound = evaluatePlotValue(lowerBoundText, true);
    }
}

void XEqualsStatement::write(PlotStreamWriter& stream) const {
    CurveStatement::write(stream);
    stream.string(expressionText);
    stream.string(compiledExpression);
    stream.string(upperBoundText);
    stream.string(lowerBoundText);
    stream.plotValue(upperBound);
    stream.plotValue(lowerBound);
}

void XEqualsStatement::addStoredSize(std::uint32_t& total) const {
    CurveStatement::addStoredSize(total);
    total += streamStringSize(expressionText) + streamStringSize(compiledExpression) +
             streamStringSize(upperBoundText) + streamStringSize(lowerBoundText) + 2 * kPlotValueSize;
}

bool XEqualsStatement::isComplete() {
    compiledExpression = compileExpression(expressionText, u"y");
    upperBound = evaluatePlotValue(upperBoundText, true);
    lowerBound = evaluatePlotValue(lowerBoundText, true);
    // Only the expression decides; a bound that cannot be evaluated does not make the statement
    // incomplete.
    return !compiledExpression.isEmpty();
}

MString XEqualsStatement::getText() const {
    if (expressionText.isEmpty()) return {};
    return MString::concat(u"x ", MString(comparisonSymbol(relation)), u" ", expressionText);
}

// The pair holds values of y, the parameter of this curve, despite the name. With a view from -10
// to 10, a lower bound of 2 and an infinite upper bound, the result is {2, 10}; a lower bound of
// -20 changes nothing.
std::pair<double, double> XEqualsStatement::getXRange(bool ofCanvas) const {
    const PlotView* view = plot();
    if (!view) return {0, 0};
    double bottom = view->bottomRightInPlot(ofCanvas).y.value;
    double top = view->topLeftInPlot(ofCanvas).y.value;
    if (lowerBound.isFinite() && lowerBound.value > bottom) bottom = lowerBound.value;
    if (lowerBound.status == Status::PlusInfinity) bottom = 0;
    if (upperBound.isFinite() && upperBound.value < top) top = upperBound.value;
    if (upperBound.status == Status::MinusInfinity) top = 0;
    return {bottom, top};
}

PlotPoint XEqualsStatement::pointAt(double y) const {
    // Parses anew on each call, which suits single points; draw parses once and evaluates the same
    // tree for its samples.
    const ExprTree tree = parseCompiled(compiledExpression);
    if (!tree) return {};
    return {evaluateAt(*tree, y), PlotValue::finite(y)};
}

MString XEqualsStatement::getAttribute(AttributeTag tag) const {
    switch (tag) {
    case AttributeTag::TypeWord: return "xeq";
    case AttributeTag::RangeStart: return lowerBound.isFinite() ? lowerBoundText : MString();
    case AttributeTag::RangeEnd: return upperBound.isFinite() ? upperBoundText : MString();
    case AttributeTag::RightSide: return expressionText;
    default: return CurveStatement::getAttribute(tag);
    }
}

void XEqualsStatement::draw() {
    // Cleared ahead of the early returns, so a hidden or empty statement also counts as drawn.
    changed = false;
    PlotView* view = plot();
    if (!shown || !view || compiledExpression.isEmpty()) return;
    if (!beginStatementDrawing(*this, relationDash(relation, dashStyle), fineSamplingFactor)) return;
    const auto [y0, y1] = getXRange(true);
    if (const ExprTree tree = parseCompiled(compiledExpression)) {
        CurveTracer curve(*view, [&](double y) { return PlotPoint{evaluateAt(*tree, y), PlotValue::finite(y)}; });
        const auto sample = [&](double y) { return curve.visit(y); };
        curve.moveTo(y0);
        if (samplingMode != kByExpression)
            view->setCoarseStep(samplingMode == kPerPixel);
        else
            view->setCoarseStep(tree->isContinuous());
        // Has to follow setCoarseStep, which selects the step that is read here.
        const double step = view->stepSize();
        const int count = sampleCount(y0, y1, step);
        const bool below = relation == Relation::Less || relation == Relation::LessOrEqual;
        const bool above = relation == Relation::Greater || relation == Relation::GreaterOrEqual;
        for (int i = 0; i < count; ++i) {
            const double y = y0 + i * step;
            const PlotPoint point = sample(y);
            if (relation == Relation::Equal || (!below && !above)) continue;
            if (point.x.status == Status::Undefined) continue;
            // The far end shares the point's y, so the span is horizontal: to the left for less,
            // to the right for greater.
            const PlotPoint far{PlotValue{below ? Status::MinusInfinity : Status::PlusInfinity}, point.y};
            const PlotSpan span(point, far);
            regionSink_ ? regionSink_->intersectSpan(span) : fillSpan(span, *view);
        }
        // The steps from y0 need not land on y1, so the end is sampled separately to bring the
        // curve up to its bound.
        if (count > 0) sample(y1);
    }
    view->endDrawing();
}

} // namespace quillet
