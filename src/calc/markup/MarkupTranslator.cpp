/*
 * Copies markup to the output with variable references brought into group form and, where a value
 * source is given, fields written with fresh values. Other constructs are copied whole or dropped
 * by the base class, so references inside a copied one stay as they are.
 */
#include "calc/markup/MarkupTranslator.h"

#include "calc/expression/Postfix.h"

namespace quillet {

MarkupTranslator::MarkupTranslator(std::u16string_view markup, MString& output, VariableValueSource* values)
    : MarkupReader(markup), output_(output), values_(values) {
    // Cleared before anything is read, so the markup must not be a view into the output.
    output_.clear();
}

MString MarkupTranslator::translate(std::u16string_view markup, VariableValueSource* values) {
    MString output;
    MarkupTranslator{markup, output, values}.run();
    return output;
}

void MarkupTranslator::readCode(MarkupCode code) {
    if (code == MarkupCode::Variable)
        normalizeVariable();
    else if (code == MarkupCode::Field && values_ && isOpenAt())
        refreshMacro();
    else
        MarkupReader::readCode(code);
}

MString MarkupTranslator::captureNext() {
    // The end of the output serves as scratch room: what the run adds behind this point is cut off
    // again and returned. The code that ended the part is left for the caller.
    const int start = output_.length();
    run();
    MString captured = output_.substring(start);
    output_.remove(start);
    return captured;
}

bool MarkupTranslator::hasMoreCodes() {
    const TextCursor start = text_;
    for (text_.takeUntilAnyOf(u"\\"); !text_.atEnd(); text_.takeUntilAnyOf(u"\\")) {
        const bool passedOver = isOpenAt() || isCodeAt(MarkupCode::Raise) || isCodeAt(MarkupCode::Lower);
        // A root code ends the search with false, whether it opens or closes. Thus 2\f\o1\x2\x\f\x
        // answers true because of its last \x.
        if (isCodeAt(MarkupCode::Root) || !passedOver) break;
        skipConstruct();
    }
    const bool more = !text_.atEnd() && !isCodeAt(MarkupCode::Root);
    text_ = start;
    return more;
}

void MarkupTranslator::writeMacro(const MString& source) {
    output_ += MString::concat("\\m\\o", source, "\\x");
    if (values_) output_ += values_->getValueText(source) + "\\x";
    output_ += "\\m";
}

void MarkupTranslator::refreshMacro() {
    skipOpening();
    // Captured and not just taken, so references in the source are in group form before its value
    // is looked up.
    const MString source = captureNext();
    acceptCode(MarkupCode::EndOfPart);
    if (!isCodeAt(MarkupCode::Field) || isOpenAt()) readPart();
    skipClosing(MarkupCode::Field);
    writeMacro(source);
}

void MarkupTranslator::normalizeVariable() {
    if (isOpenAt()) return copyVariableGroup();
    copyUnits(kVariableCode.size());
    emitText(kOpenCode);
    if (text_.peek() == u'$') copyUnits(1);
    emitText(text_.takeDigits());
    // An option is a colon with a width or a single unit: \v1:10:$ becomes \v\o1:10:$\v. A colon
    // right before a backslash stays text.
    while (text_.peek() == u':' && text_.peek(1) != u'\\') {
        copyUnits(1);
        const std::u16string_view width = text_.takeDigits();
        width.empty() ? copyUnits(1) : emitText(width);
    }
    emitText(kVariableCode);
}

void MarkupTranslator::copyVariableGroup() {
    const std::size_t openingLength = kVariableCode.size() + kOpenCode.size();
    copyUnits(openingLength);
    if (text_.peek() == u'+' || isMinus(text_.peek())) copyUnits(text_.peek(1) == u' ' ? 2 : 1);

    bool digitSeen = false;
    for (int open = 1; open > 0;) {
        // Once a digit is seen, `\v\o` opens nothing: in \s\o\v\o3\v\o5\s the second \v closes the
        // index's variable, and the `\o` behind it leads to the radicand.
        if (isCodeAt(MarkupCode::Variable) && isOpenAt() && !digitSeen) {
            copyUnits(openingLength);
            ++open;
        } else if (isAsciiDigit(text_.peek()) || text_.peek() == u'$') {
            digitSeen = digitSeen || text_.peek() != u'$';
            copyUnits(1);
        } else if (text_.peek() == u':') {
            copyUnits(2);
        } else {
            // Anything else closes one level, and the closing code is written whatever stood
            // there, so the copied group is balanced.
            skipVariableBracket(text_);
            emitText(kVariableCode);
            --open;
        }
    }
}

void MarkupTranslator::copyUnits(std::size_t count) {
    emitText(text_.rest().substr(0, count));
    text_.skip(count);
}

} // namespace quillet
