/*
 * Evaluates two compiled expressions in t and draws the resulting curve, or shades a region
 * bounded by it when the relation is an inequality. isComplete turns the typed texts into the
 * compiled texts and numeric bounds that drawParametric reads, so an edited statement needs it
 * before drawing. The stream constructor, write and addStoredSize describe one record and have to
 * change together. When regionSink_ is set, the finished band goes there rather than onto the
 * view.
 */
#include "plot/statements/ParametricStatement.h"

#include "plot/stream/PlotStream.h"

#include <optional>

namespace quillet {
namespace {

/// How finely a new parametric curve is sampled.
constexpr std::int32_t kNewSampling = 10;

using Status = PlotValue::Status;

// From this stream version on, the record ends with the two numeric bounds.
constexpr std::uint32_t kBoundValueVersion = 4;
constexpr int kSamplesPerFactor = 50;

double valueOf(const MString& text) {
    return evaluatePlotValue(text, true).value;
}

bool isBelow(Relation relation) {
    return relation == Relation::Less || relation == Relation::LessOrEqual;
}

bool isAbove(Relation relation) {
    return relation == Relation::Greater || relation == Relation::GreaterOrEqual;
}

PlotPoint pointOf(const ExprNode& f, const ExprNode& g, double t) {
    return {evaluateAt(f, t), evaluateAt(g, t)};
}

} // namespace

ParametricStatement::ParametricStatement(StatementType type) : ClonedStatement(type) {
    fineSamplingFactor = kNewSampling;
    tMin = valueOf(tMinText);
    tMax = valueOf(tMaxText);
}

ParametricStatement::ParametricStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    fText = stream.string();
    gText = stream.string();
    fCompiled = stream.string();
    gCompiled = stream.string();
    tMinText = stream.string();
    tMaxText = stream.string();
    // Records older than version 4 hold the bounds as text alone; for newer ones the stored
    // numbers below overwrite both values.
    tMin = valueOf(tMinText);
    tMax = valueOf(tMaxText);
    centreX = stream.f32();
    centreY = stream.f32();
    symmetricShading = stream.i16() != 0;
    if (plotStreamVersion >= kBoundValueVersion) {
        tMin = stream.f32();
        tMax = stream.f32();
    }
}

void ParametricStatement::write(PlotStreamWriter& stream) const {
    CurveStatement::write(stream);
    for (const MString* text : {&fText, &gText, &fCompiled, &gCompiled, &tMinText, &tMaxText}) stream.string(*text);
    stream.f32(centreX);
    stream.f32(centreY);
    stream.i16(symmetricShading);
    stream.f32(tMin);
    stream.f32(tMax);
}

void ParametricStatement::addStoredSize(std::uint32_t& total) const {
    CurveStatement::addStoredSize(total);
    for (const MString* text : {&fText, &gText, &fCompiled, &gCompiled, &tMinText, &tMaxText})
        total += streamStringSize(*text);
    // Two centre floats, a 16-bit flag and two bound floats: 8 + 2 + 8 = 18 bytes, matching write.
    total += 18;
}

bool ParametricStatement::isComplete() {
    const MString f = compileExpression(fText, u"t");
    const MString g = compileExpression(gText, u"t");
    const bool valid = !f.isEmpty() && !g.isEmpty();
    // Both compiled texts are kept or both cleared, so one bad expression stops drawParametric
    // instead of leaving half of an older curve.
    fCompiled = valid ? f : MString();
    gCompiled = valid ? g : MString();
    tMin = valueOf(tMinText);
    tMax = valueOf(tMaxText);
    return valid;
}

MString ParametricStatement::getText() const {
    if (fText.isEmpty()) return {};
    return "f(t) = " + fText + "; g(t) = " + gText;
}

std::pair<double, double> ParametricStatement::getXRange(bool) const {
    // These are bounds of t, the parameter that pointAt takes, not x coordinates.
    return {tMin, tMax};
}

PlotPoint ParametricStatement::pointAt(double t) const {
    const ExprTree f = parseCompiled(fCompiled);
    const ExprTree g = parseCompiled(gCompiled);
    PlotPoint point;
    if (f) point.x = evaluateAt(*f, t);
    if (g) point.y = evaluateAt(*g, t);
    return point;
}

StatementKind ParametricStatement::getKind() const {
    return relation == Relation::Equal ? StatementKind::EquationCurve : StatementKind::InequalityRegion;
}

