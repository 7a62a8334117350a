/*
 * Turns a typed right-hand side in x into a drawn curve or a shaded region, and stores and
 * compares such statements. The text becomes numbers in two steps: isComplete compiles it into
 * code kept with the statement, and drawing parses that code into a tree and evaluates it sample
 * by sample. getXRange supplies the stretch to sample, and the relation decides whether a sample
 * also yields a column of shading. Columns are painted on the view or narrow a band supplied from
 * outside. Evaluation works through variable and error state shared with other expressions.
 */
#include "plot/statements/CurveStatement.h"

#include "calc/expression/ExprParser.h"
#include "calc/expression/ExpressionCompiler.h"
#include "plot/statements/CurveTracer.h"
#include "plot/stream/PlotStream.h"

#include <array>
#include <cerrno>
#include <cmath>

namespace quillet {
namespace {

using Status = PlotValue::Status;

constexpr std::uint32_t kDomainValueVersion = 2;
// Indexed by the numeric value of Relation, so the order of the words must follow the enum.
constexpr std::array kRelationWords{"neq", "eq", "lt", "leq", "gt", "geq"};
/// No curve is sampled more often than this, whatever its step.
constexpr double kMostSamples = 1 << 20;

bool shadesBelow(Relation relation) {
    return relation == Relation::Less || relation == Relation::LessOrEqual;
}

bool shadesAbove(Relation relation) {
    return relation == Relation::Greater || relation == Relation::GreaterOrEqual;
}

/// The column of shading at a sample: down from the curve for less, up from it for greater; none for an undefined
/// sample or a relation that shades nothing.
std::optional<PlotSpan> regionSpanOf(Relation relation, const PlotPoint& point) {
    if (point.y.status == Status::Undefined) return std::nullopt;
    // The upper end comes first in both spans. An infinite sample still gives a span: for less, a
    // curve at plus infinity shades the whole column.
    if (shadesBelow(relation)) return PlotSpan(point, {point.x, PlotValue{Status::MinusInfinity}});
    if (shadesAbove(relation)) return PlotSpan({point.x, PlotValue{Status::PlusInfinity}}, point);
    return std::nullopt;
}

} // namespace

CurveStatement::CurveStatement(PlotStreamReader& stream, StatementType type) : PlotStatement(stream, type) {
    samplingMode = stream.i16();
    // A stored 0, or a value that turns negative as a signed number, becomes 1.
    fineSamplingFactor = std::max(static_cast<std::int32_t>(stream.u32()), 1);
    relation = static_cast<Relation>(stream.i16());
}

void CurveStatement::write(PlotStreamWriter& stream) const {
    PlotStatement::write(stream);
    stream.i16(samplingMode);
    stream.u32(static_cast<std::uint32_t>(fineSamplingFactor));
    stream.i16(static_cast<std::int32_t>(relation));
}

void CurveStatement::addStoredSize(std::uint32_t& total) const {
    PlotStatement::addStoredSize(total);
    total += 8;
}

MString CurveStatement::getAttribute(AttributeTag tag) const {
    if (tag == AttributeTag::DashStyle) {
        if (relation == Relation::LessOrEqual || relation == Relation::GreaterOrEqual) return "continuous";
        if (relation == Relation::Less || relation == Relation::Greater) return "fine dashed";
    }
    if (tag == AttributeTag::Relation) {
        const auto code = static_cast<std::size_t>(relation);
        return code < kRelationWords.size() ? MString(kRelationWords[code]) : MString();
    }
    return PlotStatement::getAttribute(tag);
}

bool CurveStatement::equals(const CurveStatement& other) const {
    // The fine factor is ignored under per-pixel sampling, and the fill pattern when the relation
    // is Equal. Testing one side is enough there, since mode and relation have already been found
    // the same.
    return getColorObject() == other.getColorObject() && dashStyle == other.dashStyle && relation == other.relation &&
           samplingMode == other.samplingMode &&
           (other.samplingMode == kPerPixel || fineSamplingFactor == other.fineSamplingFactor) &&
           (relation == Relation::Equal || fillPatternCode() == other.fillPatternCode());
}

MString compileExpression(const MString& text, std::u16string_view variables) {
    return expressionToEquation(text, variables).value_or(MString());
}

ExprTree parseCompiled(const MString& code) {
    return code.isEmpty() ? nullptr : parseExpression(code);
}

// The variable and the error status are shared state, hence the order: set the variable, clear old
// errors, evaluate, then read the status.
PlotValue evaluateAt(const ExprNode& tree, double v) {
    setExprVariableValue(v);
    clearExprMathStatus();
    errno = 0;
    const double value = exprCheckResult(tree.approximate());
    // Other expressions ask their variables of the question again.
    setExprVariableValue(0);
    switch (exprMathStatus()) {
    // A NaN or an infinity can arrive without a status, and must not pass as a finite value.
    case 0: return std::isfinite(value) ? PlotValue::finite(value) : PlotValue{};
    case ExprPlusInfinity: return {Status::PlusInfinity};
    case ExprMinusInfinity: return {Status::MinusInfinity};
    default: return {};
    }
}

// From 0 to 1 in steps of 0.3 gives 4, for samples at 0, 0.3, 0.6 and 0.9. The negated tests also
// turn NaN arguments into 0, and the limit is applied before the cast because a double too large
// for int has no defined conversion.
int sampleCount(double from, double to, double step) {
    if (!(step > 0) || !(to > from)) return 0;
    const double count = std::ceil((to - from) / step);
    return count < kMostSamples ? static_cast<int>(count) : static_cast<int>(kMostSamples);
}

YEqualsStatement::YEqualsStatement(StatementType type) : ClonedStatement(type) {}

YEqualsStatement::YEqualsStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    expressionText = stream.string();
    compiledExpression = stream.string();
    domainMinText = stream.string();
    domainMaxText = stream.string();
    if (plotStreamVersion >= kDomainValueVersion) {
        domainMin = stream.plotValue();
        domainMax = stream.plotValue();
    } else {
        domainMin = evaluatePlotValue(domainMinText, true);
        domainMax = evaluatePlotValue(domainMaxText, true);
    }
}

