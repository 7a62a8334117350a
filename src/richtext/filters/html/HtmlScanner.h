#pragma once

#include "richtext/document/Types.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

struct HtmlTag {
    static constexpr std::size_t kLongestValue = 255;

    std::u16string name{}; ///< In lower case, like the names of the attributes and their values without quotes.
    bool closing = false;
    std::map<std::u16string, std::u16string, std::less<>> attributes{};

    [[nodiscard]] bool has(std::u16string_view attribute) const { return attributes.contains(attribute); }
    /// Empty when the attribute is missing.
    [[nodiscard]] std::u16string_view value(std::u16string_view attribute) const;
    [[nodiscard]] std::u16string keyword(std::u16string_view attribute) const;
    /// The number that the value begins with, or 0; a percentage is negative. Never beyond 16 bits.
    [[nodiscard]] std::int32_t number(std::u16string_view attribute) const;
};

struct HtmlToken {
    enum class Kind { End, Text, Tag, Comment, UnknownEntity };

    Kind kind = Kind::End;
    std::u16string text{}; ///< An unknown entity is given as it was written.
    HtmlTag tag{};
};

/// Cuts a web page into text and tags, with its bytes and entities decoded. Any input is accepted.
class HtmlScanner {
public:
    HtmlScanner() = default;
    /// Input that is not `unicode` is in code page 1252.
    HtmlScanner(std::u16string_view input, bool unicode) : input_(input), unicode_(unicode) {}

    HtmlToken next();
    /// Everything up to the closing tag of `element`, as text. That tag is the next token then.
    std::u16string readUntilClosing(std::u16string_view element);

    [[nodiscard]] std::size_t position() const { return position_; }

private:
    [[nodiscard]] char16_t at(std::size_t position) const { return position < input_.size() ? input_[position] : 0; }
    [[nodiscard]] bool atEnd() const { return position_ >= input_.size(); }
    char16_t take();
    void skipBlanks();
    void skipComment();
    HtmlToken entity();
    HtmlTag tag();
    std::u16string word();
    std::u16string attributeValue();

    std::u16string_view input_;
    bool unicode_ = false;
    std::size_t position_ = 0;
};

} // namespace quillet
