/*
 * Turns question markup into tagged text in one forward pass, reading through the cursor text_ and
 * appending to output_. The inherited run() hands plain units to emit() and codes to readCode(),
 * which picks the method for the construct; that method calls run() again, through writePart(),
 * for the parts nested in it. The text styles in styles_ are shared by all levels, so writeMath()
 * saves and restores them around a construct. Computed fractions and roots take another path: they
 * capture their converted parts and shorten them to references with compactReferenceOf().
 */
#include "export/xhtml/XhtmlMarkupWriter.h"

#include "calc/expression/Postfix.h"
#include "calc/expression/TextCursor.h"
#include "embed/Symbols.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

constexpr char16_t kEscape = u'\\';
constexpr char16_t kCarriageReturn = 13;
constexpr std::size_t kCodeLength = 2;
/// A bracket code names its side this many units after its backslash: "\b\oleft" or "\b\oright".
constexpr std::size_t kBracketSideOffset = 8;
constexpr std::size_t kLongestSymbolName = 31;
constexpr std::size_t kLongestGraphicName = 128;

/// Codes whose constructs pass unchanged, and codes whose constructs are not shown.
constexpr std::u16string_view kCopiedCodes = u"c|";
constexpr std::u16string_view kDroppedCodes = u"aetwz";

constexpr std::u16string_view kIntegralSign = u"&#x0222B;";
constexpr std::u16string_view kSumSign = u"&#x02211;";

// The bits repeat the values of XhtmlMarkupWriter::Style. A style added there needs a row here as
// well, or it is tracked in styles_ without a tag being written.
struct StyleElement {
    std::uint32_t bit;
    const char* opening;
    const char* closing;
};

/// In the order in which they are opened; they close in the reverse order.
constexpr StyleElement kStyleElements[] = {
    {0x2000, "<mathml:msub>", "</mathml:msub>"},
    {0x1000, "<mathml:msup>", "</mathml:msup>"},
    {0x4, "<xhtml:u>", "</xhtml:u>"},
    {0x1, "<xhtml:b>", "</xhtml:b>"},
};

bool isSign(char16_t unit) {
    return unit == u'+' || isMinus(unit);
}

/// The options of a variable or a computed fraction, read from ":" and one unit each.
struct FormatOptions {
    bool currency = false;
    bool explicitPlus = false;
    bool parentheses = false;
    bool scaled = false;
    bool noSeparators = false;
    bool scientific = false;
    int places = 0;
    bool any = false;

    /// Reads options while the cursor stands on ":" followed by an option unit.
    void read(TextCursor& text) {
        // A colon right before a backslash is not taken: after the short form of a variable it
        // stays in the text as punctuation.
        while (text.peek() == u':' && text.peek(1) != kEscape && !text.atEnd()) {
            text.skip();
            if (text.atEnd()) break;
            take(text.take());
        }
    }

    // The last option of a kind wins: ":1:2" gives two places, and ":e:f" is not scientific. A
    // unit that names no option still sets any, so the element gets a format attribute even then.
    void take(char16_t option) {
        any = true;
        switch (option) {
        case u'$': currency = true; break;
        case u'+': explicitPlus = true; break;
        case u'E':
        case u'e':
        case u'S':
        case u's': scientific = true; break;
        case u'F':
        case u'f': scientific = false; break;
        case u'N':
        case u'n': noSeparators = true; break;
        case u'P':
        case u'p': parentheses = true; break;
        case u'^': scaled = true; break;
        default:
            if (isAsciiDigit(option)) places = option - u'0';
            break;
        }
    }

    // Builds from the inside out, each step wrapping what is there: ":p:$:2" goes from "##" to
    // "(##)", then "$(##)" and at last "$(##),". With scientific set, places has no effect.
    MString picture() const {
        MString format;
        if (scientific)
            format = "#.#E+0";
        else
            for (int place = 0; place < places; ++place) format += u'#';
        if (parentheses) format = MString::concat("(", format, ")");
        if (scaled) format = MString::concat("s", format);
        if (explicitPlus) format = MString::concat("+", format);
        if (currency) format = MString::concat("$", format);
        if (!noSeparators) format += u',';
        return format;
    }
};

MString quoted(const MString& value) {
    return MString::concat("\"", value, "\"");
}

