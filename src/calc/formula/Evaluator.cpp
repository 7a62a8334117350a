/*
 * Computes a postfix expression, already read into steps, on a small stack of numbers: steps take
 * their operands from the stack and leave their results there. A failing step throws, and the
 * fault becomes a flag in the engine together with the place where the text is read on. Flags are
 * only ever added here, so an earlier error keeps later values at 0. The expression itself
 * remembers an outcome that depends on no variable, which spares computing it again.
 */
#include "calc/formula/Evaluator.h"

#include "calc/expression/CalcFunctions.h"
#include "calc/expression/Postfix.h"
#include "util/Format.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>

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

Number orDrawAgain(std::optional<Number> result) {
    if (!result) throw CalcFault{CalcDrawAgain};
    return *result;
}

/// Bounded, so it stands in the evaluator itself; only the values pushed are ever made, since most expressions are
/// short and an evaluation runs for every statement and clause.
class CalcStack {
public:
    CalcStack() = default;
    // The room is raw bytes, so a copied stack would destroy the same numbers a second time.
    CalcStack(const CalcStack&) = delete;
    CalcStack& operator=(const CalcStack&) = delete;
    ~CalcStack() { std::destroy_n(values(), count_); }

    void push(Number value) {
        if (count_ == kOperandStackSize) raiseCalcError("Stack overflow.", CalcBadText);
        // The count goes up only once the number is made; if making it threw, the destructor would
        // otherwise destroy a number that does not exist.
        std::construct_at(values() + count_, std::move(value));
        ++count_;
    }

    Number pop() {
        if (count_ == 0) raiseCalcError("Stack underflow.", CalcBadText);
        Number* const top = values() + --count_;
        Number value = std::move(*top);
        std::destroy_at(top);
        return value;
    }

    std::size_t count() const { return count_; }

private:
    Number* values() { return std::launder(reinterpret_cast<Number*>(room_.data())); }

    alignas(Number) std::array<std::byte, sizeof(Number) * kOperandStackSize> room_;
    std::size_t count_ = 0;
};

// Serves a single run: stack and result are not reset. Expression and engine are only referred to,
// so both must outlive it.
class Evaluator {
public:
    Evaluator(const CalcExpression& expression, CalcEngine& engine) : expression_(expression), engine_(engine) {}

    CalcResult run() {
        // Where the text is read on if what comes next fails.
        std::size_t resume = expression_.end;
        try {
            for (const CalcStep& step : expression_.steps) {
                // Set before the step runs, so that a fault inside it finds its own place and not
                // that of the step before.
                resume = step.resumeAfterFault;
                execute(step);
            }
            resume = expression_.resumeAfterFault;
            if (stack_.count() == 0) throw CalcFault{CalcBadText};
            // Values left over are reported but raise no flag: steps that push 1 and 2 and then
            // end give 2.
            if (stack_.count() > 1) reportCalcMessage("Stack error.");
            // With a flag from before this run the steps have still been run, which settles
            // resume, but the value stays as it began.
            if (!engine_.errorFlags) result_.value = decided(stack_.pop());
            resume = expression_.end;
        } catch (const CalcFault& fault) {
            engine_.errorFlags |= fault.code;
        } catch (const Number::Undecided&) {
            // A value that no interval the engine may compute can decide is no key.
            engine_.errorFlags |= CalcDrawAgain;
        }
        result_.resume = resume;
        return result_;
    }

private:
    /// The result, with its magnitude decided so that what shows it can: a value beyond every exponent is no key.
    static Number decided(Number result) {
        if (!result.isExact()) static_cast<void>(result.decimalExponent());
        return result;
    }

    void execute(const CalcStep& step) {
        using Kind = CalcStep::Kind;
        switch (step.kind) {
        case Kind::Constant: return stack_.push(step.constant);
        case Kind::Variable: return pushVariable(step);
        case Kind::Function: return applyFunction(step.code, step.function);
        case Kind::Operation: return applyOperation(step.code, step.operation);
        case Kind::Exchange: return exchange();
        case Kind::Statistic: return pushStatistic(step);
        case Kind::Unknown: break;
        }
        raiseCalcError("Unknown operator.", CalcBadText);
    }

