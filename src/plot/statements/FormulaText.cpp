/*
 * Builds operand and number texts for formulas that are compiled later. Typed text is bracketed
 * unless it is a bare number. A computed value is formatted, read back and compared, and written
 * out in full decimals if the short text will not do.
 */
#include "plot/statements/FormulaText.h"

#include "calc/expression/TextCursor.h"
#include "util/Format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace quillet {
namespace {

// Accepts -.5 and 5. but neither a lone point nor 1e5, which therefore ends up in brackets.
bool isPlainNumber(const MString& text) {
    int i = text[0] == u'-' || text[0] == u'+' || text[0] == u'\u2212' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.length(); ++i) {
        if (isAsciiDigit(text[i]))
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

/// Every digit the double has, without an exponent.
MString fullDecimals(double value) {
    std::string text(400, '\0');
    const int length = std::snprintf(text.data(), text.size(), "%.340f", value);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // Past seventeen significant digits the rest is noise of the binary form.
    std::size_t significant = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '1' && text[i] <= '9') significant = significant == 0 ? 1 : significant;
        // The first non-zero digit already brings the counter to 2, so it passes 18 at the
        // eighteenth digit and seventeen remain. Digits before the point are kept, since dropping
        // them would change the magnitude.
        if (significant > 0 && text[i] >= '0' && text[i] <= '9' && ++significant > 18) {
            const std::size_t point = text.find('.');
            if (point != std::string::npos && i > point) {
                text.resize(i);
                while (text.back() == '0') text.pop_back();
                if (text.back() == '.') text.pop_back();
            }
            break;
        }
    }
    return MString(text.c_str());
}

} // namespace

MString bracketed(const MString& text) {
    const MString bare = text.trimmed();
    return isPlainNumber(bare) ? bare : "(" + text + ")";
}

MString formulaNumber(double value, const char* format) {
    // Fixed decimals keep only the first digits of a small number: a divisor of 0.0000015 would become 0.000002.
    constexpr double kLargestRoundOff = 1e-4;
    const MString text = formatText(format, value);
    const bool hasExponent = text.containsChar(u'e') || text.containsChar(u'E');
    const double written = text.toDouble().value_or(0);
    // With six decimals 0.0000015 reads back as 0.000002, off by a third, so it is written in
    // full, while 3.14159 as 3.1416 is close enough. Text that cannot be read back counts as 0.
    const bool roundedOff = std::isfinite(value) && std::abs(written - value) > kLargestRoundOff * std::abs(value);
    return hasExponent || roundedOff ? fullDecimals(value) : text;
}

} // namespace quillet