/// The value of `indexvar` in the first `variable` element of a converted text, and whether there is one.
std::pair<bool, MString> firstVariableIndex(const MString& converted) {
    // The text searched was written by this class, so the attribute names must match those in
    // writeVariable(). The elements of computed fractions and roots carry no indexvar; when none
    // follows, the result is true with an empty index.
    const int element = converted.find(MString("<variable "));
    if (element < 0) return {false, {}};
    const MString attribute("indexvar=\"");
    const int start = converted.find(attribute, element);
    if (start < 0) return {true, {}};
    const int value = start + attribute.length();
    const int end = converted.find(u'"', value);
    return {true, converted.substring(value, end < 0 ? INT32_MAX : end - value)};
}

} // namespace

MString pictureFormatOf(std::u16string_view options) {
    TextCursor text{options};
    FormatOptions read;
    read.read(text);
    return read.picture();
}

// Variable 3 gives "v3", the same with a leading minus "tv3n", and an indexvar of "v3", whose
// index is itself a variable, "tvv3". Without a variable, "12" gives "tc12" and "-12" gives
// "tc12n". The minus counts only as the very first unit.
MString compactReferenceOf(const MString& converted) {
    const bool negative = isMinus(converted.charAt(0));
    const auto [hasVariable, index] = firstVariableIndex(converted);
    const bool indexed = index.charAt(0) == u'v';
    if (hasVariable && !indexed && !negative) return MString::concat("v", index);

    MString reference("t");
    if (hasVariable) {
        reference += MString::concat("v", index);
    } else {
        TextCursor digits{converted.view().substr(negative ? 1 : 0)};
        reference += MString::concat("c", MString(digits.takeDigits()));
    }
    if (negative) reference += u'n';
    return reference;
}

XhtmlMarkupWriter::XhtmlMarkupWriter(std::u16string_view markup, MString& output, bool closeVariables)
    : MarkupTranslator(markup, output), closeVariables_(closeVariables) {}

MString XhtmlMarkupWriter::convert(std::u16string_view markup, bool closeVariables) {
    MString output;
    XhtmlMarkupWriter{markup, output, closeVariables}.run();
    return output;
}

std::size_t XhtmlMarkupWriter::run() {
    const std::size_t at = MarkupTranslator::run();
    // Depth 0 means that the outermost run has ended. A nested run must leave its styles open
    // here, because writePart() closes them after it.
    if (depth() == 0) {
        closeStyles();
        styles_ = 0;
    }
    return at;
}

void XhtmlMarkupWriter::emit(char16_t unit) {
    if (unit == kCarriageReturn)
        output_ += "<xhtml:br/>";
    else
        output_ += unit;
}

void XhtmlMarkupWriter::readCode(MarkupCode code) {
    using enum MarkupCode;
    switch (code) {
    case Bold:
    case Underline:
    case Raise:
    case Lower: return switchStyle(code);
    case Bracket: return writeBracket(u'[', u']');
    case Parenthesis: return writeBracket(u'(', u')');
    case Brace: return writeBracket(u'{', u'}');
    case Fraction: return writeFraction();
    case Root: return writeRoot();
    case Quotient: return writeQuotient();
    case Integral: return writeBigOperator(kIntegralSign);
    case Sum: return writeBigOperator(kSumSign);
    case Symbol: return writeSymbol();
    case Graphic: return writeGraphic();
    case Plot: return writePlot();
    case Variable: return writeVariable();
    case Script: return writeScriptTemplate();
    case Field: return MarkupTranslator::readCode(code);
    default: break;
    }
    // A MarkupCode has the value of the unit after the backslash, so codes without a method of
    // their own can be looked up as characters.
    const char16_t unit = static_cast<char16_t>(code);
    if (kCopiedCodes.find(unit) != kCopiedCodes.npos) return copyConstruct();
    if (kDroppedCodes.find(unit) != kDroppedCodes.npos) return skipConstruct();
    // Not a code of this writer: it stands in the output as written.
    emitText(text_.rest().substr(0, kCodeLength));
    text_.skip(kCodeLength);
}

// Writes tags only and leaves styles_ as it is, so that openStyles() can bring the same elements
// back afterwards.
void XhtmlMarkupWriter::closeStyles() {
    for (auto element = std::rbegin(kStyleElements); element != std::rend(kStyleElements); ++element)
        if (styles_ & element->bit) output_ += element->closing;
}

void XhtmlMarkupWriter::openStyles() {
    for (const StyleElement& element : kStyleElements)
        if (styles_ & element.bit) output_ += element.opening;
}

