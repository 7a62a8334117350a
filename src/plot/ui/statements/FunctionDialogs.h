#pragma once

namespace quillet {

class PlotStatement;

/// The dialogs of the curves given by expressions, each the edit routine of its statements: y = f(x), x = f(y),
/// r = f(θ) and x = f(t), y = g(t). Each answers 1 once it stored its values (Apply or OK).
int runFunctionDialog(PlotStatement& statement);
int runXFunctionDialog(PlotStatement& statement);
int runPolarDialog(PlotStatement& statement);
int runParametricDialog(PlotStatement& statement);

} // namespace quillet
