/*
 * Writes and reads the trailer that keeps typed text behind a record's fixed bytes, and converts
 * text between UTF-8 and the 8-bit form of the fields. Reading and changing a trailer share one
 * walk over its entries, which checks each length before use and rejects a trailer that is cut
 * short. Both field forms start from the same cut and trimmed characters, so they agree in length
 * and position. Characters are counted as code points, not as bytes or UTF-16 units.
 */
#include "delivery/records/TypedTexts.h"

#include "platform/os/Unicode.h"

#include <array>

namespace quillet {
namespace {

constexpr std::array<std::uint8_t, 4> kTag{'Q', 'T', 'X', 'T'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kMostEntries = 255;
constexpr char kMissingCharacter = '_';

/// The code points of UTF-8 text, up to a zero, at most `width` of them, without trailing blanks.
std::u32string fieldCharacters(std::string_view text, std::size_t width) {
    // The cut comes before the trimming, so a blank left at the edge goes too: "ab cd" in a width
    // of 3 becomes "ab ", then "ab".
    const std::u16string units = fromUtf8(text);
    std::u32string characters;
    for (std::size_t position = 0; position < units.size() && characters.size() < width;) {
        const char32_t character = nextCodePoint(units, position);
        if (character == U'\0') break;
        characters += character;
    }
    while (!characters.empty() && characters.back() == U' ') characters.pop_back();
    return characters;
}

/// Where the entries of a trailer lie: each one's text, with its field number.
struct Entry {
    std::uint8_t field;
    std::size_t offset;
    std::size_t length;
};

// Offsets count from the start of `behindFixed`. No answer means there is no usable trailer, while
// an empty list is a trailer with a count of 0.
std::optional<std::vector<Entry>> entriesOf(ByteSpan behindFixed) {
    if (behindFixed.size() < kTypedTextsHeader || !std::equal(kTag.begin(), kTag.end(), behindFixed.begin()) ||
        behindFixed[kTag.size()] != kVersion)
        return std::nullopt;
    const std::size_t count = behindFixed[kTag.size() + 1];
    std::vector<Entry> entries;
    std::size_t at = kTypedTextsHeader;
    for (std::size_t i = 0; i < count; ++i) {
        // `at` never passes the end, because each step forward is checked first; the subtraction
        // therefore cannot wrap around.
        if (behindFixed.size() - at < kTypedTextEntryHeader) return std::nullopt;
        const std::uint8_t field = behindFixed[at];
        // High byte first: 0x01 and 0x2C give 256 + 44 = 300.
        const std::size_t length = std::size_t{behindFixed[at + 1]} << 8 | behindFixed[at + 2];
        at += kTypedTextEntryHeader;
        if (behindFixed.size() - at < length) return std::nullopt;
        entries.push_back({field, at, length});
        at += length;
    }
    return entries;
}

} // namespace

Bytes typedTextsTrailer(std::span<const TypedText> texts) {
    if (texts.empty()) return {};
    ByteWriter writer;
    writer.bytes(kTag).u8(kVersion).u8(static_cast<std::uint8_t>(std::min(texts.size(), kMostEntries)));
    // Stops at 255 entries to match the count byte. A text must stay below 65536 bytes to fit its
    // length field. "Dvořák" takes 8 bytes of UTF-8, so as the only entry it makes a trailer of 6
    // + 3 + 8 = 17 bytes.
    for (const TypedText& text : texts.first(std::min(texts.size(), kMostEntries)))
        writer.u8(text.field).u16(static_cast<std::uint16_t>(text.text.size())).bytes(asBytes(text.text));
    return writer.take();
}

std::vector<TypedText> readTypedTexts(ByteSpan behindFixed) {
    const auto entries = entriesOf(behindFixed);
    if (!entries) return {};
    std::vector<TypedText> texts;
    for (const Entry& entry : *entries) {
        const std::string_view text = asText(behindFixed.subspan(entry.offset, entry.length));
        // One bad text discards them all, including those already collected.
        if (!isValidUtf8(text)) return {};
        texts.push_back({entry.field, std::string{text}});
    }
    return texts;
}

void changeTypedTexts(std::span<std::uint8_t> behindFixed, std::uint8_t first, std::uint8_t last,
                      const std::function<void(std::span<std::uint8_t>)>& change) {
    // The texts are not checked for UTF-8 here, as scrambled ones need not be valid. Field numbers
    // and lengths stay untouched, so the same walk finds the entries again when they are
    // unscrambled.
    const auto entries = entriesOf(behindFixed);
    if (!entries) return;
    for (const Entry& entry : *entries)
        if (entry.field >= first && entry.field <= last) change(behindFixed.subspan(entry.offset, entry.length));
}

std::string storedFieldForm(std::string_view text, std::size_t width) {
    std::string bytes;
    for (const char32_t character : fieldCharacters(text, width)) {
        // Without the range test the cast would drop the high bits and turn U+10041 into "A".
        const auto byte =
            character <= 0xFFFF ? encodeUnit(CodePage::MacRoman, static_cast<char16_t>(character)) : std::nullopt;
        // A zero byte would end the field early, so it is replaced as well. "Dvořák" becomes
        // "Dvo_ák", still six characters.
        bytes += byte && *byte != 0 ? static_cast<char>(*byte) : kMissingCharacter;
    }
    return bytes;
}

std::string typedFieldForm(std::string_view text, std::size_t width) {
    std::u16string units;
    for (const char32_t character : fieldCharacters(text, width)) appendCodePoint(units, character);
    return toUtf8(units);
}

std::string fieldBytesText(std::span<const char> field) {
    // The size bounds the search because a full field, such as a password of 8 characters, has no
    // zero.
    std::size_t length = 0;
    while (length < field.size() && field[length] != '\0') ++length;
    return toUtf8(decodeText(CodePage::MacRoman, {field.data(), length}));
}

std::string characterRange(std::string_view text, std::size_t start, std::size_t count) {
    const std::u16string units = fromUtf8(text);
    const auto skip = [&](std::size_t position, std::size_t characters) {
        for (std::size_t i = 0; i < characters && position < units.size(); ++i) nextCodePoint(units, position);
        return position;
    };
    // `skip` turns a number of characters into a UTF-16 position and stops at the end, so a start
    // past the text gives an empty result. In "x", U+1F600, "y", start 1 and count 1 select units
    // 1 to 2, keeping the surrogate pair whole.
    const std::size_t from = skip(0, start);
    return toUtf8(std::u16string_view{units}.substr(from, skip(from, count) - from));
}

std::size_t characterCount(std::string_view text) {
    const std::u16string units = fromUtf8(text);
    std::size_t count = 0;
    // `nextCodePoint` moves `position` on; that same text has 4 units but counts 3.
    for (std::size_t position = 0; position < units.size(); ++count) nextCodePoint(units, position);
    return count;
}

} // namespace quillet