void YEqualsStatement::write(PlotStreamWriter& stream) const {
    CurveStatement::write(stream);
    stream.string(expressionText);
    stream.string(compiledExpression);
    stream.string(domainMinText);
    stream.string(domainMaxText);
    stream.plotValue(domainMin);
    stream.plotValue(domainMax);
}

void YEqualsStatement::addStoredSize(std::uint32_t& total) const {
    CurveStatement::addStoredSize(total);
    total += streamStringSize(expressionText) + streamStringSize(compiledExpression) + streamStringSize(domainMinText) +
             streamStringSize(domainMaxText) + 2 * kPlotValueSize;
}

// Must run after the expression or domain texts change, because drawing reads the compiled code
// and the evaluated bounds, not the texts. A bound that cannot be evaluated does not make the
// statement incomplete.
bool YEqualsStatement::isComplete() {
    compiledExpression = compileExpression(expressionText, u"x");
    domainMin = evaluatePlotValue(domainMinText, true);
    domainMax = evaluatePlotValue(domainMaxText, true);
    return !compiledExpression.isEmpty();
}

MString YEqualsStatement::getText() const {
    if (expressionText.isEmpty()) return {};
    return MString::concat(u"y ", MString(comparisonSymbol(relation)), u" ", expressionText);
}

// With a view from -10 to 10, a domain of 2 to infinity gives {2, 10}. A domain of 20 to 30 gives
// {20, 10}: an end below the start means there is nothing to draw, and callers must test for it.
std::pair<double, double> YEqualsStatement::getXRange(bool ofCanvas) const {
    const PlotView* view = plot();
    if (!view) return {0, 0};
    double start = view->topLeftInPlot(ofCanvas).x.value;
    double end = view->bottomRightInPlot(ofCanvas).x.value;
    if (domainMin.isFinite() && domainMin.value > start) start = domainMin.value;
    if (domainMin.status == Status::PlusInfinity) start = 0;
    if (domainMax.isFinite() && domainMax.value < end) end = domainMax.value;
    if (domainMax.status == Status::MinusInfinity) end = 0;
    return {start, end};
}

PlotPoint YEqualsStatement::pointAt(double x) const {
    const ExprTree tree = parseCompiled(compiledExpression);
    if (!tree) return {};
    return {PlotValue::finite(x), evaluateAt(*tree, x)};
}

StatementKind YEqualsStatement::getKind() const {
    return relation == Relation::Equal ? StatementKind::EquationCurve : StatementKind::InequalityRegion;
}

