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

Bytes storedForm(const PlotStatement& statement) {
    PlotStreamWriter writer;
    statement.write(writer);
    return writer.take();
}

/// Copies the fields that `Part` declares itself when both statements are one.
template <class Part, class Copy>
void copyPart(PlotStatement& target, const PlotStatement& source, Copy copy) {
    auto* to = dynamic_cast<Part*>(&target);
    const auto* from = dynamic_cast<const Part*>(&source);
    if (to && from) copy(*to, *from);
}

void copyPoint(PointStatement& to, const PointStatement& from) {
    to.xText = from.xText;
    to.yText = from.yText;
    to.xDisplay = from.xDisplay;
    to.yDisplay = from.yDisplay;
    to.labelText = from.labelText;
    to.labelKind = from.labelKind;
    to.labelAngle = from.labelAngle;
    to.markerStyle = from.markerStyle;
    to.polar = from.polar;
    to.setArrowAngle(from.arrowAngle());
}

std::unique_ptr<PointStatement> copyOf(const PointStatement& point) {
    return std::unique_ptr<PointStatement>(static_cast<PointStatement*>(point.clone().release()));
}

} // namespace

bool storeAlike(const PlotStatement& one, const PlotStatement& other) {
    return one.type() == other.type() && storedForm(one) == storedForm(other);
}

void copyStatementFields(PlotStatement& target, const PlotStatement& source) {
    target.shown = source.shown;
    target.dashStyle = source.dashStyle;
    target.setColor(source.colourCode());
    target.setFillPattern(source.fillPatternCode());

    copyPart<CurveStatement>(target, source, [](CurveStatement& to, const CurveStatement& from) {
        to.samplingMode = from.samplingMode;
        to.fineSamplingFactor = from.fineSamplingFactor;
        to.relation = from.relation;
    });
    copyPart<YEqualsStatement>(target, source, [](YEqualsStatement& to, const YEqualsStatement& from) {
        to.domainMin = from.domainMin;
        to.domainMax = from.domainMax;
        to.domainMinText = from.domainMinText;
        to.domainMaxText = from.domainMaxText;
        to.expressionText = from.expressionText;
        to.compiledExpression = from.compiledExpression;
    });
    copyPart<NormalCurveStatement>(target, source, [](NormalCurveStatement& to, const NormalCurveStatement& from) {
        to.mean = from.mean;
        to.meanText = from.meanText;
        to.deviation = from.deviation;
        to.deviationText = from.deviationText;
        to.shading = from.shading;
        to.shadingMin = from.shadingMin;
        to.shadingMinText = from.shadingMinText;
        to.shadingMax = from.shadingMax;
        to.shadingMaxText = from.shadingMaxText;
    });
    copyPart<PolynomialStatement>(target, source, [](PolynomialStatement& to, const PolynomialStatement& from) {
        to.construction = from.construction;
        to.leadingFactor = from.leadingFactor;
        to.leadingFactorText = from.leadingFactorText;
        to.constant = from.constant;
        to.constantText = from.constantText;
        to.linearCoefficient = from.linearCoefficient;
        to.linearText = from.linearText;
        to.deletePoints();
        for (int i = 0; i < from.pointCount() && to.addPoint(); ++i) {
            PointStatement& point = *to.pointAtIndex(i);
            copyPoint(point, *from.pointAtIndex(i));
            point.setColor(from.pointAtIndex(i)->colourCode());
        }
    });
    copyPart<XEqualsStatement>(target, source, [](XEqualsStatement& to, const XEqualsStatement& from) {
        to.expressionText = from.expressionText;
        to.compiledExpression = from.compiledExpression;
        to.upperBound = from.upperBound;
        to.lowerBound = from.lowerBound;
        to.upperBoundText = from.upperBoundText;
        to.lowerBoundText = from.lowerBoundText;
    });
    copyPart<ParametricStatement>(target, source, [](ParametricStatement& to, const ParametricStatement& from) {
        to.fText = from.fText;
        to.gText = from.gText;
        to.fCompiled = from.fCompiled;
        to.gCompiled = from.gCompiled;
        to.centreX = from.centreX;
        to.centreY = from.centreY;
        to.symmetricShading = from.symmetricShading;
        to.tMin = from.tMin;
        to.tMax = from.tMax;
        to.tMinText = from.tMinText;
        to.tMaxText = from.tMaxText;
    });
    copyPart<ParabolaStatement>(target, source, [](ParabolaStatement& to, const ParabolaStatement& from) {
        to.pText = from.pText;
        to.p = from.p;
        to.linearOffsetText = from.linearOffsetText;
        to.squaredOffsetText = from.squaredOffsetText;
        to.form = from.form;
    });
    copyPart<EllipseStatement>(target, source, [](EllipseStatement& to, const EllipseStatement& from) {
        to.aText = from.aText;
        to.bText = from.bText;
        to.hText = from.hText;
        to.kText = from.kText;
        to.form = from.form;
    });
    copyPart<HyperbolaStatement>(target, source, [](HyperbolaStatement& to, const HyperbolaStatement& from) {
        to.aText = from.aText;
        to.bText = from.bText;
        to.a = from.a;
        to.b = from.b;
        to.hText = from.hText;
        to.kText = from.kText;
        to.form = from.form;
    });
    copyPart<PolarStatement>(target, source, [](PolarStatement& to, const PolarStatement& from) {
        to.rText = from.rText;
        to.rCompiled = from.rCompiled;
        to.thetaMin = from.thetaMin;
        to.thetaMax = from.thetaMax;
        to.thetaMinText = from.thetaMinText;
        to.thetaMaxText = from.thetaMaxText;
    });
    copyPart<PointStatement>(target, source, copyPoint);
    copyPart<SegmentStatement>(target, source, [](SegmentStatement& to, const SegmentStatement& from) {
        to.setStart(copyOf(from.start()));
        to.setEnd(copyOf(from.end()));
    });
}

} // namespace quillet
