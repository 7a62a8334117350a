/*
 * Turns arbitrary text into XML content and names, makes random identifiers, and picks quoted
 * values out of markup. Escaping and name making both walk the text by code point through
 * codePointAt, which moves the index itself, so their loops have no increment of their own. Name
 * making tests each point against the range tables below and then passes its result through the
 * escaping. The identifier generator is the one piece of state kept between calls.
 */
#include "export/learning/XmlText.h"

#include <algorithm>
#include <array>
#include <random>
#include <span>

namespace quillet {
namespace {

// Both ends belong to the range, so a single character is written with the same value twice.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// The classes of XML 1.0 by their main blocks: Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, the Indic scripts,
// Thai, Lao, Tibetan, Georgian, Hangul, the kana and the unified ideographs.
constexpr CodeRange kBaseChars[] = {
    {0x41, 0x5A},     {0x61, 0x7A},     {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x131},    {0x134, 0x13E},
    {0x141, 0x148},   {0x14A, 0x17E},   {0x180, 0x1C3},   {0x1CD, 0x1F0},   {0x1F4, 0x1F5},   {0x1FA, 0x217},
    {0x250, 0x2A8},   {0x2BB, 0x2C1},   {0x386, 0x386},   {0x388, 0x38A},   {0x38C, 0x38C},   {0x38E, 0x3A1},
    {0x3A3, 0x3CE},   {0x3D0, 0x3D6},   {0x3DA, 0x3DA},   {0x3DC, 0x3DC},   {0x3DE, 0x3DE},   {0x3E0, 0x3E0},
    {0x3E2, 0x3F3},   {0x401, 0x40C},   {0x40E, 0x44F},   {0x451, 0x45C},   {0x45E, 0x481},   {0x490, 0x4C4},
    {0x4C7, 0x4C8},   {0x4CB, 0x4CC},   {0x4D0, 0x4EB},   {0x4EE, 0x4F5},   {0x4F8, 0x4F9},   {0x531, 0x556},
    {0x559, 0x559},   {0x561, 0x586},   {0x5D0, 0x5EA},   {0x5F0, 0x5F2},   {0x621, 0x63A},   {0x641, 0x64A},
    {0x671, 0x6B7},   {0x6BA, 0x6BE},   {0x6C0, 0x6CE},   {0x6D0, 0x6D3},   {0x6D5, 0x6D5},   {0x6E5, 0x6E6},
    {0x905, 0x939},   {0x93D, 0x93D},   {0x958, 0x961},   {0x985, 0x98C},   {0x98F, 0x990},   {0x993, 0x9A8},
    {0x9AA, 0x9B0},   {0x9B2, 0x9B2},   {0x9B6, 0x9B9},   {0x9DC, 0x9DD},   {0x9DF, 0x9E1},   {0x9F0, 0x9F1},
    {0xA05, 0xA0A},   {0xA0F, 0xA10},   {0xA13, 0xA28},   {0xA2A, 0xA30},   {0xA85, 0xA8B},   {0xA8F, 0xA91},
    {0xA93, 0xAA8},   {0xB05, 0xB0C},   {0xB13, 0xB28},   {0xB85, 0xB8A},   {0xC05, 0xC0C},   {0xC12, 0xC28},
    {0xC85, 0xC8C},   {0xC92, 0xCA8},   {0xD05, 0xD0C},   {0xD12, 0xD28},   {0xE01, 0xE2E},   {0xE30, 0xE30},
    {0xE32, 0xE33},   {0xE40, 0xE45},   {0xE81, 0xE82},   {0xE84, 0xE84},   {0xEAD, 0xEAE},   {0xF40, 0xF47},
    {0xF49, 0xF69},   {0x10A0, 0x10C5}, {0x10D0, 0x10F6}, {0x1100, 0x1100}, {0x1E00, 0x1E9B}, {0x1EA0, 0x1EF9},
    {0x1F00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45}, {0x1F48, 0x1F4D}, {0x1F50, 0x1F57}, {0x1F5F, 0x1F7D},
    {0x1F80, 0x1FB4}, {0x1FB6, 0x1FBC}, {0x1FC2, 0x1FC4}, {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3}, {0x1FD6, 0x1FDB},
    {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4}, {0x1FF6, 0x1FFC}, {0x2126, 0x2126}, {0x212A, 0x212B}, {0x212E, 0x212E},
    {0x2180, 0x2182}, {0x3041, 0x3094}, {0x30A1, 0x30FA}, {0x3105, 0x312C}, {0xAC00, 0xD7A3},
};
constexpr CodeRange kIdeographics[] = {{0x4E00, 0x9FA5}, {0x3007, 0x3007}, {0x3021, 0x3029}};
// Combining marks, like the digits and extenders below, may continue a name but not begin one,
// since makeXmlName asks for a letter first.
constexpr CodeRange kCombiningChars[] = {
    {0x300, 0x345}, {0x360, 0x361}, {0x483, 0x486},   {0x591, 0x5A1},   {0x5A3, 0x5B9},   {0x5BB, 0x5BD},
    {0x5BF, 0x5BF}, {0x5C1, 0x5C2}, {0x5C4, 0x5C4},   {0x64B, 0x652},   {0x670, 0x670},   {0x6D6, 0x6E4},
    {0x901, 0x903}, {0x93C, 0x93C}, {0x93E, 0x94D},   {0x951, 0x954},   {0x962, 0x963},   {0xE31, 0xE31},
    {0xE34, 0xE3A}, {0xE47, 0xE4E}, {0x20D0, 0x20DC}, {0x20E1, 0x20E1}, {0x302A, 0x302F}, {0x3099, 0x309A},
};
// Each run covers the ten digits of one script, except 0xBE7 to 0xBEF: Tamil has nine here,
// without a zero.
constexpr CodeRange kDigits[] = {
    {0x30, 0x39},   {0x660, 0x669}, {0x6F0, 0x6F9}, {0x966, 0x96F}, {0x9E6, 0x9EF},
    {0xA66, 0xA6F}, {0xAE6, 0xAEF}, {0xB66, 0xB6F}, {0xBE7, 0xBEF}, {0xC66, 0xC6F},
    {0xCE6, 0xCEF}, {0xD66, 0xD6F}, {0xE50, 0xE59}, {0xED0, 0xED9}, {0xF20, 0xF29},
};
constexpr CodeRange kExtenders[] = {
    {0xB7, 0xB7},   {0x2D0, 0x2D0},   {0x2D1, 0x2D1},   {0x387, 0x387},   {0x640, 0x640},   {0xE46, 0xE46},
    {0xEC6, 0xEC6}, {0x3005, 0x3005}, {0x3031, 0x3035}, {0x309D, 0x309E}, {0x30FC, 0x30FE},
};

// A linear search, so the tables need not be sorted; the ideographs above are not.
bool inRanges(std::span<const CodeRange> ranges, char32_t unit) {
    return std::ranges::any_of(ranges,
                               [unit](const CodeRange& range) { return range.first <= unit && unit <= range.last; });
}

// Stands in for a surrogate without its partner, which XML does not allow as a character. Escaping
// writes it as "&#65533;", and a name gets "_" since no table holds it.
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastAscii = 127;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// The code point at `index`, moving it past a surrogate pair.
char32_t codePointAt(const MString& text, int& index) {
    // The index must lie inside the text. It always moves on by at least one unit, which is what
    // lets the callers' loops end.
    const char16_t unit = text[index];
    if (isHighSurrogate(unit) && index + 1 < text.length() && isLowSurrogate(text[index + 1])) {
        // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        const char32_t point = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
        index += 2;
        return point;
    }
    ++index;
    return isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacementCharacter : unit;
}

} // namespace

bool isXmlBaseChar(char32_t unit) {
    return inRanges(kBaseChars, unit);
}
bool isXmlIdeographic(char32_t unit) {
    return inRanges(kIdeographics, unit);
}
bool isXmlCombiningChar(char32_t unit) {
    return inRanges(kCombiningChars, unit);
}
bool isXmlDigit(char32_t unit) {
    return inRanges(kDigits, unit);
}
bool isXmlExtender(char32_t unit) {
    return inRanges(kExtenders, unit);
}
bool isXmlLetter(char32_t unit) {
    return isXmlBaseChar(unit) || isXmlIdeographic(unit);
}

// The colon is not accepted, so a prefixed name such as "a:b" comes out of makeXmlName as "a_b".
bool isXmlNameChar(char32_t unit) {
    return isXmlLetter(unit) || isXmlDigit(unit) || unit == U'.' || unit == U'-' || unit == U'_' ||
           isXmlCombiningChar(unit) || isXmlExtender(unit);
}

// Works in one pass over the input, so the ampersands it inserts are not escaped again; a second
// call on the result would turn "&lt;" into "&amp;lt;". Apostrophes stay as they are, so an
// attribute value made with it belongs in double quotes.
MString xmlEscape(const MString& text) {
    MString escaped;
    for (int index = 0; index < text.length();) {
        const char32_t point = codePointAt(text, index);
        switch (point) {
        case U'&': escaped += "&amp;"; break;
        case U'<': escaped += "&lt;"; break;
        case U'>': escaped += "&gt;"; break;
        case U'"': escaped += "&quot;"; break;
        default:
            // Beyond ASCII a decimal reference is written, é becoming "&#233;", so the result is
            // plain ASCII whatever encoding the file has.
            if (point > kLastAscii)
                escaped += MString::concat("&#", MString{static_cast<unsigned long>(point)}, ";");
            else
                escaped += static_cast<char16_t>(point);
        }
    }
    return escaped;
}

// Replaces each code point that does not fit with one underscore: "3rd item" becomes "_rd_item",
// as a digit cannot come first. Different texts can therefore share a name, "a b" and "a/b" both
// giving "a_b", and empty text gives an empty name.
MString makeXmlName(const MString& text) {
    MString name;
    bool first = true;
    for (int index = 0; index < text.length();) {
        const int start = index;
        const char32_t point = codePointAt(text, index);
        const bool fits = first ? isXmlLetter(point) : isXmlNameChar(point);
        // Copies from the start index, so a character takes along all the units codePointAt
        // consumed.
        name += fits ? text.substring(start, index - start) : MString{"_"};
        first = false;
    }
    return xmlEscape(name);
}

MString newUuidText(bool withoutDashes) {
    static std::random_device device;
    // Seeded once from two device draws, one for each half of the seed; later calls continue the
    // same sequence.
    static std::mt19937_64 generator{(static_cast<std::uint64_t>(device()) << 32) ^ device()};
    constexpr int kDigitCount = 32;
    constexpr int kVersionDigit = 12;
    constexpr int kVariantDigit = 16;
    // Positions count hex digits, not characters written, so the dashes do not shift them: the
    // groups are 8-4-4-4-12.
    constexpr std::array kDashesBefore{8, 12, 16, 20};
    constexpr const char* kHexDigits = "0123456789ABCDEF";
    std::uniform_int_distribution<int> digit{0, 15};
    MString uuid;
    for (int position = 0; position < kDigitCount; ++position) {
        if (!withoutDashes && std::ranges::find(kDashesBefore, position) != kDashesBefore.end()) uuid += u'-';
        int value = digit(generator);
        if (position == kVersionDigit) value = 4;
        // Keeps two random bits and sets the upper two to binary 10, as the variant asks: 13
        // becomes 8 + 1 = 9, so the digit is 8, 9, A or B.
        if (position == kVariantDigit) value = 8 + (value & 3);
        uuid += static_cast<char16_t>(kHexDigits[value]);
    }
    return uuid;
}

// Takes the next double-quoted value at or after the position, whatever attribute it belongs to.
// In <img src="a.png"> from position 5, the equals sign is at 8 and the closing quote at 15, so
// five characters from 10 are returned. A missing quote gives empty text, the same as an empty
// value.
MString quotedValueAfter(const MString& text, int position) {
    const int start = text.find("=\"", position, Case::Ignore);
    if (start < 0) return {};
    const int end = text.find(u'"', start + 2);
    return end < 0 ? MString{} : text.substring(start + 2, end - start - 2);
}

} // namespace quillet
