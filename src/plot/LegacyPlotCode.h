#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class FunctionPlot;

/// The plot codes of the older question bank's markup: after a quote and one character, the axis settings up to the
/// next quote ("t4u2tick": four ticks a label, a unit of 2, a grid of dots), then statements up to the "j" that ends
/// the code: points ("QO", "QP"), segments ("QL") and functions y = f(x) ("V"), written in postfix, with shading
/// set by the "QS" and "LS" before them.
///
/// Always answers a cartesian plot. An error is reported and drops the rest of the code; the plot keeps what came
/// before it.
[[nodiscard]] std::unique_ptr<FunctionPlot> buildInlinePlot(std::string_view code);

/// Converts the postfix function at the start of `code`, up to and including its ")", into an infix formula in the
/// system's function names, and moves `code` past it. False, with the error reported, when it cannot be read.
bool convertPostfixFunction(std::string_view& code, std::string& formula);

} // namespace quillet
