#pragma once

namespace quillet {

class PlotStatement;

/// The edit routine of polynomial curves given by data: points the curve passes through, its zeros, its critical
/// points, or the zeros of its second derivative, typed into a grid of up to eight rows, each with the look and the
/// label of its point; beside it the domain and, by mode, a scale, a vertical shift and a slope. Apply and OK check
/// the data and say what is wrong. Answers 1 once it stored its values.
int runPolynomialDialog(PlotStatement& statement);

} // namespace quillet
