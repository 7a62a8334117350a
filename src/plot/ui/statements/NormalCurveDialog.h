#pragma once

namespace quillet {

class PlotStatement;

/// The edit routine of normal curves: the mean and the standard deviation, and whether the area under the curve is
/// shaded between two x values. Answers 1 once it stored its values (Apply or OK).
int runNormalCurveDialog(PlotStatement& statement);

} // namespace quillet
