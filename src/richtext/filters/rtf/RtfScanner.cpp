/*
 * Turns RTF text into tokens on demand and gathers the hexadecimal or binary data among them. The
 * scanner's only changing state is its position, so a copy can look ahead without moving the
 * original. Skipping runs through the same tokenizer, which keeps escaped braces and braces inside
 * binary data from being counted.
 */
#include "richtext/filters/rtf/RtfScanner.h"

#include "richtext/filters/Digits.h"

#include <utility>

namespace quillet {

using enum RtfToken::Kind;

RtfToken RtfScanner::next() {
    while (position_ < input_.size()) {
        const char16_t unit = input_[position_++];
        if (unit == u'{') return {Open};
        if (unit == u'}') return {Close};
        if (unit == u'\t') return {.kind = Word, .text = u"tab"};
        if (unit < u' ') continue;
        // ASCII units are bytes even in Unicode input, which the data collector relies on to find
        // hexadecimal digits.
        if (unit != u'\\') return {unicode_ && unit >= 0x80 ? Character : Byte, unit};
        if (const std::optional<RtfToken> token = control()) return *token;
    }
    return {};
}

std::optional<RtfToken> RtfScanner::control() {
    if (position_ == input_.size()) return std::nullopt;
    if (rtIsAsciiLetter(input_[position_])) return word();
    switch (const char16_t symbol = input_[position_++]) {
    case u'\\':
    case u'{':
    case u'}':
    case u':': return RtfToken{Character, symbol};
    case u'~': return RtfToken{Character, u'\u00A0'};
    case u'_': return RtfToken{Character, u'-'};
    case u'*': return RtfToken{Star};
    case u'\r':
    case u'\n': return RtfToken{.kind = Word, .text = u"par"};
    case u'\'':
        if (const std::optional<char16_t> byte = rtHexPair(input_.substr(position_))) {
            // Moves on only for a valid pair; otherwise just the backslash and quote are dropped
            // and the next units are read as usual.
            position_ += 2;
            return RtfToken{Byte, *byte};
        }
        return std::nullopt;
    default: return std::nullopt;
    }
}

RtfToken RtfScanner::word() {
    const std::size_t start = position_;
    while (position_ < input_.size() && rtIsAsciiLetter(input_[position_])) ++position_;
    RtfToken token{.kind = Word, .text = input_.substr(start, position_ - start)};
    const std::optional<std::int32_t> number = rtReadDecimal(input_, position_);
    // Keeps the low 16 bits, so 70000 becomes 4464.
    if (number) token.number = static_cast<std::int16_t>(*number);
    if (position_ < input_.size() && input_[position_] == u' ') ++position_;
    if (token.text != u"bin") return token;

    // The count uses the full number, not the 16-bit one. A negative or absent count gives no
    // data, and a count beyond the input is cut at its end.
    const std::u16string_view data =
        input_.substr(position_, static_cast<std::size_t>(std::max(number.value_or(0), 0)));
    position_ += data.size();
    return {.kind = Binary, .text = data};
}

void RtfScanner::skipRestOfGroup() {
    for (std::size_t depth = 0;;) {
        const RtfToken::Kind kind = next().kind;
        if (kind == End) return;
        if (kind == Open) ++depth;
        if (kind == Close && depth-- == 0) break;
    }
    // Steps back over the one unit of the closing brace, so that it is read again.
    --position_;
}

void RtfScanner::skipGroup() {
    skipRestOfGroup();
    next();
}

void RtfDataCollector::add(const RtfToken& token) {
    if (token.kind == Binary)
        for (const char16_t unit : token.text) bytes_.push_back(static_cast<std::uint8_t>(unit));
    const std::optional<int> digit = token.kind == Byte ? rtHexDigit(token.unit) : std::nullopt;
    if (!digit) return;
    // The first digit waits, even across calls, for its partner: 4 and then F give 4 * 16 + 15 =
    // 79. A digit left without a partner adds no byte.
    if (highDigit_)
        bytes_.push_back(static_cast<std::uint8_t>(*std::exchange(highDigit_, std::nullopt) * 16 + *digit));
    else
        highDigit_ = digit;
}

} // namespace quillet