    /// The arithmetic is the one that answers are checked and plots are drawn with; only the messages are the keys'.
    void applyFunction(char16_t code, CalcFunction function) {
        const Number x = stack_.pop();
        if (code == ExprSqrt && x < 0) raiseCalcError("Attempt to take squareroot of a negative.", CalcDrawAgain);
        // A value such as -0.5 passes this test and is left to the function.
        if (code == ExprFactorial && x <= -1) raiseCalcError("Negative number in factorial.", CalcDrawAgain);
        stack_.push(orDrawAgain(function(x)));
    }

    void applyOperation(char16_t code, CalcOperation operation) {
        // The right operand was pushed last and so comes off first: with 7 and then 2 pushed, a
        // division computes 7 / 2.
        const Number right = stack_.pop();
        const Number left = stack_.pop();
        if (code == ExprDivide && right.isZero()) raiseCalcError("Attempt to divide by 0.", CalcDrawAgain);
        Number result = orDrawAgain(operation(left, right));
        if (code == ExprSigDig) noteSignificantDigits(left, truncateToShort(right), result);
        stack_.push(std::move(result));
    }

    void exchange() {
        Number right = stack_.pop();
        Number left = stack_.pop();
        stack_.push(std::move(right));
        stack_.push(std::move(left));
    }

    void pushVariable(const CalcStep& step) {
        const int number = step.number;
        // Nothing is pushed and no fault is raised here, so an expression of this step alone ends
        // with an empty stack, which run flags.
        if (step.beforeStringLength) {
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

    void pushStatistic(const CalcStep& step) {
        const int first = step.number;
        const int last = step.last;
        std::vector<Number> values;
        for (int number = first; number <= last; ++number)
            if (const CalcValue* variable = calcFindValue(engine_, number)) values.push_back(variable->current);
        // Counts undefined variables too: from 2 to 5 with 3 undefined there are three values and
        // a size of 4. A range that runs backwards has size 0, where casting its negative width
        // would wrap to a huge number.
        const auto rangeSize = static_cast<std::size_t>(std::max(last - first + 1, 0));
        stack_.push(orDrawAgain(calcStatistic(step.statistic, std::move(values), rangeSize)));
    }

    /// How a value rounded to significant digits is shown: with as many decimals as the digits reach beyond its whole
    /// part.
    void noteSignificantDigits(const Number& x, std::int16_t digits, const Number& rounded) {
        result_.significantDigits = static_cast<std::uint8_t>(digits);
        if (x.isZero()) {
            result_.decimals = digits;
            return;
        }
        const int exponent = x.decimalExponent();
        // Rounding can add a whole digit: 9.96 to two digits is 10, whose whole part takes both,
        // so no decimals are set. For 0.0123 the exponent is -2 and the count -1, which gives 2 +
        // 1 = 3 decimals, as in 0.012.
        const int wholeDigits = exponent + (!rounded.isZero() && rounded.decimalExponent() > exponent ? 2 : 1);
        if (digits > wholeDigits) result_.decimals = static_cast<std::int16_t>(digits - wholeDigits);
    }

    const CalcExpression& expression_;
    CalcEngine& engine_;
    CalcStack stack_;
    CalcResult result_;
};

} // namespace

CalcResult evaluateCalculation(const CalcExpression& expression, CalcEngine& engine) {
    // The value must be 0 here, so a remembered one is not used, and this outcome is not
    // remembered either.
    if (engine.errorFlags) return Evaluator{expression, engine}.run();
    if (const auto& known = expression.constantValue) {
        // An expression that failed can be remembered too, so its flags are raised again at each
        // use.
        engine.errorFlags |= known->errorFlags;
        return {known->value, known->decimals, known->significantDigits, known->resume};
    }
    const std::uint64_t messages = calcMessageCount();
    CalcResult result = Evaluator{expression, engine}.run();
    const bool readsNoVariable = std::ranges::none_of(expression.steps, [](const CalcStep& step) {
        return step.kind == CalcStep::Kind::Variable || step.kind == CalcStep::Kind::Statistic;
    });
    // The engine had no flag on entry, so the flags stored are this expression's own. An outcome
    // that came with a message is not kept, since answering from memory would leave the message
    // out.
    if (readsNoVariable && calcMessageCount() == messages)
        expression.constantValue = {result.value, result.decimals, result.significantDigits, result.resume,
                                    engine.errorFlags};
    return result;
}

} // namespace quillet
