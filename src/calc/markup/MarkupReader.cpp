/*
 * Walks markup with one cursor and splits it into plain units, escaped pairs and codes, which go
 * to the virtual `emit` and `readCode`. A part is read by calling `run` again from within
 * `readCode`: the nested run stops on the code that ends the part and leaves it there for the
 * caller to accept.
 */
#include "calc/markup/MarkupReader.h"

#include "calc/expression/Postfix.h"
#include "calc/markup/VariableReference.h"

#include <utility>

namespace quillet {
namespace {

constexpr char16_t kEscape = u'\\';
constexpr std::size_t kCodeLength = 2;
constexpr std::u16string_view kDroppedCodes = u"awz";

// A backslash before any other unit, such as a capital letter or a second backslash, is text and
// is emitted as a pair.
bool isCodeUnit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || unit == u'|' || unit == u'~';
}

} // namespace

std::size_t MarkupReader::run() {
    // Beyond the limit nothing is consumed, so the cursor stays at the start of the part.
    if (++depth_ <= kDeepestNesting) {
        while (!isPartEndAt(depth_ > 1)) {
            if (text_.peek() != kEscape) {
                emit(text_.take());
            } else if (isCodeUnit(text_.peek(1))) {
                readCode(MarkupCode{text_.peek(1)});
            } else {
                emitText(text_.rest().substr(0, kCodeLength));
                text_.skip(kCodeLength);
            }
        }
    }
    --depth_;
    return position();
}

void MarkupReader::readCode(MarkupCode code) {
    if (kDroppedCodes.find(static_cast<char16_t>(code)) == kDroppedCodes.npos)
        copyConstruct();
    else
        skipConstruct();
}

void MarkupReader::emitText(std::u16string_view units) {
    for (const char16_t unit : units) emit(unit);
}

void MarkupReader::runOn(std::u16string_view markup) {
    const TextCursor outer = std::exchange(text_, TextCursor{markup});
    // `position` subtracts what is left from the length, so cursor and length must be exchanged
    // and restored together.
    const std::size_t outerLength = std::exchange(length_, markup.size());
    run();
    text_ = outer;
    length_ = outerLength;
}

bool MarkupReader::isPartEndAt(bool nested) const {
    using enum MarkupCode;
    if (text_.peek() != kEscape) return text_.peek() == 0;
    // One code both opens and closes these, so it ends a part only without `\o` behind it: in
    // \f\o3\x4\f the last \f ends the 4, while \f\o there would start a nested fraction.
    if (isCodeAt(Fraction) || isCodeAt(Quotient) || isCodeAt(Root)) return !isOpenAt();
    if (isCodeAt(Integral) || isCodeAt(Sum)) return nested && !isOpenAt();
    // These end the outermost run too, so its caller learns only from `position` whether all was
    // read.
    return isCodeAt(EndOfPart) || isCodeAt(Open) || isCodeAt(Break);
}

bool MarkupReader::isCodeAt(MarkupCode code) const {
    return text_.peek() == kEscape && MarkupCode{text_.peek(1)} == code;
}

bool MarkupReader::isOpenAt() const {
    return text_.peek(kCodeLength) == kEscape && MarkupCode{text_.peek(kCodeLength + 1)} == MarkupCode::Open;
}

bool MarkupReader::acceptCode(MarkupCode code) {
    if (!isCodeAt(code)) return false;
    text_.skip(kCodeLength);
    return true;
}

void MarkupReader::skipOpening() {
    text_.skip(kCodeLength);
    acceptCode(MarkupCode::Open);
}

void MarkupReader::skipClosing(MarkupCode code) {
    acceptCode(MarkupCode::EndOfPart);
    acceptCode(code);
}

std::u16string_view MarkupReader::takeConstruct() {
    using enum MarkupCode;
    const TextCursor start = text_;
    const MarkupCode code{text_.peek(1)};
    const bool isSwitch = code == Bold || code == Underline || code == Raise || code == Lower;

    // For a switch, an `\o` behind it is not an opening, so just the code is taken.
    if (!isOpenAt() || isSwitch) {
        text_.skip(kCodeLength);
    } else if (code == Variable) {
        readVariableReference(text_);
    } else if (code == Symbol || code == Graphic) {
        takeName();
    } else {
        int open = 0;
        // Only the construct's own code is counted: in \f\o\f\o1\x2\x\f\x3\x\f the count goes 1,
        // 2, 1, 0. Skipping a backslash together with its unit keeps an escaped backslash from
        // starting a code. An unclosed construct runs to the end of the text.
        do {
            if (acceptCode(code))
                open += acceptCode(Open) ? 1 : -1;
            else
                text_.skip(text_.peek() == kEscape ? kCodeLength : 1);
        } while (open > 0 && !text_.atEnd());
    }
    return text_.since(start);
}

std::u16string_view MarkupReader::takeName() {
    const MarkupCode code{text_.peek(1)};
    skipOpening();
    const TextCursor start = text_;
    while (!text_.atEnd() && !isCodeAt(code)) text_.skip();
    const std::u16string_view name = text_.since(start);
    acceptCode(code);
    return name;
}

std::u16string_view MarkupReader::readPart() {
    const TextCursor start = text_;
    // Counts as nested at any depth, so a closing integral or sum code ends the part even in the
    // outermost run.
    while (!isPartEndAt(true)) {
        if (text_.peek() != kEscape)
            text_.skip();
        else if (isCodeUnit(text_.peek(1)))
            skipConstruct();
        else
            text_.skip(kCodeLength);
    }
    return text_.since(start);
}

bool MarkupReader::isIndexAt() {
    const TextCursor start = text_;
    readPart();
    // The exchange puts the cursor back and tests the place where the part ended.
    return std::exchange(text_, start).isAt(kOpenCode);
}

} // namespace quillet
