#pragma once

namespace quillet {

class PlotStatement;

/// The dialogs of the circle, ellipse, hyperbola and parabola, each the edit routine of its statements. Each offers
/// the conic's standard forms as buttons labelled with their equations in the chosen relation, and checks only the
/// numbers that the chosen form needs. Each answers 1 once it stored its values (Apply or OK).
int runCircleDialog(PlotStatement& statement);
int runEllipseDialog(PlotStatement& statement);
int runHyperbolaDialog(PlotStatement& statement);
int runParabolaDialog(PlotStatement& statement);

} // namespace quillet
