/*
 * Rescales the units of a plot's axes while each unit keeps the form it was written in. A button
 * press evaluates the factor field, and zoomedUnitText splits the unit into number, symbol and
 * denominator, scales one of the two numbers and joins the parts again. The result goes to the
 * horizontal axis and, on a view with two axes, to the vertical one; then the canvas is
 * invalidated.
 */
#include "plot/ui/PlotZoom.h"

#include "calc/expression/PlotValue.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/ui/PlotDialogPlace.h"
#include "plot/views/TwoAxisPlotView.h"
#include "widgets/DModalDialog.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>

namespace quillet {
namespace {

/// The longest zoom factor that is read.
constexpr std::size_t kFactorLength = 9;

/// A number at the start of `text` from `at`, as the decimal reader takes it; `at` moves past it.
std::optional<double> leadingNumber(const std::u16string& text, std::size_t& at) {
    std::string ascii;
    std::size_t end = at;
    // The comparison with 0x80 comes before the cast, which keeps only the low byte: U+0131 would
    // otherwise pass as 0x31, the digit 1. Exponents are not collected, so "2e" gives 2 and leaves
    // the e to the symbol.
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end] < 0x80 ? text[end] : 0)) ||
                                 text[end] == u'.' || (end == at && (text[end] == u'-' || text[end] == u'+'))))
        ascii.push_back(static_cast<char>(text[end++]));
    if (!ascii.empty() && ascii.front() == '+') ascii.erase(0, 1);
    double number = 0;
    const auto [stop, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), number);
    if (error != std::errc{}) return std::nullopt;
    // Adds back the plus that std::from_chars would not take: for "+3π" it stops after one
    // character and `at` moves by two.
    at += static_cast<std::size_t>(stop - ascii.data()) + (text[at] == u'+' ? 1 : 0);
    return number;
}

// Below 1e15 a double holds whole numbers exactly and they fit in a long long, on which numberText
// and the gcd rely.
bool isWhole(double number) {
    return std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15;
}

/// Whole numbers without decimals; others in the shortest plain decimals that read back as the same value, for an axis
/// reads no exponent.
std::string numberText(double number) {
    if (isWhole(number)) return std::to_string(static_cast<long long>(number));
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    return error == std::errc{} ? std::string(buffer, end) : std::string("1");
}

/// Six decimals, as units have always been written, unless they would round the number off: a unit of 0.0000001
/// would become 0, which an axis reads as 1.
std::string plainUnitText(double number) {
    // Relative to the number: a third written as 0.333333 is off by a millionth and stays, while
    // 0.0012345 would lose about four parts in ten thousand and so keeps all its digits.
    constexpr double kLargestRoundOff = 1e-4;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", number);
    const double written = std::strtod(buffer, nullptr);
    return std::fabs(written - number) > kLargestRoundOff * std::fabs(number) ? numberText(number) : buffer;
}

} // namespace

MString zoomedUnitText(const MString& unit, double factor, bool zoomIn) {
    const std::u16string& text = unit.str();
    std::size_t at = 0;
    double numerator = leadingNumber(text, at).value_or(0);
    // A missing number counts as 1, and so does 0, which no factor could change.
    if (numerator == 0) numerator = 1;
    const std::size_t slash = text.find(u'/', at);
    const std::u16string symbol = text.substr(at, slash == std::u16string::npos ? std::u16string::npos : slash - at);
    double denominator = 1;
    if (slash != std::u16string::npos) {
        std::size_t after = slash + 1;
        denominator = leadingNumber(text, after).value_or(0);
        if (denominator == 0) denominator = 1;
    }
    // "1/2" has no symbol either, but its denominator keeps it a fraction: in by 2 gives "1/4",
    // not "0.250000".
    if (denominator == 1 && symbol.empty())
        return MString::fromUtf8(plainUnitText(zoomIn ? numerator / factor : numerator * factor));
    (zoomIn ? denominator : numerator) *= factor;
    // "3π/4" out by 2 is 6 over 4, reduced by 2 to "3π/2". Other numbers have no common divisor to
    // take out, so "π" in by 1.5 is "π/1.5".
    if (isWhole(numerator) && isWhole(denominator)) {
        const auto divisor = std::gcd(static_cast<long long>(numerator), static_cast<long long>(denominator));
        if (divisor > 1) {
            numerator /= static_cast<double>(divisor);
            denominator /= static_cast<double>(divisor);
        }
    }
    std::string lead;
    if (numerator == -1 && !symbol.empty())
        lead = "-";
    else if (numerator != 1 || symbol.empty())
        lead = numberText(numerator);
    MString result = MString::fromUtf8(lead) + MString(symbol);
    if (denominator != 1) result += MString::fromUtf8("/" + numberText(denominator));
    return result;
}

bool runZoomDialog(PlotView& view) {
    auto* oneAxis = dynamic_cast<OneAxisPlotView*>(&view);
    if (!oneAxis) return false;
    auto* twoAxes = dynamic_cast<TwoAxisPlotView*>(&view);

    DModalDialog dialog{"PlotZoom"};
    kit::TextField& factorField = dialog.field("CSTEdZoomFactor");
    factorField.setText(oneAxis->zoomFactor);
    const auto factor = [&] { return evaluatePlotValue(MString(factorField.text().substr(0, kFactorLength))); };
    const auto check = [&] { dialog.button("CPButDone").setEnabled(factor().isFinite()); };
    factorField.onChange(check);
    check();

    const auto zoom = [&](bool zoomIn) {
        const PlotValue by = factor();
        // Zero and negative factors are finite and leave Done enabled, so they are refused here,
        // before the view is touched.
        if (!by.isFinite() || by.value <= 0) return kit::beep();
        oneAxis->zoomFactor = MString(factorField.text());
        const auto zoomAxis = [&](PlotAxis& axis) {
            axis.setUnitText(zoomedUnitText(axis.unitText, by.value, zoomIn));
        };
        zoomAxis(oneAxis->horizontalAxis);
        if (twoAxes) zoomAxis(twoAxes->verticalAxis);
        view.invalidateCanvas();
    };
    dialog.button("CPButZoomIn").onClick([&] { zoom(true); });
    dialog.button("CPButZoomOut").onClick([&] { zoom(false); });
    const PlotDialogPlace place{dialog, view, FunctionPlot::ZoomDialog};
    return dialog.run();
}

} // namespace quillet