MString YEqualsStatement::getAttribute(AttributeTag tag) const {
    switch (tag) {
    case AttributeTag::TypeWord: return "yeq";
    case AttributeTag::RangeStart: return domainMin.isFinite() ? domainMinText : MString();
    case AttributeTag::RangeEnd: return domainMax.isFinite() ? domainMaxText : MString();
    case AttributeTag::RightSide: return expressionText;
    default: return CurveStatement::getAttribute(tag);
    }
}

bool YEqualsStatement::equals(const YEqualsStatement& other) const {
    const auto same = [](const PlotValue& a, const PlotValue& b) { return a.status == b.status && a.value == b.value; };
    return CurveStatement::equals(other) && same(domainMin, other.domainMin) && same(domainMax, other.domainMax) &&
           expressionText == other.expressionText;
}

void YEqualsStatement::draw() {
    if (shown) drawCurve();
    // Cleared last, because drawCurve still reads it to choose the range.
    changed = false;
}

void YEqualsStatement::drawCurve() {
    PlotView* view = plot();
    const ExprTree tree = view ? parseCompiled(compiledExpression) : nullptr;
    if (!tree) return;
    if (!beginStatementDrawing(*this, relationDash(relation, dashStyle), fineSamplingFactor)) return;
    const auto [start, end] = getXRange(!changed);
    // Per-pixel sampling takes the coarse step, fine sampling does not, and sampling by expression
    // takes it when the tree is continuous. This comes before stepSize, so that dx is the step of
    // the chosen mode.
    if (samplingMode != kByExpression)
        view->setCoarseStep(samplingMode == kPerPixel);
    else
        view->setCoarseStep(tree->isContinuous());
    const double dx = view->stepSize();
    CurveTracer curve(*view, [&](double x) { return PlotPoint{PlotValue::finite(x), evaluateAt(*tree, x)}; });
    const auto sample = [&](double x) { return curve.visit(x); };
    curve.moveTo(start);
    // NotEqual is drawn as a plain line, since it shades nothing. An empty range comes here too
    // and gives a count of 0.
    if (relation == Relation::Equal || relation == Relation::NotEqual || !(end > start)) {
        const int count = sampleCount(start, end, dx);
        for (int i = 0; i < count; ++i) sample(start + i * dx);
        // The steps stop short of the domain's end; the curve does not.
        if (count > 0) sample(end);
    } else {
        // The columns sit half a step before the grid: from 0 to 10 with a step of 1, the 11
        // samples run from -0.5 to 9.5. shadeInto uses the same spacing and offset.
        const int count = static_cast<int>(std::min((end - start) / dx, kMostSamples));
        for (int i = 0; i <= count; ++i) {
            const double x = start + i * dx - dx / 2;
            const PlotPoint point = sample(x);
            if (const std::optional<PlotSpan> span = regionSpanOf(relation, point)) {
                regionSink_ ? regionSink_->intersectSpan(*span) : fillSpan(*span, *view);
            } else if (point.y.status == Status::Undefined && regionSink_) {
                // Where the function is not defined the inequality holds nowhere.
                regionSink_->emptyColumnAt(x);
            }
        }
    }
    view->endDrawing();
}

// Works with whatever step the view has, so the caller must set it first. When the relation shades
// nothing, defined samples leave the band as it is, but undefined ones still empty their columns.
void YEqualsStatement::shadeInto(PlotBand& band) const {
    const PlotView* view = plot();
    const ExprTree tree = view ? parseCompiled(compiledExpression) : nullptr;
    if (!tree) return;
    const auto [start, end] = getXRange(false);
    const double dx = view->stepSize();
    // A count of -1 skips the loop for an empty range or a zero step and leaves the band
    // untouched; 0 would still take one sample.
    const int count = dx > 0 && end > start ? static_cast<int>(std::min((end - start) / dx, kMostSamples)) : -1;
    for (int i = 0; i <= count; ++i) {
        const double x = start + i * dx - dx / 2;
        const PlotPoint point{PlotValue::finite(x), evaluateAt(*tree, x)};
        if (const std::optional<PlotSpan> span = regionSpanOf(relation, point))
            band.intersectSpan(*span);
        else if (point.y.status == Status::Undefined)
            band.emptyColumnAt(x);
    }
}

} // namespace quillet
