/*
 * Converts text between UTF-16, UTF-8 and two 8-bit code pages, and maps or classifies single
 * UTF-16 units. The UTF conversions go through whole code points: takeUtf8 or nextCodePoint takes
 * one off the input, and appendCodePoint or appendUtf8 writes it in the other form. The code pages
 * work unit by unit instead, with a table for the bytes from 0x80 up. The only shared object made
 * at run time is the locale behind the case and letter functions, created on first use.
 */
#include "platform/os/Unicode.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cwctype>

namespace quillet {
namespace {

constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr unsigned kAsciiCount = 0x80;

/// The upper halves of the code pages, from the published mappings. Unassigned bytes stand for themselves.
using UpperHalf = std::array<char16_t, kAsciiCount>;

constexpr UpperHalf kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

constexpr UpperHalf kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

const UpperHalf& upperHalf(CodePage page) {
    return page == CodePage::MacRoman ? kMacRoman : kWindows1252;
}

// Surrogates are halves of a UTF-16 pair and no characters of their own, so they are refused along
// with values above 0x10FFFF.
bool isScalarValue(char32_t codePoint) {
    return codePoint <= kLastCodePoint && !isHighSurrogate(codePoint) && !isLowSurrogate(codePoint);
}

/// Takes one UTF-8 sequence off the front of `text`, or as much of a broken one as belongs together.
std::optional<char32_t> takeUtf8(std::string_view& text) {
    // The text must not be empty. The lead byte is removed even when the result is none, which is
    // what brings the loops in fromUtf8 and isValidUtf8 to an end.
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (lead < kAsciiCount) return lead;
    // Bytes 0x80 to 0xBF can only follow a lead, and none from 0xF8 up starts a sequence.
    if (lead < 0xC0 || lead > 0xF7) return std::nullopt;

    const int followers = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the value bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
    // followers. E2 82 AC starts with 2; then 2 << 6 | 2 gives 0x82, and 0x82 << 6 | 0x2C gives
    // U+20AC.
    char32_t codePoint = lead & (0x3F >> followers);
    for (int i = 0; i < followers; ++i) {
        // The byte that breaks the sequence stays in the text, since it may start a character
        // itself: E2 41 reads as U+FFFD, then 'A'.
        if (text.empty() || (text.front() & 0xC0) != 0x80) return std::nullopt;
        codePoint = codePoint << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    // Refuses a value spelled with more bytes than it needs, such as C0 80 for 0. Leads F5 to F7
    // get this far, but their values start at 0x140000 and fail as scalar values.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, kFirstSupplementary};
    if (codePoint < kSmallest[followers] || !isScalarValue(codePoint)) return std::nullopt;
    return codePoint;
}

void appendUtf8(std::string& text, char32_t codePoint) {
    // Each threshold passed adds one follower. U+20AC passes two, so the lead is 0xE0 | 2 and the
    // followers are 0x82 and 0xAC. The value is not checked here; toUtf8 passes only what
    // nextCodePoint returns.
    const int followers = (codePoint >= 0x80) + (codePoint >= 0x800) + (codePoint >= kFirstSupplementary);
    constexpr unsigned kLeadBits[] = {0, 0xC0, 0xE0, 0xF0};
    text += static_cast<char>(kLeadBits[followers] | codePoint >> 6 * followers);
    for (int i = followers - 1; i >= 0; --i) text += static_cast<char>(0x80 | (codePoint >> 6 * i & 0x3F));
}

locale_t unicodeLocale() {
    static const locale_t locale = [] {
        // An explicit locale keeps the results independent of setlocale. Where the system has no
        // C.UTF-8, the plain C locale takes its place. The object is kept for the life of the
        // program.
        const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return unicode ? unicode : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

} // namespace

// The position must lie inside the text. It moves by two units for a complete pair and by one
// otherwise, so whatever follows a lone surrogate is still read by itself. D83D DE00 gives 0x3D <<
// 10 | 0x200 = 0xF600, and adding 0x10000 makes U+1F600.
char32_t nextCodePoint(std::u16string_view text, std::size_t& position) {
    const char32_t unit = text[position++];
    if (isHighSurrogate(unit) && position < text.size() && isLowSurrogate(text[position]))
        return kFirstSupplementary + ((unit & 0x3FF) << 10 | (text[position++] & 0x3FF));
    return isScalarValue(unit) ? unit : kReplacementCharacter;
}

void appendCodePoint(std::u16string& text, char32_t codePoint) {
    if (!isScalarValue(codePoint)) {
        text += kReplacementCharacter;
    } else if (codePoint < kFirstSupplementary) {
        text += static_cast<char16_t>(codePoint);
    } else {
        // Undoes the sum in nextCodePoint: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
        // give D83D. The low ten bits need no subtraction, because 0x10000 leaves them unchanged.
        text += static_cast<char16_t>(0xD800 | (codePoint - kFirstSupplementary) >> 10);
        text += static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF));
    }
}

std::string toUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) appendUtf8(result, nextCodePoint(text, position));
    return result;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string result;
    // No sequence yields more units than it has bytes, so this one reservation is enough.
    result.reserve(text.size());
    while (!text.empty()) appendCodePoint(result, takeUtf8(text).value_or(kReplacementCharacter));
    return result;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty())
        if (!takeUtf8(text)) return false;
    return true;
}

