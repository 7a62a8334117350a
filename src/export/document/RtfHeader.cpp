/*
 * Brings separately translated RTF texts onto one shared font table and one shared colour table. A
 * document is first split into a header, read from its own tables, and a body that still uses its
 * own numbers. The header is then merged into the shared one, and the body's references are
 * translated by looking up each old entry's text there. Merging has to come before remapping: a
 * font that was not merged becomes font 0, and such a colour gets the index one past the table's
 * end. Edits to bodies go through one left-to-right scan over control words, which hands each word
 * to a callback.
 */
#include "export/document/RtfHeader.h"

#include <algorithm>
#include <cstdint>

namespace quillet {
namespace {

constexpr int kTwipsPerPoint = 20;
// Compared with whole word names. A colour reference under another name passes through with the
// part's own number.
constexpr std::u16string_view kColourReferences[] = {u"cf", u"brdrcf", u"clcbpat"};

bool isLetter(char16_t unit) {
    return unit >= u'a' && unit <= u'z';
}

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

/// The unit at `position`, or 0 beyond the end.
char16_t unitAt(std::u16string_view rtf, std::size_t position) {
    // The 0 is neither a letter, a digit nor a backslash, so scanning loops stop at the end
    // without a bounds check of their own.
    return position < rtf.size() ? rtf[position] : u'\0';
}

/// The number of a control word, which may be negative; one beyond the range of an `int` is cut to it.
class WordNumber {
public:
    // Capping at 2^40 keeps the next multiplication by ten within 64 bits however many digits
    // follow, and is still far enough out for `value` to clamp to the limit of an int.
    void add(char16_t digit) { magnitude_ = std::min(magnitude_ * kBase + (digit - u'0'), kBeyondAnyInt); }
    [[nodiscard]] int value(bool negative) const {
        return static_cast<int>(std::clamp<std::int64_t>(negative ? -magnitude_ : magnitude_, INT32_MIN, INT32_MAX));
    }

private:
    static constexpr std::int64_t kBase = 10;
    static constexpr std::int64_t kBeyondAnyInt = std::int64_t{1} << 40;
    std::int64_t magnitude_ = 0;
};

/// Reads the word whose backslash is at `position`, and moves on to just behind its number.
RtfControlWord readControlWord(std::u16string_view rtf, std::size_t& position) {
    const std::size_t nameStart = ++position;
    while (isLetter(unitAt(rtf, position))) ++position;
    const std::size_t nameEnd = position;
    // A minus counts only with a digit behind it. "\li-360 x" gives "li" and -360 and stops at the
    // blank, which stays in the text.
    const bool negative = unitAt(rtf, position) == u'-' && isDigit(unitAt(rtf, position + 1));
    if (negative) ++position;
    WordNumber number;
    while (isDigit(unitAt(rtf, position))) number.add(rtf[position++]);
    // The name is a view into `rtf`, so the word must not outlive that text.
    return {rtf.substr(nameStart, nameEnd - nameStart),
            position > nameEnd ? std::optional{number.value(negative)} : std::nullopt};
}

RtfControlWord readControlWord(const MString& rtf, int& position) {
    auto at = static_cast<std::size_t>(position);
    const RtfControlWord word = readControlWord(rtf.view(), at);
    position = static_cast<int>(at);
    return word;
}

/// Cuts the group out of `rtf`, and answers what it held behind its control word.
MString takeTable(MString& rtf, const MString& word) {
    const int start = rtf.find("{" + word);
    if (start < 0) return {};
    const int end = groupEndAfter(rtf, start);
    const int contentStart = start + 1 + word.length();
    MString content = rtf.substring(contentStart, end - 1 - contentStart);
    rtf.remove(start, end - start);
    return content;
}

/// A line may end anywhere, also in place of the blank behind a control word.
MString onOneLine(const MString& entry) {
    const std::u16string_view text = entry.view();
    std::u16string joined;
    joined.reserve(text.size());
    for (std::size_t position = 0; position < text.size(); ++position) {
        if (text[position] == u'\n') continue;
        if (text[position] != u'\r') {
            joined += text[position];
            continue;
        }
        // Before a backslash no blank is added, so an entry reads the same wherever its lines were
        // broken; entries are later matched by their exact text.
        std::size_t next = position + 1;
        while (unitAt(text, next) == u'\n') ++next;
        if (unitAt(text, next) != u'\\') joined += u' ';
    }
    return MString{std::move(joined)}.trimmed();
}

std::map<int, MString> readFonts(const MString& table) {
    std::map<int, MString> fonts;
    for (int start = table.find(u'{'); start >= 0;) {
        const int end = groupEndAfter(table, start);
        const MString entry = onOneLine(table.substring(start + 1, end - start - 2));
        int position = 0;
        // "\f3\froman Times;" is stored under 3 as "\froman Times;". An entry without a number is
        // dropped.
        if (const auto number = readControlWord(entry, position).value) fonts[*number] = entry.substring(position);
        start = table.find(u'{', end);
    }
    return fonts;
}

std::vector<MString> readColours(const MString& table) {
    std::vector<MString> colours;
    // A colour's number is its place in the list, so empty entries must be kept:
    // ";\red255\green0\blue0;" gives an empty colour 0 and red as 1. Text behind the last
    // semicolon is ignored.
    for (int start = 0, end = 0; (end = table.find(u';', start)) >= 0; start = end + 1)
        colours.push_back(onOneLine(table.substring(start, end - start)));
    return colours;
}

std::optional<int> numberOfFont(const RtfHeader& header, const MString& description) {
    const auto font = std::ranges::find(header.fonts, description, [](const auto& entry) { return entry.second; });
    return font == header.fonts.end() ? std::nullopt : std::optional{font->first};
}

} // namespace

int groupEndAfter(const MString& rtf, int position) {
    for (int depth = 0; position < rtf.length(); ++position) {
        // The unit behind a backslash is skipped, so escaped braces do not count: "{a\}b}" from 0
        // answers 6.
        if (rtf[position] == u'\\')
            ++position;
        else if (rtf[position] == u'{')
            ++depth;
        else if (rtf[position] == u'}' && --depth == 0)
            return position + 1;
    }
    return rtf.length();
}

// Adds no blank behind the number; a caller that goes on with plain text has to add one.
MString rtfControlWord(std::u16string_view name, int value) {
    return MString::concat("\\", name, MString{value});
}

MString rtfLength(std::u16string_view name, int points) {
    return rtfControlWord(name, points * kTwipsPerPoint);
}

MString rewriteControlWords(const MString& rtf,
                            const std::function<std::optional<MString>(const RtfControlWord&)>& replacement) {
    const std::u16string_view text = rtf.view();
    std::u16string result;
    // Everything before `copied` is already in `result` or replaced. Replacements are not scanned
    // again, so one may contain the very word it replaces.
    std::size_t copied = 0;
    for (std::size_t position = text.find(u'\\'); position != std::u16string_view::npos;
         position = text.find(u'\\', position)) {
        const std::size_t start = position;
        if (!isLetter(unitAt(text, position + 1))) {
            // Skips the escaped unit too, so the second backslash of a pair cannot start a word.
            position += 2;
        } else if (const auto replaced = replacement(readControlWord(text, position))) {
            if (result.empty()) result.reserve(text.size());
            result.append(text.substr(copied, start - copied)).append(replaced->view());
            copied = position;
        }
    }
    if (copied == 0) return rtf;
    result.append(text.substr(copied));
    return MString{std::move(result)};
}

MString RtfHeader::getText() const {
    MString text = "\\rtf1\\mac\\deff0\\uc1{\\fonttbl";
    for (const auto& [number, description] : fonts)
        text += MString::concat("{", rtfControlWord(u"f", number), description, "}");
    text += "}{\\colortbl";
    for (const MString& colour : colours) text += colour + u';';
    return text + u'}';
}

RtfPart splitRtfDocument(const MString& document) {
    MString rest = document;
    RtfPart part;
    part.header.fonts = readFonts(takeTable(rest, "\\fonttbl"));
    part.header.colours = readColours(takeTable(rest, "\\colortbl"));
    // The style sheet is dropped, and with the tables gone the search below cannot find a "\pard"
    // inside them.
    takeTable(rest, "\\stylesheet");

    const MString ending = "\\par}";
    const int start = rest.find("\\pard");
    const int end = rest.endsWith(ending) ? rest.length() - ending.length() : rest.findLast(u'}');
    // The header is filled even when no body is found.
    if (start < 0 || end < start) return part;
    // The empty group ends a last control word, which would otherwise swallow a blank that is joined on.
    part.body = rewriteControlWords(rest.substring(start, end - start) + "{}", [](const RtfControlWord& word) {
        return word.name == u"s" ? std::optional<MString>{"\\s0"} : std::nullopt;
    });
    return part;
}

// Numbers already given never change, so bodies remapped earlier stay right. With Times as 0 in
// the document, a part with Helvetica 0 and Times 1 adds only Helvetica, as 1.
void mergeRtfHeader(RtfHeader& document, const RtfHeader& part) {
    for (const auto& [number, description] : part.fonts) {
        if (numberOfFont(document, description)) continue;
        int free = 0;
        while (document.fonts.contains(free)) ++free;
        document.fonts[free] = description;
    }
    for (const MString& colour : part.colours)
        if (std::ranges::count(document.colours, colour) == 0) document.colours.push_back(colour);
}

MString remapReferences(const RtfPart& part, const RtfHeader& document) {
    // In that example "\f0" becomes "\f1" and "\f1" becomes "\f0"; a single pass keeps the two
    // from being swapped back.
    return rewriteControlWords(part.body, [&](const RtfControlWord& word) -> std::optional<MString> {
        const int number = word.value.value_or(-1);
        if (word.name == u"f" && part.header.fonts.contains(number))
            return rtfControlWord(word.name, numberOfFont(document, part.header.fonts.at(number)).value_or(0));
        // A colour word without a number, or with one outside the part's table, is left as it
        // stands.
        if (std::ranges::count(kColourReferences, word.name) == 0 || number < 0 ||
            number >= std::ssize(part.header.colours))
            return std::nullopt;
        const auto colour = std::ranges::find(document.colours, part.header.colours[number]);
        return rtfControlWord(word.name, static_cast<int>(colour - document.colours.begin()));
    });
}

} // namespace quillet
