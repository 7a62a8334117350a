#pragma once

#include "platform/os/Bytes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet {

struct RtfToken {
    enum class Kind {
        End,
        Open,
        Close,
        Word,
        Star,      ///< Marks a group that a reader may skip.
        Byte,      ///< `unit` is a code in the character set of the font.
        Character, ///< `unit` is a character whatever the font.
        Binary,    ///< `text` has one byte in each unit.
    };

    Kind kind = Kind::End;
    char16_t unit = 0;
    std::u16string_view text{}; ///< A word's letters.
    /// A word's number in 16 bits, which is all that any but the count of binary data has.
    std::optional<std::int16_t> number{};

    [[nodiscard]] bool isWord(std::u16string_view word) const { return kind == Kind::Word && text == word; }
    [[nodiscard]] bool isText() const { return kind == Kind::Byte || kind == Kind::Character; }
    [[nodiscard]] std::int16_t value() const { return number.value_or(0); }
    /// A switch is on unless its number is 0.
    [[nodiscard]] bool isOn() const { return number != 0; }
};

/// Cuts RTF into tokens. Any input is accepted; line ends and control symbols without a meaning give none.
class RtfScanner {
public:
    RtfScanner() = default;
    /// In `unicode` input only "\'" escapes are bytes.
    RtfScanner(std::u16string_view input, bool unicode) : input_(input), unicode_(unicode) {}

    RtfToken next();
    [[nodiscard]] RtfToken peek() const { return RtfScanner{*this}.next(); }
    /// Reads on to the brace that closes the current group, which is the next token then.
    void skipRestOfGroup();
    /// Reads past that brace too.
    void skipGroup();

    [[nodiscard]] std::size_t position() const { return position_; }

private:
    std::optional<RtfToken> control();
    RtfToken word();

    std::u16string_view input_;
    bool unicode_ = false;
    std::size_t position_ = 0;
};

/// Collects the data of a picture or an object from its tokens: pairs of hexadecimal digits, or binary data.
class RtfDataCollector {
public:
    void add(const RtfToken& token);
    [[nodiscard]] Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
    std::optional<int> highDigit_;
};

} // namespace quillet