// A mark with nothing after it gives empty text, which differs from none. An odd last byte is
// dropped, and surrogates are copied without a check.
std::optional<std::u16string> fromMarkedUtf16(std::string_view bytes) {
    const bool lowFirst = bytes.starts_with("\xFF\xFE");
    if (!lowFirst && !bytes.starts_with("\xFE\xFF")) return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // lowFirst serves as an offset of 0 or 1 to the high byte. In FF FE 41 00 the high byte is at
    // 3 and the low one at 2, which gives 0x0041.
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2)
        text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[at + lowFirst]) << 8 |
                                      static_cast<std::uint8_t>(bytes[at + !lowFirst]));
    return text;
}

// Works on one unit, so a character stored as a surrogate pair cannot be mapped this way; the same
// holds for toUpperCase and isLetter.
char16_t toLowerCase(char16_t unit) {
    return static_cast<char16_t>(towlower_l(unit, unicodeLocale()));
}

char16_t toUpperCase(char16_t unit) {
    return static_cast<char16_t>(towupper_l(unit, unicodeLocale()));
}

bool isLetter(char16_t unit) {
    return iswalpha_l(unit, unicodeLocale()) != 0;
}

char16_t decodeByte(CodePage page, unsigned char byte) {
    return byte < kAsciiCount ? char16_t{byte} : upperHalf(page)[byte - kAsciiCount];
}

// Searches the table and turns the index back into a byte: in Windows1252, U+20AC is entry 0 and
// becomes 0x80. None means that the page has no such character.
std::optional<unsigned char> encodeUnit(CodePage page, char16_t unit) {
    if (unit < kAsciiCount) return static_cast<unsigned char>(unit);
    const UpperHalf& table = upperHalf(page);
    const auto found = std::ranges::find(table, unit);
    if (found == table.end()) return std::nullopt;
    return static_cast<unsigned char>(kAsciiCount + (found - table.begin()));
}

std::u16string decodeText(CodePage page, std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    // The parameter is an unsigned char so that bytes from 0x80 up do not arrive negative and
    // spoil the table index.
    std::ranges::transform(bytes, text.begin(), [page](unsigned char byte) { return decodeByte(page, byte); });
    return text;
}

// One byte comes out for each unit, so a surrogate pair turns into two substitutes.
std::string encodeText(CodePage page, std::u16string_view text, char substitute) {
    std::string bytes(text.size(), '\0');
    std::ranges::transform(text, bytes.begin(), [=](char16_t unit) {
        return static_cast<char>(encodeUnit(page, unit).value_or(substitute));
    });
    return bytes;
}

} // namespace quillet