// Styles may be switched off in another order than they were switched on, but elements must nest,
// so every open one is closed and the new set opened. Bold on, underline on, bold off gives: open
// b; close b, open u, open b; close b, close u, open u.
void XhtmlMarkupWriter::switchStyle(MarkupCode code) {
    skipConstruct();
    closeStyles();
    switch (code) {
    case MarkupCode::Bold: styles_ ^= kBold; break;
    case MarkupCode::Underline: styles_ ^= kUnderline; break;
    // Lowering raised text only brings it back to the line; a second code is needed to reach a
    // subscript, and raising mirrors this. The two bits are therefore never set together, and
    // lowering twice stays a subscript.
    case MarkupCode::Lower: styles_ = styles_ & kSuperscript ? styles_ & ~kSuperscript : styles_ | kSubscript; break;
    default: styles_ = styles_ & kSubscript ? styles_ & ~kSubscript : styles_ | kSuperscript; break;
    }
    openStyles();
}

// While the body runs, styles_ keeps its bits although their tags are closed, so that writePart()
// can reopen them inside each part: around a bold fraction xhtml:b is closed, and it opens again
// within both rows. A style switched inside the construct ends with it. Since depth() is 1 in the
// outermost run, a fraction inside a fraction gets no second mathml:math.
template <typename Body>
void XhtmlMarkupWriter::writeMath(Body&& body) {
    const std::uint32_t saved = styles_;
    closeStyles();
    const bool outermost = depth() == 1;
    if (outermost) output_ += "<mathml:math>";
    std::forward<Body>(body)();
    if (outermost) output_ += "</mathml:math>";
    styles_ = saved;
    openStyles();
}

// The closing tags follow styles_ as it stands after run(), so they balance even when the part
// switched a style. That switch carries over into the next part unless the caller resets styles_.
void XhtmlMarkupWriter::writePart() {
    openStyles();
    run();
    closeStyles();
}

void XhtmlMarkupWriter::writeBracket(char16_t opening, char16_t closing) {
    const char16_t side = text_.peek(kBracketSideOffset);
    output_ += side == u'r' || side == u'R' ? closing : opening;
    skipConstruct();
}

void XhtmlMarkupWriter::writeFraction() {
    if (!isOpenAt()) return copyConstruct();
    // Tested before anything is consumed, since both forms begin with the same opening code and
    // each path skips it for itself.
    if (isComputedFractionAt()) return writeComputedFraction();

    writeMath([this] {
        skipOpening();
        output_ += "<mathml:mfrac><mathml:mrow>";
        writePart();
        // The nested run stops in front of the separator, so it is taken here; the second part
        // would otherwise begin with it.
        acceptCode(MarkupCode::EndOfPart);
        output_ += "</mathml:mrow><mathml:mrow>";
        writePart();
        skipClosing(MarkupCode::Fraction);
        output_ += "</mathml:mrow></mathml:mfrac>";
    });
}

/// The mode letter of a computed fraction may carry options before its "\\o", as in "\\f\\oR:2\\o".
bool XhtmlMarkupWriter::isComputedFractionAt() const {
    // Looks ahead on a copy, so text_ does not move. The first skip passes the fraction code and
    // its "\\o". The letter alone is not enough: in an ordinary fraction whose numerator begins
    // with "r+1", no "\\o" follows the letter, and the answer is false.
    TextCursor ahead = text_;
    ahead.skip(2 * kCodeLength);
    if (std::u16string_view(u"rRmM").find(ahead.take()) == std::u16string_view::npos) return false;
    if (ahead.peek() == u':') ahead.takeUntilAnyOf(u"\\");
    return ahead.isAt(kOpenCode);
}

void XhtmlMarkupWriter::writeComputedFraction() {
    skipOpening();
    const char16_t kind = text_.take();
    // The picture starts as "#/#", or " ##/#" for the letter m, and the options are appended to
    // it: "R:2" gives "#/#" and "##,", together "#/###,".
    MString format = kind == u'm' || kind == u'M' ? MString(" #") : MString();
    format += "#/#";
    FormatOptions options;
    while (!text_.atEnd() && text_.peek() != kEscape) {
        if (text_.peek() == u':')
            options.read(text_);
        else
            text_.skip(); // Only options belong here; anything else is passed over.
    }
    if (options.any) format += options.picture();
    acceptCode(MarkupCode::Open);

    output_ += "<variable name=";
    // Only the short reference of each part is written, not its converted text. Variable 3 over
    // the number 12 gives name "v3" and p2 "tc12".
    const MString numerator = compactReferenceOf(captureNext());
    output_ += quoted(numerator);
    acceptCode(MarkupCode::EndOfPart);
    const MString denominator = compactReferenceOf(captureNext());
    output_ += MString::concat(" p2=", quoted(denominator), " format=", quoted(format));
    skipClosing(MarkupCode::Fraction);
    closeVariable();
}

