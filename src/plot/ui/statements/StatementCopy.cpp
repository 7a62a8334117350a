/*
 * Compares two plot statements by the bytes they write to a stream, and copies the values of one
 * into another that already exists. A copy sets the style values held in common first, then runs
 * every row of a table of copiers on the pair; a row casts both statements to its part and does
 * nothing when either cast fails. No switch on the type is needed, but a field that no row names
 * keeps its old value in the target, so a field added to a statement needs its place in the table
 * too.
 */
#include "plot/ui/statements/StatementCopy.h"

#include "plot/statements/ConicStatements.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/statements/XEqualsStatement.h"
#include "plot/stream/PlotStream.h"

#include <memory>

namespace quillet {

namespace {

// Runs the statement's own `write` into a local writer and takes the bytes out. A value that
// `write` leaves out therefore plays no part in a comparison.
Bytes storedForm(const PlotStatement& statement) {
    PlotStreamWriter writer;
    statement.write(writer);
    return writer.take();
}

/// Copies the members named by `kFields` from one statement to another of the same part.
template <auto... kFields, class Part>
void assignFields(Part& to, const Part& from) {
    ((to.*kFields = from.*kFields), ...);
}

/// Hands both statements to `copy` as `Part`s when both are one.
template <class Part, class Copy>
void copyPart(PlotStatement& target, const PlotStatement& source, Copy copy) {
    // A cast of pointers answers null on a mismatch instead of throwing, which lets the table
    // offer any pair to any row.
    auto* to = dynamic_cast<Part*>(&target);
    const auto* from = dynamic_cast<const Part*>(&source);
    if (to && from) copy(*to, *from);
}

/// Copies the fields that `Part` declares itself, named by `kFields`, when both statements are one.
template <class Part, auto... kFields>
void copyFields(PlotStatement& target, const PlotStatement& source) {
    copyPart<Part>(target, source, [](Part& to, const Part& from) { assignFields<kFields...>(to, from); });
}

// Serves statements that are points themselves as well as the points inside a polynomial. The
// colour is left out, so each caller has to see to it.
void copyPoint(PointStatement& to, const PointStatement& from) {
    assignFields<&PointStatement::xText, &PointStatement::yText, &PointStatement::xDisplay, &PointStatement::yDisplay,
                 &PointStatement::labelText, &PointStatement::labelKind, &PointStatement::labelAngle,
                 &PointStatement::markerStyle, &PointStatement::polar>(to, from);
    to.setArrowAngle(from.arrowAngle());
}

std::unique_ptr<PointStatement> copyOf(const PointStatement& point) {
    // `clone` answers a pointer to the base class, so ownership is released and taken up again at
    // once under the narrower type. The cast is unchecked and relies on a point's clone being a
    // point.
    return std::unique_ptr<PointStatement>(static_cast<PointStatement*>(point.clone().release()));
}

/// A polynomial's own points are replaced by copies of the source's.
void copyPolynomial(PolynomialStatement& to, const PolynomialStatement& from) {
    using Poly = PolynomialStatement;
    assignFields<&Poly::construction, &Poly::leadingFactor, &Poly::leadingFactorText, &Poly::constant,
                 &Poly::constantText, &Poly::linearCoefficient, &Poly::linearText>(to, from);
    // The old points must go first, because the loop takes index `i` for the point it has just
    // added: with three source points, rounds 0, 1 and 2 each add one and fill it. `to` and `from`
    // must be different objects, or the points would be gone before they are read.
    to.deletePoints();
    // The count is tested before `addPoint`, so no surplus point is added; when `addPoint`
    // refuses, the copy ends with the points made so far.
    for (int i = 0; i < from.pointCount() && to.addPoint(); ++i) {
        PointStatement& point = *to.pointAtIndex(i);
        copyPoint(point, *from.pointAtIndex(i));
        // `copyStatementFields` sets the colour of the polynomial only, so the colour of each
        // point is carried over here.
        point.setColor(from.pointAtIndex(i)->colourCode());
    }
}

// Each end is cloned and handed over as an owning pointer, so the two segments share no point.
void copySegment(SegmentStatement& to, const SegmentStatement& from) {
    to.setStart(copyOf(from.start()));
    to.setEnd(copyOf(from.end()));
}

/// Copies by `kCopy` when both statements are `Part`s.
template <class Part, void (*kCopy)(Part&, const Part&)>
void copyWith(PlotStatement& target, const PlotStatement& source) {
    copyPart<Part>(target, source, kCopy);
}

using Curve = CurveStatement;
using YEquals = YEqualsStatement;
using Normal = NormalCurveStatement;
using XEquals = XEqualsStatement;
using Parametric = ParametricStatement;
using Parabola = ParabolaStatement;
using Ellipse = EllipseStatement;
using Hyperbola = HyperbolaStatement;
using Polar = PolarStatement;

/// What each part of a statement adds to the copy; a statement takes every row whose part it is.
constexpr void (*kPartCopies[])(PlotStatement&, const PlotStatement&) = {
    copyFields<Curve, &Curve::samplingMode, &Curve::fineSamplingFactor, &Curve::relation>,
    copyFields<YEquals, &YEquals::domainMin, &YEquals::domainMax, &YEquals::domainMinText, &YEquals::domainMaxText,
               &YEquals::expressionText, &YEquals::compiledExpression>,
    copyFields<Normal, &Normal::mean, &Normal::meanText, &Normal::deviation, &Normal::deviationText, &Normal::shading,
               &Normal::shadingMin, &Normal::shadingMinText, &Normal::shadingMax, &Normal::shadingMaxText>,
    copyWith<PolynomialStatement, copyPolynomial>,
    copyFields<XEquals, &XEquals::expressionText, &XEquals::compiledExpression, &XEquals::upperBound,
               &XEquals::lowerBound, &XEquals::upperBoundText, &XEquals::lowerBoundText>,
    copyFields<Parametric, &Parametric::fText, &Parametric::gText, &Parametric::fCompiled, &Parametric::gCompiled,
               &Parametric::centreX, &Parametric::centreY, &Parametric::symmetricShading, &Parametric::tMin,
               &Parametric::tMax, &Parametric::tMinText, &Parametric::tMaxText>,
    copyFields<Parabola, &Parabola::pText, &Parabola::p, &Parabola::linearOffsetText, &Parabola::squaredOffsetText,
               &Parabola::form>,
    copyFields<Ellipse, &Ellipse::aText, &Ellipse::bText, &Ellipse::hText, &Ellipse::kText, &Ellipse::form>,
    copyFields<Hyperbola, &Hyperbola::aText, &Hyperbola::bText, &Hyperbola::a, &Hyperbola::b, &Hyperbola::hText,
               &Hyperbola::kText, &Hyperbola::form>,
    copyFields<Polar, &Polar::rText, &Polar::rCompiled, &Polar::thetaMin, &Polar::thetaMax, &Polar::thetaMinText,
               &Polar::thetaMaxText>,
    copyWith<PointStatement, copyPoint>,
    copyWith<SegmentStatement, copySegment>,
};

} // namespace

bool storeAlike(const PlotStatement& one, const PlotStatement& other) {
    // The types are compared first, which spares writing both statements when they differ and
    // keeps equal bytes of different types from counting as alike.
    return one.type() == other.type() && storedForm(one) == storedForm(other);
}

void copyStatementFields(PlotStatement& target, const PlotStatement& source) {
    // The shown flag is copied like the rest, so a caller that wants the target shown regardless
    // must set it after this call.
    target.shown = source.shown;
    target.dashStyle = source.dashStyle;
    target.setColor(source.colourCode());
    target.setFillPattern(source.fillPatternCode());
    // A statement may match several rows, one for its own class and one for each base class
    // listed, and is complete only after all of them ran.
    for (const auto copy : kPartCopies) copy(target, source);
}

} // namespace quillet
