#pragma once

#include "calc/expression/CalcFunctions.h"
#include "calc/formula/CalcEngine.h"
#include "calc/number/Number.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What reading a question's texts gives, so that drawing its values and working out its keys again compute what was
/// read before instead of reading the text again. A reading belongs to a text's content, not to where the text is
/// kept: it holds its own copy, and a text that changes in any way, typed, undone, regenerated, imported or copied to a
/// form, is another text and is read afresh.
namespace quillet {

/// One token of a postfix expression, with what it needs from the text already taken out of it.
struct CalcStep {
    enum class Kind : char {
        Constant,  ///< Pushes `constant`.
        Variable,  ///< Pushes the current value of variable `number`.
        Function,  ///< Applies `function` to the top of the stack.
        Operation, ///< Applies `operation` to the two values on top.
        Exchange,  ///< Swaps the two values on top.
        Statistic, ///< Pushes `statistic` over variables `number` to `last`.
        Unknown,   ///< An operator that no code names.
    };

    Kind kind = Kind::Unknown;
    char16_t code = 0; ///< The token's own code.
    /// Of a variable: the string length operator follows it, so it pushes nothing.
    bool beforeStringLength = false;
    char16_t statistic = 0;
    int number = 0;
    int last = 0;
    Number constant;
    CalcFunction function = nullptr;
    CalcOperation operation = nullptr;
    /// Where reading goes on when this step fails: the rest of the expression passed over, token by token, from
    /// behind the step.
    std::size_t resumeAfterFault = 0;
};

/// What an expression that reads no variable gives, once computed without a message: every draw of the question
/// computes it alike, value or failure, so that a long chain of functions of constants is computed once, not at each
/// draw.
struct CalcConstantValue {
    Number value;
    std::int16_t decimals = CalcFormat::kAutomaticDecimals;
    std::uint16_t significantDigits = 0;
    std::size_t resume = 0;
    std::uint16_t errorFlags = 0; ///< What computing it flagged.
};

/// A postfix expression as the evaluator reads it: its steps in order, without those that do nothing.
struct CalcExpression {
    std::vector<CalcStep> steps;
    std::size_t end = 0;              ///< Where reading goes on after the expression: on the unit that ends it.
    std::size_t resumeAfterFault = 0; ///< The same where the expression fails once all its steps are taken.
    /// Kept by the evaluator (see `evaluateCalculation`).
    mutable std::optional<CalcConstantValue> constantValue;
};

/// Reads the expression that begins `start` units into `text`, as far as the unit that ends it. Offsets are from the
/// start of `text`. Reading never fails: what is wrong with the expression is found, and reported, by computing it.
CalcExpression readCalcExpression(std::u16string_view text, std::size_t start);

/// What was read at each offset of a text, found without a search.
template <typename Read>
class ReadAtOffsets {
public:
    /// What `read` gives at the offset, read once. `length` is that of the whole text.
    template <typename ReadIt>
    const Read& at(std::size_t offset, std::size_t length, ReadIt read) {
        if (slots_.empty()) slots_.assign(length + 1, 0);
        std::uint32_t& slot = slots_[offset];
        if (slot == 0) {
            read_.push_back(read());
            slot = static_cast<std::uint32_t>(read_.size());
        }
        return read_[slot - 1];
    }

private:
    std::vector<std::uint32_t> slots_; ///< For each offset, 1 + the index of what was read there, or 0.
    std::deque<Read> read_;            ///< Which keeps its place as more is read.
};

/// One text and the expressions read from it so far, each at its offset.
class CalcTextReading {
public:
    explicit CalcTextReading(std::u16string_view text) : text_(text) {}

    std::u16string_view text() const { return text_; }
    /// Read once, on first demand.
    const CalcExpression& expressionAt(std::size_t start) const;
    /// The number or variable reference at the offset, as `parseCalcNumber` reads it.
    const CalcNumberText& numberAt(std::size_t start) const;

private:
    std::u16string text_;
    mutable ReadAtOffsets<CalcExpression> expressions_;
    mutable ReadAtOffsets<CalcNumberText> numbers_;
};

/// `parseCalcNumber` at the cursor, which reads `text`, from what `reading` read there for a text of that content.
bool parseReadNumber(const CalcTextReading& reading, std::u16string_view text, TextCursor& cursor, CalcEngine& engine);

/// The reading of a text with this content, from the readings kept for the texts used last, or a new one. The
/// readings kept are bounded by `kMostKeptReadings`; one that is dropped lives on while it is in use. Each thread
/// keeps readings of its own, and a reading is used only by the thread that asked for it.
std::shared_ptr<const CalcTextReading> calcTextReading(std::u16string_view text);
inline constexpr std::size_t kMostKeptReadings = 2048;

} // namespace quillet
