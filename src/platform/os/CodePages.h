#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Text in the code pages of other systems, read through the C library's converters.
namespace quillet {

/// Reads characters of one code page, one at a time, so that a caller can tell a character that needs another
/// byte from one that no byte can complete. Windows code pages go by their numbers; the Macintosh ones that the
/// library does not know by number are read as their nearest relatives.
class CodePageDecoder {
public:
    explicit CodePageDecoder(std::int32_t codePage);
    ~CodePageDecoder();
    CodePageDecoder(CodePageDecoder&& other) noexcept;
    CodePageDecoder& operator=(CodePageDecoder&& other) noexcept;
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    /// False when the library cannot read the code page: then every byte is `Invalid`.
    [[nodiscard]] bool isKnown() const;

    enum class Status { Character, NeedsMore, Invalid };
    struct Result {
        Status status = Status::Invalid;
        std::u16string text{}; ///< The character, when there is one.
    };
    /// The character that all of `bytes` spell: `NeedsMore` when they begin one and end too soon, `Invalid` when
    /// they are no character or more than one.
    [[nodiscard]] Result decode(std::string_view bytes) const;

private:
    void* converter_;
};

} // namespace quillet