void XhtmlMarkupWriter::writeRoot() {
    if (!isOpenAt()) return copyConstruct();
    skipOpening();
    const char16_t kind = text_.peek();
    // Needs "\\o" right after the letter; a radicand that merely begins with r is still written as
    // an ordinary root.
    if ((kind == u'R' || kind == u'r') && text_.peek(1) == kEscape && text_.peek(2) == u'o') return writeComputedRoot();

    writeMath([this] {
        if (text_.peek(1) == kEscape && text_.peek(2) == u'o') {
            output_ += "<mathml:mroot><mathml:mrow><mathml:mn>";
            output_ += text_.take();
            acceptCode(MarkupCode::Open);
            output_ += "</mathml:mn></mathml:mrow><mathml:mrow><mathml:mn>";
            writePart();
            output_ += "</mathml:mn></mathml:mrow></mathml:mroot>";
        } else {
            output_ += "<mathml:msqrt><mathml:mrow><mathml:mn>";
            writePart();
            output_ += "</mathml:mn></mathml:mrow></mathml:msqrt>";
        }
        skipClosing(MarkupCode::Root);
    });
}

void XhtmlMarkupWriter::writeComputedRoot() {
    text_.skip();
    acceptCode(MarkupCode::Open);
    MString index;
    if (hasMoreCodes()) {
        // The index comes first in the markup, but the element names the radicand first, so the
        // index is held back until p2 is written. Index 3 and radicand 5 give name "tc5" and p2
        // "tc3"; without an index there is no p2.
        index = compactReferenceOf(captureNext());
        acceptCode(MarkupCode::EndOfPart);
    }
    const MString radicand = compactReferenceOf(captureNext());
    output_ += MString::concat("<variable name=", quoted(radicand), " format=", quoted(MString("#R#")));
    if (!index.isEmpty()) output_ += MString::concat(" p2=", quoted(index));
    skipClosing(MarkupCode::Root);
    closeVariable();
}

void XhtmlMarkupWriter::writeQuotient() {
    if (!isOpenAt()) return copyConstruct();
    writeMath([this] {
        skipOpening();
        output_ += "<mathml:mquotient><mathml:mrow>";
        writePart();
        output_ += "</mathml:mrow></mathml:mquotient>";
        skipClosing(MarkupCode::Quotient);
    });
}

void XhtmlMarkupWriter::writeBigOperator(std::u16string_view symbol) {
    // Read before the cursor moves, because the same code closes the construct and is needed again
    // at the end.
    const MarkupCode code{text_.peek(1)};
    // The closing code of an operator without limits comes after the text that it applies to.
    if (!isOpenAt()) return text_.skip(kCodeLength);
    writeMath([this, symbol, code] {
        const std::uint32_t saved = styles_;
        skipOpening();
        // Passes over a single unit and the "\\o" after it, three units in all; that unit has no
        // effect on the output.
        if (text_.peek(1) == kEscape && text_.peek(2) == u'o') text_.skip(3);
        const std::size_t nextCode = text_.rest().find(kEscape);
        const bool hasLimits = nextCode != std::u16string_view::npos && text_.peek(nextCode + 1) == u'x';
        if (hasLimits) {
            output_ += MString::concat("<mathml:mrow><mathml:msubsup><mathml:mo>", symbol, "</mathml:mo>");
            writePart();
            acceptCode(MarkupCode::EndOfPart);
            // A style switched in the part before must not reach the text that follows the limits.
            styles_ = saved;
            output_ += "</mathml:msubsup>";
            writePart();
            acceptCode(MarkupCode::EndOfPart);
            output_ += "</mathml:mrow>";
        } else {
            output_ += MString::concat("<mathml:mrow><mathml:mo>", symbol, "</mathml:mo></mathml:mrow>");
        }
        // Without limits the closing code usually stands further on, and nothing is taken here.
        // readCode() meets it later, and the isOpenAt() test above drops it.
        acceptCode(code);
    });
}

void XhtmlMarkupWriter::writeSymbol() {
    if (!isOpenAt()) return copyConstruct();
    const std::u16string_view name = takeName().substr(0, kLongestSymbolName);
    // A plain "<" or ">" would be read as the start or end of a tag, so both are written as
    // entities. A name whose symbol code is 0 leaves nothing in the output.
    switch (const char16_t symbol = symbolCodeForName(name)) {
    case u'<': output_ += "&lt;"; break;
    case u'>': output_ += "&gt;"; break;
    case 0: break;
    default: output_ += symbol; break;
    }
}

void XhtmlMarkupWriter::writeGraphic() {
    if (!isOpenAt()) return copyConstruct();
    const std::u16string_view name = takeName().substr(0, kLongestGraphicName);
    output_ += MString::concat("<xhtml:img align=\"middle\" src=", quoted(MString(name)), "/>");
}

