/*
 * Cuts the input into tokens from front to back, with one position as the only state. next() looks
 * at two characters to choose between entity, tag, comment and text, and the private readers move
 * the position past what they consume. at() looks ahead at raw input and gives 0 past the end,
 * while take() consumes a unit and decodes it. Each call before the end advances, so a loop over
 * next() always reaches End.
 */
#include "richtext/filters/html/HtmlScanner.h"

#include "platform/os/Unicode.h"
#include "richtext/filters/Digits.h"
#include "richtext/filters/html/HtmlNames.h"

namespace quillet {
namespace {

using enum HtmlToken::Kind;

constexpr std::size_t kLongestEntity = 31;
constexpr auto kNowhere = std::u16string_view::npos;

} // namespace

// The view points into this tag's map and must not outlive it. Missing and empty attributes look
// alike here; has() tells them apart.
std::u16string_view HtmlTag::value(std::u16string_view attribute) const {
    const auto found = attributes.find(attribute);
    return found == attributes.end() ? std::u16string_view{} : found->second;
}

std::u16string HtmlTag::keyword(std::u16string_view attribute) const {
    return htmlLowerCase(value(attribute));
}

std::int32_t HtmlTag::number(std::u16string_view attribute) const {
    const std::u16string_view text = value(attribute);
    std::size_t end = text.starts_with(u'+') ? 1 : 0;
    // The limits are symmetrical, so that changing the sign for a percentage stays in range: "50%"
    // gives -50, "+5" gives 5.
    const std::int32_t amount = std::clamp(rtReadDecimal(text, end).value_or(0), -INT16_MAX, +INT16_MAX);
    return text.substr(end).starts_with(u'%') ? -amount : amount;
}

HtmlToken HtmlScanner::next() {
    if (atEnd()) return {};
    const char16_t following = at(position_ + 1);
    if (at(position_) == u'&' && (rtIsAsciiLetter(following) || following == u'#')) return entity();
    if (at(position_) == u'<' && (rtIsAsciiLetter(following) || following == u'/')) return {.kind = Tag, .tag = tag()};
    if (at(position_) == u'<' && following == u'!') {
        skipComment();
        return {Comment};
    }
    HtmlToken token{Text};
    // The first unit is taken unconditionally, so a "<" or "&" that starts nothing becomes text:
    // "a < b" comes out as "a " and "< b".
    do token.text += take();
    while (!atEnd() && at(position_) != u'<' && at(position_) != u'&');
    return token;
}

// `element` must be in lower case. Entities are not decoded, and without a closing tag the rest of
// the input is returned.
std::u16string HtmlScanner::readUntilClosing(std::u16string_view element) {
    const auto atClosingTag = [&] {
        return at(position_) == u'<' && at(position_ + 1) == u'/' &&
               htmlLowerCase(input_.substr(position_ + 2, element.size())) == element;
    };
    std::u16string text;
    while (!atEnd() && !atClosingTag()) text += take();
    return text;
}

char16_t HtmlScanner::take() {
    // Has no bounds check, so callers must know that a unit is left.
    const char16_t unit = input_[position_++];
    return unicode_ ? unit : decodeByte(CodePage::Windows1252, static_cast<unsigned char>(unit));
}

void HtmlScanner::skipBlanks() {
    while (!atEnd() && at(position_) <= u' ') ++position_;
}

void HtmlScanner::skipComment() {
    const std::u16string_view rest = input_.substr(position_);
    // Searching from index 2 lets "<!-->" count as a complete comment.
    const std::size_t dashes = rest.starts_with(u"<!--") ? rest.find(u"-->", 2) : kNowhere;
    // A comment without "-->" ends at its first ">", and only when there is none either is the
    // rest of the page skipped.
    const std::size_t end = rest.find(u'>', dashes == kNowhere ? 0 : dashes);
    position_ += end == kNowhere ? rest.size() : end + 1;
}

HtmlToken HtmlScanner::entity() {
    // next() and attributeValue() have already seen "&" and a letter or "#", so two units are
    // there.
    std::u16string written{take(), take()};
    while (written.size() <= kLongestEntity && (rtIsAsciiLetter(at(position_)) || rtIsDigit(at(position_))))
        written += take();
    const char32_t character = htmlEntity(std::u16string_view{written}.substr(1));
    if (at(position_) == u';') written += take();
    // Only a name closed by a semicolon is reported as unknown; "&foo bar" stays plain text.
    if (character == 0) return {written.ends_with(u';') ? UnknownEntity : Text, std::move(written)};
    HtmlToken token{Text};
    // Control characters turn into a blank, so "&#10;" does not bring a line break into the text.
    appendCodePoint(token.text, std::max(character, U' '));
    return token;
}

HtmlTag HtmlScanner::tag() {
    HtmlTag tag;
    tag.closing = at(++position_) == u'/';
    if (tag.closing) ++position_;
    tag.name = word();
    // Stops at "<" as well and leaves it in place, so a tag that lacks its ">" does not swallow
    // the next one. Of attributes with the same name the first is kept, since emplace does not
    // overwrite. A stray "/" yields an empty word and is stepped over, which keeps the loop
    // moving.
    for (skipBlanks(); !atEnd() && at(position_) != u'>' && at(position_) != u'<'; skipBlanks()) {
        std::u16string name = word();
        skipBlanks();
        if (at(position_) == u'=')
            tag.attributes.emplace(std::move(name), attributeValue().substr(0, HtmlTag::kLongestValue));
        else if (!name.empty())
            tag.attributes.emplace(std::move(name), u"");
        else
            ++position_;
    }
    if (at(position_) == u'>') ++position_;
    return tag;
}

std::u16string HtmlScanner::word() {
    std::u16string letters;
    while (at(position_) > u' ' && std::u16string_view{u"<>=/"}.find(at(position_)) == kNowhere) letters += take();
    return htmlLowerCase(letters);
}

std::u16string HtmlScanner::attributeValue() {
    ++position_;
    skipBlanks();
    const char16_t quote = at(position_);
    // The position moves past the quote only if there is one. If the closing quote is missing, the
    // value is read as an unquoted one, up to a blank or bracket, and lowered.
    const std::size_t end = quote == u'"' || quote == u'\'' ? input_.find(quote, ++position_) : kNowhere;
    std::u16string value;
    if (end == kNowhere) {
        while (at(position_) > u' ' && at(position_) != u'>' && at(position_) != u'<') value += take();
        return htmlLowerCase(value);
    }
    while (position_ < end) {
        if (at(position_) == u'&' && (rtIsAsciiLetter(at(position_ + 1)) || at(position_ + 1) == u'#')) {
            // Without its semicolon it is more likely the next parameter of an address.
            const std::size_t start = position_;
            const std::u16string decoded = entity().text;
            // In "?a=1&copy=2" the entity is read without a semicolon, so "&copy" is put back as
            // written.
            value += at(position_ - 1) == u';' ? decoded : input_.substr(start, position_ - start);
        } else {
            value += std::max(take(), u' ');
        }
    }
    ++position_;
    return value;
}

} // namespace quillet
