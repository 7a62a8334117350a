/*
 * Converts between text and extended real numbers, in which infinity and undefined are states
 * beside the finite doubles. Evaluation turns typed text into postfix when asked, parses it to a
 * tree and takes a double from that, then lets the shared math status decide whether the double
 * counts. The plain reader and the formatter use the same spellings of the infinities.
 */
#include "calc/expression/PlotValue.h"

#include "calc/expression/ExprParser.h"
#include "calc/expression/ExpressionCompiler.h"
#include "util/Format.h"
#include "util/Utf16.h"

#include <cmath>

namespace quillet {
namespace {

using Status = PlotValue::Status;

constexpr char16_t kInfinity = u'∞';

} // namespace

PlotValue evaluatePlotValue(const MString& text, bool convert) {
    if (text[0] == kInfinity) return {Status::PlusInfinity};
    if (isMinus(text[0]) && text[1] == kInfinity) return {Status::MinusInfinity};

    const std::optional<MString> postfix = convert ? expressionToEquation(text) : text;
    const ExprTree tree = postfix ? parseExpression(*postfix) : nullptr;
    if (!tree) return {};

    // The status outlives a call, so one left by an earlier evaluation would decide the switch
    // below.
    clearExprMathStatus();
    double value = 0;
    try {
        value = exprCheckResult(tree->evaluate().toDouble());
    } catch (const Number::Undecided&) {
        return {};
    }
    switch (exprMathStatus()) {
    case 0: return PlotValue::finite(value);
    case ExprPlusInfinity: return {Status::PlusInfinity};
    case ExprMinusInfinity: return {Status::MinusInfinity};
    default: return {};
    }
}

PlotValue parsePlotValue(const MString& text) {
    if (text == u"∞") return {Status::PlusInfinity};
    if (text == u"-∞") return {Status::MinusInfinity};
    const auto number = utf16ToDouble(text);
    return number.length > 0 && std::isfinite(number.value) ? PlotValue::finite(number.value) : PlotValue{};
}

MString formatPlotValue(const PlotValue& value) {
    switch (value.status) {
    case Status::MinusInfinity: return u"-∞";
    case Status::Finite: return formatText("%.5g", value.value);
    case Status::PlusInfinity: return u"∞";
    default: return "undefined";
    }
}

} // namespace quillet
