#include "calc/formula/Evaluator.h"

#include "calc/expression/DecimalTolerance.h"
#include "calc/expression/ExprMath.h"
#include "calc/expression/Postfix.h"
#include "util/Format.h"
#include "util/Utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace quillet {
namespace {

/// Ends an evaluation.
struct CalcFault {
    CalcError code;
};

[[noreturn]] void raiseCalcError(const MString& message, CalcError code) {
    reportCalcMessage(message);
    throw CalcFault{code};
}

double orDrawAgain(std::optional<double> result) {
    if (!result) throw CalcFault{CalcDrawAgain};
    return *result;
}

/// Bounded, so it stands in the evaluator itself.
class CalcStack {
public:
    void push(double value) {
        if (count_ == kOperandStackSize) raiseCalcError("Stack overflow.", CalcBadText);
        values_[count_++] = value;
    }

    double pop() {
        if (count_ == 0) raiseCalcError("Stack underflow.", CalcBadText);
        return values_[--count_];
    }

    std::size_t count() const { return count_; }

private:
    std::array<double, kOperandStackSize> values_{};
    std::size_t count_ = 0;
};

double calcNumberValue(std::u16string_view digits) {
    return MString{digits}.toDouble().value_or(-1);
}

double calcFactorial(double x) {
    if (x <= -1) raiseCalcError("Negative number in factorial.", CalcDrawAgain);
    return orDrawAgain(exprFactorial(x));
}

class Evaluator {
public:
    Evaluator(TextCursor& text, CalcEngine& engine) : text_(text), engine_(engine) {}

    CalcResult run() {
        try {
            while (const auto token = nextCalcToken()) execute(*token);
            if (stack_.count() == 0) throw CalcFault{CalcBadText};
            if (stack_.count() > 1) reportCalcMessage("Stack error.");
            if (!engine_.errorFlags) result_.value = stack_.pop();
        } catch (const CalcFault& fault) {
            engine_.errorFlags |= fault.code;
            while (nextCalcToken()) continue;
        }
        return result_;
    }

private:
    /// Nothing at the unit that ends the expression, which stays unread.
    std::optional<PostfixToken> nextCalcToken() {
        text_.skipSpaces();
        TextCursor ahead = text_;
        const PostfixToken token = nextExprToken(ahead);
        if (!endsExpression(token.code)) {
            text_ = ahead;
            return token;
        }
        text_.accept(u"\\");
        return std::nullopt;
    }

    void execute(const PostfixToken& token) {
        switch (token.code) {
        case ExprSeparator:
        case ExprPlusMinus:
        case u'o':
        case u'O': return;
        case ExprNumber: return stack_.push(calcNumberValue(token.digits));
        case ExprVariableMark: return pushVariable(utf16ToLong(token.digits).value);
        case ExprPi:
        case ExprCapitalPi: return stack_.push(std::numbers::pi);
        case ExprEuler: return stack_.push(std::numbers::e);
        case ExprStatistic: return pushStatistic();
        case ExprFactorial: return stack_.push(calcFactorial(stack_.pop()));
        case ExprFactor: return stack_.push(orDrawAgain(largestSquareFactor(stack_.pop())));
        }
        if (const MathFunction function = findMathFunction(token.code)) return applyFunction(token.code, function);
        applyOperator(token.code);
    }

    void applyFunction(char16_t code, MathFunction function) {
        const double x = stack_.pop();
        if (code == ExprSqrt && x < 0) raiseCalcError("Attempt to take squareroot of a negative.", CalcDrawAgain);
        stack_.push(function(x));
    }

    void applyOperator(char16_t code) {
        if (std::u16string_view{u"+-*/^LmgdZx"}.find(code) == std::u16string_view::npos)
            raiseCalcError("Unknown operator.", CalcBadText);
        const double right = stack_.pop();
        const double left = stack_.pop();
        switch (code) {
        case ExprAdd: return stack_.push(cancelResidue(left + right, left, right));
        case ExprSubtract: return stack_.push(cancelResidue(left - right, left, right));
        case ExprMultiply: return stack_.push(left * right);
        case ExprDivide:
            if (right == 0) raiseCalcError("Attempt to divide by 0.", CalcDrawAgain);
            return stack_.push(left / right);
        case ExprPower: return stack_.push(std::pow(left, right));
        case ExprLogBase: return stack_.push(std::log(right) / std::log(left));
        case ExprMod: return stack_.push(remainderOf(left, right));
        case ExprGcf: return stack_.push(calcGcf(left, right));
        case ExprRound: return stack_.push(orDrawAgain(roundToPlaces(left, std::ceil(right))));
        case ExprSigDig: return stack_.push(toSignificantDigits(left, truncateToShort(right)));
        case ExprExchange: stack_.push(right); return stack_.push(left);
        }
    }

    void pushVariable(int number) {
        if (text_.isAtAnyOf(u"oO")) {
            std::fputs("Attempt to use length of string operator.\n", stderr);
            return;
        }
        const bool inRange = number >= 1 && number <= kLastVariable;
        const CalcValue* variable = inRange ? calcFindValue(engine_, number) : nullptr;
        if (!variable) {
            reportCalcMessage(formatText(inRange ? "Calculation uses undefined variable: v%d."
                                                 : "Calculation variable index out of range: %d.",
                                         number));
            raiseCalcError("Calculation terminated!", CalcBadText);
        }
        stack_.push(variable->current);
    }

    /// Reads "k(first,last)".
    void pushStatistic() {
        const char16_t statistic = text_.take();
        const auto readVariableNumber = [&] {
            text_.skip();
            return utf16ToLong(nextExprToken(text_).digits).value;
        };
        const int first = readVariableNumber();
        const int last = std::min(readVariableNumber(), kLastVariable);
        text_.skip();

        std::vector<double> values;
        for (int number = first; number <= last; ++number)
            if (const CalcValue* variable = calcFindValue(engine_, number)) values.push_back(variable->current);
        const auto rangeSize = static_cast<std::size_t>(std::max(last - first + 1, 0));
        stack_.push(orDrawAgain(exprStatistic(statistic, std::move(values), rangeSize)));
    }

    double toSignificantDigits(double x, std::int16_t digits) {
        result_.significantDigits = static_cast<std::uint8_t>(digits);
        if (x == 0) {
            result_.decimals = digits;
            return 0;
        }
        const int exponent = decimalExponent(x);
        const double rounded = roundDecimalToPowerOfTen(x, exponent - digits + 1);
        const int wholeDigits = exponent + (std::abs(rounded) >= std::pow(10.0, exponent + 1) ? 2 : 1);
        if (digits > wholeDigits) result_.decimals = truncateToShort(digits - wholeDigits);
        return rounded;
    }

    TextCursor& text_;
    CalcEngine& engine_;
    CalcStack stack_;
    CalcResult result_;
};

} // namespace

CalcResult evaluateCalculation(TextCursor& text, CalcEngine& engine) {
    return Evaluator{text, engine}.run();
}

} // namespace quillet
