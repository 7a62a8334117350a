/*
 * Flattens question markup into one line of text in which brackets carry the structure that the
 * constructs showed. The base class walks the codes and hands them to `readCode`, whose writers
 * take a construct's parts with `captureNext`, so nested constructs are already linear when the
 * text around them is put together. The open script is shared between runs: `run` sets it aside
 * for a nested part and closes what that part leaves open.
 */
#include "calc/markup/LinearText.h"

#include "calc/expression/ExpressionCompiler.h"
#include "calc/expression/Postfix.h"
#include "calc/markup/ComputedForms.h"
#include "calc/markup/MarkupTranslator.h"
#include "embed/Symbols.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

constexpr std::u16string_view kTimesSigns = u"\u00D7\u00B7\u2217\u2219\u22C5";
constexpr char16_t kDivisionSign = u'\u00F7';
/// Where a delimiter's construct says which side it is on.
constexpr std::size_t kDelimiterSideOffset = 8;

// Decides whether a part may belong to a mixed number: digits, or a part led by a variable
// reference, with spaces around it ignored.
bool isNumeral(const MString& part) {
    const MString bare = part.trimmed();
    return bare.startsWith(kVariableCode) || std::ranges::all_of(bare, isAsciiDigit);
}

class LinearTextReader final : public MarkupTranslator {
public:
    using MarkupTranslator::MarkupTranslator;

    /// A raised or lowered run ends with its part.
    std::size_t run() override {
        // A fraction inside an exponent is read while that script is open; without the exchange,
        // the end of its numerator would close the exponent early.
        const Script outer = std::exchange(script_, Script::None);
        MarkupTranslator::run();
        closeScript();
        script_ = outer;
        return position();
    }

private:
    enum class Script { None, Raised, Lowered };

    void emit(char16_t unit) override {
        // Symbols come through here as well, so a times sign given by name also turns into '*'.
        if (kTimesSigns.find(unit) != kTimesSigns.npos) unit = u'*';
        output_ += unit == kDivisionSign ? u'/' : unit;
    }

    void readCode(MarkupCode code) override {
        switch (code) {
        case MarkupCode::Bold:
        // These are switches: only the code itself goes, and the text between two of them stays.
        case MarkupCode::Underline: return skipConstruct();
        case MarkupCode::Raise: return switchScript(Script::Raised);
        case MarkupCode::Lower: return switchScript(Script::Lowered);
        case MarkupCode::Symbol: return emit(symbolCodeForName(takeName()));
        case MarkupCode::Fraction: return writeFraction();
        case MarkupCode::Root: return writeRoot();
        case MarkupCode::Script: return writeScriptTemplate();
        case MarkupCode::Field: return writeField();
        case MarkupCode::Parenthesis:
        case MarkupCode::Bracket:
        case MarkupCode::Brace:
            // Only an r of either case means the closing side; anything else is written as '('.
            emit(text_.peek(kDelimiterSideOffset) == u'r' || text_.peek(kDelimiterSideOffset) == u'R' ? u')' : u'(');
            return skipConstruct();
        case MarkupCode::Bar: emit(u'|'); return skipConstruct();
        default: return MarkupTranslator::readCode(code);
        }
    }

    void switchScript(Script script) {
        skipConstruct();
        // While a script is open, either code only closes it: x\r2\r gives x^(2).
        if (script_ != Script::None) return closeScript();
        openScript(script);
    }

    void openScript(Script script) {
        output_ += MString::concat(script == Script::Raised ? u'^' : kLogBaseMark, '(');
        script_ = script;
    }

    void closeScript() {
        // A lowered run is a logarithm's base, so a '^' follows that leads to the argument.
        if (script_ != Script::None) output_ += script_ == Script::Raised ? ")" : ")^";
        script_ = Script::None;
    }

    MString takePart() {
        MString part = captureNext();
        acceptCode(MarkupCode::EndOfPart);
        return part;
    }

    void writeFraction() {
        skipOpening();
        // Steps over the marker of a computed fraction, whose letter would otherwise be read as
        // the numerator.
        takeFractionMarker(text_);
        const MString numerator = takePart();
        const MString denominator = takePart();
        acceptCode(MarkupCode::Fraction);

        const MString fraction = MString::concat("(", numerator, ")/(", denominator, ")");
        int end = output_.length();
        while (output_[end - 1] == u' ') --end;
        // Digits in front make a mixed number: 2\f\o1\x2\x\f gives 2 (1)/(2), with one space
        // however many there were. Otherwise outer brackets keep a power behind the fraction on
        // the whole of it, as in ((1)/(2))^(3).
        if (isAsciiDigit(output_[end - 1]) && isNumeral(numerator) && isNumeral(denominator)) {
            output_.remove(end);
            output_ += " " + fraction;
        } else {
            output_ += MString::concat("(", fraction, ")");
        }
    }

    void writeRoot() {
        skipOpening();
        takeRootMarker(text_);
        const MString first = captureNext();
        // The first part is an index only if `\o` ends it: \s\o3\o5\s gives ((5)^(1/(3))), while
        // \s\o5\s gives (sqrt(5)).
        if (acceptCode(MarkupCode::Open)) {
            const MString radicand = captureNext();
            output_ += MString::concat("((", radicand, ")^(1/(", first, ")))");
        } else {
            output_ += MString::concat("(sqrt(", first, "))");
        }
        skipClosing(MarkupCode::Root);
    }

    /// The base gets no brackets, as it shows none: it may be "sin" or "log".
    void writeScriptTemplate() {
        if (!isOpenAt()) return copyConstruct();
        skipOpening();
        const bool raised = text_.take() == u'^';
        acceptCode(MarkupCode::Open);
        const MString base = takePart();
        const MString script = takePart();
        acceptCode(MarkupCode::Script);
        output_ += MString::concat(base, raised ? u'^' : kLogBaseMark, "(", script, raised ? ")" : ")^");
    }

    void writeField() {
        if (!isOpenAt()) return copyConstruct();
        skipOpening();
        MString shown = takePart();
        // The last value replaces the source where there is one: \m\o\v1\x42\x\m gives 42. A field
        // code that opens here is a nested field at the start of the value, not the end of this
        // one.
        if (!isCodeAt(MarkupCode::Field) || isOpenAt()) shown = takePart();
        acceptCode(MarkupCode::Field);
        output_ += shown;
    }

    Script script_ = Script::None;
};

} // namespace

MString convertMarkupToLinear(const MString& markup) {
    MString linear;
    const std::size_t read = LinearTextReader{markup, linear}.run();
    // What follows a stray closing code stays, so that the text is refused and not taken for its first half.
    return linear + markup.view().substr(read);
}

} // namespace quillet
