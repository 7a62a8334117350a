/*
 * Rewrites marked-up text, putting the engine's values in the place of variables. Strings are run
 * through the reader again, so that variables inside them are replaced too; fractions and roots
 * that carry a marker are computed where possible, and other constructs are passed on part by
 * part. Signs depend on what has already been written: a negative value may change the plus or
 * minus at the end of the output instead of bringing its own minus.
 */
#include "calc/markup/CalcTextReader.h"

#include "calc/expression/Postfix.h"
#include "calc/markup/ComputedForms.h"
#include "calc/markup/VariableReference.h"
#include "util/Format.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// Strings that each name the next one twice would otherwise double the text fifty times over.
constexpr int kMostStrings = 1000;

bool exportKeepsValueSign = false;

MString fitToWidth(const MString& text, std::u16string_view optionText) {
    CalcFormat format;
    TextCursor options{optionText};
    readFormatOptions(options, format);
    if (format.width == 0) return text;
    // Measured on the string as it is stored, before variables inside it are replaced.
    if (text.length() >= format.width) return text.substring(0, format.width);

    const auto padding = static_cast<std::size_t>(format.width - text.length());
    // Centred text gets the odd blank in front: two units in a width of 7 have 3 blanks before and
    // 2 behind. Without centring all 5 stand in front.
    const std::size_t behind = format.centre ? padding / 2 : 0;
    return std::u16string(padding - behind, u' ') + text.str() + std::u16string(behind, u' ');
}

} // namespace

CalcTextReader::CalcTextReader(std::u16string_view markup, MString& output, const CalcEngine& engine,
                               std::u16string_view numberFormat)
    : MarkupTranslator(markup, output), engine_(engine), separators_(NumberSeparators::fromFormat(numberFormat)) {}

void CalcTextReader::readCode(MarkupCode code) {
    switch (code) {
    case MarkupCode::Variable: {
        const VariableReference reference = readVariableReference(text_);
        // Written before the value, so that absorbMinus finds it at the end of the output: a minus
        // in the reference before -3 becomes +3.
        emitText(reference.sign);
        return reference.kind == CalcKind::String ? writeString(reference) : writeNumber(reference);
    }
    case MarkupCode::Fraction: return writeFraction();
    case MarkupCode::Root: return writeRoot();
    case MarkupCode::Quotient:
    case MarkupCode::Integral:
    case MarkupCode::Sum:
    case MarkupCode::Script:
        if (!isOpenAt()) return copyConstruct();
        skipOpening();
        return writeParts(code);
    default: return MarkupTranslator::readCode(code);
    }
}

void CalcTextReader::writeNumber(const VariableReference& reference) {
    CalcFormat format{.separators = separators_};
    TextCursor options{reference.options};
    readFormatOptions(options, format);

    const CalcValue* found = calcFindValue(engine_, reference.resolve(engine_));
    // A copy, since its sign may be turned below. An undefined number is written as a default
    // CalcValue and not reported.
    CalcValue variable = found ? *found : CalcValue{};
    if (variable.current.sign() < 0 && absorbMinus()) {
        variable.current = -variable.current;
        format.plusSign = false;
    }
    output_ += formatVariable(variable, format);
}

void CalcTextReader::writeString(const VariableReference& reference) {
    const int number = reference.resolve(engine_);
    const CalcValue* variable = number <= kLastVariable ? calcFindValue(engine_, number, CalcKind::String) : nullptr;
    // A string that contains itself, directly or through others, would never end, so one that is
    // still open is refused. The total is counted last, so strings refused by the first two tests
    // do not use it up.
    if (!variable || std::ranges::count(openStrings_, number) > 0 || ++stringsWritten_ > kMostStrings) {
        output_ += formatText("V$%d=UNDEFINED", number);
        return;
    }
    openStrings_.push_back(number);
    runOn(fitToWidth(variable->text, reference.options));
    openStrings_.pop_back();
}

void CalcTextReader::writeFraction() {
    skipOpening();
    const auto marker = takeFractionMarker(text_);
    // Holding only the reader, it fits in the function object it is passed as, where a bound member takes the heap.
    const auto read = [this](TextCursor& text) { return readOperand(text); };
    if (const auto value = marker ? readComputedFraction(text_, *marker, separators_, read) : std::nullopt)
        return writeComputed(*value);
    writeParts(MarkupCode::Fraction);
}

