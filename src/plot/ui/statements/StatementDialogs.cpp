/*
 * Connects statement types to the functions that run their edit dialogs, and plot kinds to the
 * opener of the statement list window. It has to run before the first statement is edited or list
 * opened through these registrations.
 */
#include "plot/ui/statements/StatementDialogs.h"

#include "plot/FunctionPlot.h"
#include "plot/statements/PlotStatement.h"
#include "plot/ui/statements/CompoundDialog.h"
#include "plot/ui/statements/ConicDialogs.h"
#include "plot/ui/statements/FunctionDialogs.h"
#include "plot/ui/statements/NormalCurveDialog.h"
#include "plot/ui/statements/PointDialogs.h"
#include "plot/ui/statements/PolynomialDialog.h"
#include "plot/ui/statements/StatementListWindow.h"

#include <utility>

namespace quillet {

void registerStatementDialogs() {
    using T = StatementType;
    // One row per type; `Point` and `PolarPoint` share a dialog. The common signature lets a plain
    // function pointer stand for each editor, so a new dialog needs the same one.
    constexpr std::pair<StatementType, int (*)(PlotStatement&)> kEditors[] = {
        {T::YEquals, runFunctionDialog},
        {T::XEquals, runXFunctionDialog},
        {T::Polar, runPolarDialog},
        {T::Parametric, runParametricDialog},
        {T::Circle, runCircleDialog},
        {T::Ellipse, runEllipseDialog},
        {T::Hyperbola, runHyperbolaDialog},
        {T::Parabola, runParabolaDialog},
        {T::Point, runPointDialog},
        {T::PolarPoint, runPointDialog},
        {T::Segment, runSegmentDialog},
        {T::NumberLinePoint, runNumberLinePointDialog},
        {T::NumberLineSegment, runNumberLineSegmentDialog},
        {T::NumberLineRay, runNumberLineRayDialog},
        {T::NumberLine, runNumberLineDialog},
        {T::Compound, runCompoundInequalityDialog},
        {T::NormalCurve, runNormalCurveDialog},
        {T::Polynomial, runPolynomialDialog},
    };
    for (const auto& [type, editor] : kEditors) setStatementEditor(type, editor);
    for (const PlotKind kind : {PlotKind::Cartesian, PlotKind::Polar, PlotKind::NumberLine})
        setStatementListOpener(kind, [kind](PlotStatementList& list) { openStatementListWindow(list, kind); });
}

} // namespace quillet