MString ParametricStatement::getAttribute(AttributeTag tag) const {
    const MString text = getText();
    const int k = text.find(MString(comparisonSymbol(relation)));
    switch (tag) {
    case AttributeTag::TypeWord: return "param";
    case AttributeTag::RangeStart: return tMinText;
    case AttributeTag::RangeEnd: return tMaxText;
    case AttributeTag::RightSide: return k >= 1 ? text.substring(k + 2) : MString();
    case AttributeTag::LeftSide: return k >= 1 ? text.substring(0, k - 1) : MString();
    case AttributeTag::FirstFunction: return fText;
    case AttributeTag::SecondFunction: return gText;
    default: return CurveStatement::getAttribute(tag);
    }
}

bool ParametricStatement::equals(const ParametricStatement& other) const {
    return CurveStatement::equals(other) && tMin == other.tMin && tMax == other.tMax && fText == other.fText &&
           gText == other.gText;
}

void ParametricStatement::draw() {
    if (shown) drawParametric();
    changed = false;
}

void ParametricStatement::drawParametric() {
    PlotView* view = plot();
    if (!view || fCompiled.isEmpty() || gCompiled.isEmpty()) return;
    if (!beginStatementDrawing(*this, relationDash(relation, dashStyle), fineSamplingFactor)) return;
    const ExprTree f = parseCompiled(fCompiled);
    const ExprTree g = parseCompiled(gCompiled);
    // Drawing has begun by now, so this exit has to end it; the exits above come before a
    // successful begin.
    if (!f || !g) return view->endDrawing();
    // A point with a non-finite coordinate moves the pen without drawing, which leaves a gap in
    // the curve.
    const auto visit = [&](const PlotPoint& point) {
        point.x.isFinite() && point.y.isFinite() ? view->lineTo(point) : view->moveTo(point);
    };
    view->moveTo(pointOf(*f, *g, tMin));
    std::optional<PlotBand> band;
    if (relation != Relation::Equal) {
        // The band takes its step from the view while coarse stepping is on. Its last argument is
        // true for the relations whose strips are intersected below.
        view->setCoarseStep(true);
        band.emplace(view->topLeftInPlot(true).x.value, view->bottomRightInPlot(true).x.value, view->stepSize(),
                     isAbove(relation));
    }
    view->setCoarseStep(false);
    // A factor of 10 over -20 to 20 gives 40 / 500 = 0.08; the floor of 1 prevents a division by
    // zero.
    const double dt = (tMax - tMin) / (std::max(fineSamplingFactor, 1) * static_cast<double>(kSamplesPerFactor));
    std::optional<PlotSpan> previous;
    const auto shade = [&](const PlotPoint& point) {
        if (!band || (!isBelow(relation) && !isAbove(relation))) return;
        if (!point.x.isFinite()) return;
        const PlotValue x = point.x;
        const PlotValue top{Status::PlusInfinity};
        const PlotValue bottom{Status::MinusInfinity};
        std::optional<PlotSpan> span;
        if (!symmetricShading) {
            if (point.y.status == Status::Undefined) return;
            span = isBelow(relation) ? PlotSpan(point, {x, bottom}) : PlotSpan({x, top}, point);
        } else {
            const bool lowerHalf =
                (point.y.isFinite() && point.y.value < centreY) || point.y.status == Status::MinusInfinity;
            // Points on or above the centre line add nothing, because the mirror of a lower point
            // supplies the upper edge. With centreY 1, a point at y = -2 mirrors to 4.
            if (!lowerHalf) return;
            const PlotValue mirror =
                point.y.isFinite() ? PlotValue::finite(2 * centreY - point.y.value) : PlotValue{Status::PlusInfinity};
            // Below shades the inside, between the point and its mirror; above shades the outside,
            // in two parts.
            if (isBelow(relation)) {
                span = PlotSpan({x, mirror}, point);
            } else {
                span = PlotSpan({x, top}, {x, mirror});
                span->addPart(point, {x, bottom});
            }
        }
        // The first span is paired with itself. Skipped samples leave previous alone, so the next
        // strip starts from the last span kept.
        const PlotSpan& from = previous ? *previous : *span;
        isBelow(relation) ? band->uniteStrip(from, *span) : band->intersectStrip(from, *span);
        previous = span;
    };
    const int count = sampleCount(tMin, tMax, dt);
    double t = tMin;
    // t is computed afresh from i, so rounding errors do not pile up over hundreds of steps.
    for (int i = 0; i < count; ++i, t = tMin + i * dt) {
        const PlotPoint point = pointOf(*f, *g, t);
        visit(point);
        shade(point);
    }
    // The curve ends at exactly tMax, which the steps may miss; this point is drawn but not
    // shaded.
    visit(pointOf(*f, *g, count > 0 ? tMax : tMin));
    if (band) {
        if (!regionSink_) {
            band->fill(*view);
        } else {
            regionSink_->intersectBand(*band);
        }
    }
    view->endDrawing();
}

} // namespace quillet