void CalcTextReader::writeRoot() {
    skipOpening();
    const CalcFormat format{.groupDigits = false, .separators = separators_};
    const auto read = [this](TextCursor& text) { return readOperand(text); };
    if (const auto value = takeRootMarker(text_) ? readComputedRoot(text_, format, read) : std::nullopt)
        return writeComputed(*value);
    writeParts(MarkupCode::Root);
}

// absorbMinus changes the output, so it is asked only for a negative value.
void CalcTextReader::writeComputed(const ComputedValue& value) {
    // The blank keeps the sign from running into a fraction's bar.
    if (value.negative && !absorbMinus()) output_ += value.magnitude.startsWith("\\f") ? "- " : "-";
    output_ += value.magnitude;
}

/// With the cursor behind the opening.
void CalcTextReader::writeParts(MarkupCode code) {
    const MString codeText = MString::concat('\\', static_cast<char16_t>(code));
    const bool endsWithItsPart = code == MarkupCode::Root || code == MarkupCode::Quotient;
    int partsLeft = 2;

    output_ += codeText + kOpenCode;
    // The same code opens and closes a construct. A bare one closes it, while one with an opening
    // starts a nested construct. Once a construct other than a root or quotient has had both its
    // parts, the code closes it even if an opening follows.
    while (!isCodeAt(code) || (isOpenAt() && (endsWithItsPart || partsLeft > 0))) {
        run();
        if (acceptCode(MarkupCode::EndOfPart)) {
            output_ += "\\x";
            --partsLeft;
        } else if (acceptCode(MarkupCode::Open)) {
            output_ += kOpenCode;
        } else {
            // Here run has stopped at something that is not for this construct, so another round
            // would make no headway.
            break;
        }
    }
    if (acceptCode(code)) output_ += codeText;
}

std::optional<Number> CalcTextReader::readOperand(TextCursor& text) const {
    int sign = 1;
    if (text.peek() == u'+' || isMinus(text.peek())) sign = isMinus(text.take()) ? -1 : 1;
    text.skipSpaces();
    if (!text.isAt(kVariableCode)) {
        const auto number = readCalcNumber(text);
        return number ? std::optional{sign * *number} : std::nullopt;
    }

    const VariableReference reference = readVariableReference(text);
    if (reference.kind != CalcKind::Number) return std::nullopt;
    // Both signs count: a minus before the reference and one inside it cancel.
    if (!reference.sign.empty() && isMinus(reference.sign.front())) sign = -sign;
    const CalcValue* variable = calcFindValue(engine_, reference.resolve(engine_));
    // An undefined variable counts as 0, while a string or an unreadable number gives no operand
    // at all.
    return variable ? sign * variable->current : Number{};
}

/// Whether a sign at the end of the output has taken over the minus of the value that comes next.
bool CalcTextReader::absorbMinus() {
    const int last = output_.length() - 1;
    // Looks past a single blank, so "4 + " before -3 becomes "4 - 3", and "4 - " becomes "4 + 3".
    const int at = output_[last] == u' ' ? last - 1 : last;
    if (output_[at] != u'+' && !isMinus(output_[at])) return false;
    // A plus gives way to the value's own sign; a minus is turned round as in print, or the difference would change.
    if (exportKeepsValueSign && output_[at] == u'+') {
        // With the plus gone, answering false makes the caller write the value's own minus.
        output_.remove(at);
        return false;
    }
    output_.setCharAt(at, output_[at] == u'+' ? u'-' : u'+');
    return true;
}

// The decimals and significant digits kept with the variable replace those in the format passed
// in.
MString formatVariable(const CalcValue& variable, CalcFormat format) {
    format.decimals = variable.decimals;
    format.significantDigits = static_cast<std::int16_t>(variable.significantDigits);
    return formatCalcValue(variable.current, format);
}

// The former setting is kept, so that the end of a nested object does not switch it off for the
// outer one.
ExportKeepsValueSign::ExportKeepsValueSign() : previous_(std::exchange(exportKeepsValueSign, true)) {}

ExportKeepsValueSign::~ExportKeepsValueSign() {
    exportKeepsValueSign = previous_;
}

} // namespace quillet