void XhtmlMarkupWriter::writePlot() {
    // The receiving systems draw no plots; a plot code is marked where it stands.
    const std::u16string_view construct = takeConstruct();
    // The construct is consumed either way; one without a double quote leaves no trace in the
    // output.
    if (construct.find(u'"') != std::u16string_view::npos) output_ += "Unsupported Plot";
}

// Works on what is already in output_, so it has to run before the variable adds anything. One
// space after the sign is allowed and goes with it: "x + " becomes "x " and the operator element.
// Each sign that isMinus() accepts comes out as a plain "-".
void XhtmlMarkupWriter::markSignBeforeVariable() {
    int end = output_.length();
    if (end > 0 && output_.charAt(end - 1) == u' ') --end;
    if (end == 0 || !isSign(output_.charAt(end - 1))) return;
    const bool plus = output_.charAt(end - 1) == u'+';
    output_.remove(end - 1);
    output_ += plus ? "<mathml:mo>+</mathml:mo>" : "<mathml:mo>-</mathml:mo>";
}

// Reads two forms. The grouped one, opened by a code, may hold its parts in any order and may nest
// another variable; the short one has a fixed order of "$", digits and options.
void XhtmlMarkupWriter::writeVariable() {
    markSignBeforeVariable();
    bool isString = false;
    bool indexed = false;
    MString index;
    FormatOptions options;
    text_.skip(kCodeLength);
    if (acceptCode(MarkupCode::Open)) {
        // A sign inside the group is written in front of the element. When the variable is a part
        // of a computed fraction or root, compactReferenceOf() finds it there as the first unit.
        if (isSign(text_.peek())) {
            output_ += text_.take();
            if (text_.peek() == u' ') output_ += text_.take();
        }
        for (int open = 1; open > 0 && !text_.atEnd();) {
            // A variable opened inside the group supplies the index, so the digits found there
            // become an indexvar with "v" before them, such as "v3". The count open makes sure
            // that the inner closing code does not end the outer group.
            if (isCodeAt(MarkupCode::Variable) && isOpenAt()) {
                text_.skip(2 * kCodeLength);
                ++open;
                indexed = true;
            } else if (isCodeAt(MarkupCode::Variable)) {
                text_.skip(kCodeLength);
                --open;
            } else if (text_.peek() == u'$') {
                text_.skip();
                isString = true;
            } else if (text_.peek() == u':') {
                // read() leaves a colon that stands before a backslash; without the extra skip
                // this loop would never get past it.
                const std::size_t before = text_.rest().size();
                options.read(text_);
                if (text_.rest().size() == before) text_.skip();
            } else if (isAsciiDigit(text_.peek())) {
                index += text_.take();
            } else if (text_.peek() == u' ') {
                text_.skip();
            } else {
                text_.skip();
                --open;
            }
        }
    } else {
        // For "$12:2" this gives the name "strings", indexvar "12" and the format "##,".
        if (text_.peek() == u'$') {
            text_.skip();
            isString = true;
        }
        index = MString(text_.takeDigits());
        options.read(text_);
    }

    output_ += MString::concat("<variable name=", quoted(MString(isString ? "strings" : "numerics")),
                               " indexvar=", quoted(MString::concat(indexed ? "v" : "", index)));
    if (options.any) output_ += MString::concat(" format=", quoted(options.picture()));
    closeVariable();
}

void XhtmlMarkupWriter::closeVariable() {
    if (closeVariables_) output_ += "/>";
}

/// A power or a lower index of the formula display: "\~\o^\o" base "\x" script "\x\~", 'v' in place of '^' for the
/// lower one.
void XhtmlMarkupWriter::writeScriptTemplate() {
    if (!isOpenAt()) return copyConstruct();
    writeMath([this] {
        skipOpening();
        // Any unit other than "^" makes a lower index, not just "v".
        const bool raised = text_.take() == u'^';
        acceptCode(MarkupCode::Open);
        output_ += raised ? "<mathml:msup><mathml:mrow>" : "<mathml:msub><mathml:mrow>";
        writePart();
        acceptCode(MarkupCode::EndOfPart);
        output_ += "</mathml:mrow><mathml:mrow>";
        writePart();
        output_ += raised ? "</mathml:mrow></mathml:msup>" : "</mathml:mrow></mathml:msub>";
        // Whatever else the group holds is not shown.
        while (!text_.atEnd() && !isCodeAt(MarkupCode::Script)) text_.skip(text_.peek() == kEscape ? kCodeLength : 1);
        acceptCode(MarkupCode::Script);
    });
}

} // namespace quillet
