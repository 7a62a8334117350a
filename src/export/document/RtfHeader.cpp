#include "export/document/RtfHeader.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kTwipsPerPoint = 20;
constexpr std::u16string_view kColourReferences[] = {u"cf", u"brdrcf", u"clcbpat"};

bool isLetter(char16_t unit) {
    return unit >= u'a' && unit <= u'z';
}

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

/// Reads the word whose backslash is at `position`, and moves on to just behind its number.
RtfControlWord readControlWord(const MString& rtf, int& position) {
    const int nameStart = ++position;
    while (isLetter(rtf[position])) ++position;
    const int nameEnd = position;
    if (rtf[position] == u'-' && isDigit(rtf[position + 1])) ++position;
    while (isDigit(rtf[position])) ++position;
    return {rtf.view().substr(nameStart, nameEnd - nameStart),
            position > nameEnd ? rtf.substring(nameEnd, position - nameEnd).toLong() : std::nullopt};
}

/// Just behind the brace that closes the group opened at `position`.
int groupEndAfter(const MString& rtf, int position) {
    for (int depth = 0; position < rtf.length(); ++position) {
        if (rtf[position] == u'\\')
            ++position;
        else if (rtf[position] == u'{')
            ++depth;
        else if (rtf[position] == u'}' && --depth == 0)
            return position + 1;
    }
    return rtf.length();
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
MString onOneLine(MString entry) {
    entry.replace("\n", "");
    entry.replace("\r\\", "\\");
    entry.replace("\r", " ");
    return entry.trimmed();
}

std::map<int, MString> readFonts(const MString& table) {
    std::map<int, MString> fonts;
    for (int start = table.find(u'{'); start >= 0;) {
        const int end = groupEndAfter(table, start);
        const MString entry = onOneLine(table.substring(start + 1, end - start - 2));
        int position = 0;
        if (const auto number = readControlWord(entry, position).value) fonts[*number] = entry.substring(position);
        start = table.find(u'{', end);
    }
    return fonts;
}

std::vector<MString> readColours(const MString& table) {
    std::vector<MString> colours;
    for (int start = 0, end = 0; (end = table.find(u';', start)) >= 0; start = end + 1)
        colours.push_back(onOneLine(table.substring(start, end - start)));
    return colours;
}

std::optional<int> numberOfFont(const RtfHeader& header, const MString& description) {
    const auto font = std::ranges::find(header.fonts, description, [](const auto& entry) { return entry.second; });
    return font == header.fonts.end() ? std::nullopt : std::optional{font->first};
}

} // namespace

MString rtfControlWord(std::u16string_view name, int value) {
    return MString::concat("\\", name, MString{value});
}

MString rtfLength(std::u16string_view name, int points) {
    return rtfControlWord(name, points * kTwipsPerPoint);
}

MString rewriteControlWords(const MString& rtf,
                            const std::function<std::optional<MString>(const RtfControlWord&)>& replacement) {
    MString result;
    int copied = 0;
    for (int position = rtf.find(u'\\'); position >= 0; position = rtf.find(u'\\', position)) {
        const int start = position;
        if (!isLetter(rtf[position + 1])) {
            position += 2;
        } else if (const auto text = replacement(readControlWord(rtf, position))) {
            result += rtf.substring(copied, start - copied) + *text;
            copied = position;
        }
    }
    return result + rtf.substring(copied);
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
    takeTable(rest, "\\stylesheet");

    const MString ending = "\\par}";
    const int start = rest.find("\\pard");
    const int end = rest.endsWith(ending) ? rest.length() - ending.length() : rest.findLast(u'}');
    if (start < 0 || end < start) return part;
    // The empty group ends a last control word, which would otherwise swallow a blank that is joined on.
    part.body = rewriteControlWords(rest.substring(start, end - start) + "{}", [](const RtfControlWord& word) {
        return word.name == u"s" ? std::optional<MString>{"\\s0"} : std::nullopt;
    });
    return part;
}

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
    return rewriteControlWords(part.body, [&](const RtfControlWord& word) -> std::optional<MString> {
        const int number = word.value.value_or(-1);
        if (word.name == u"f" && part.header.fonts.contains(number))
            return rtfControlWord(word.name, numberOfFont(document, part.header.fonts.at(number)).value_or(0));
        if (std::ranges::count(kColourReferences, word.name) == 0 || number < 0 ||
            number >= std::ssize(part.header.colours))
            return std::nullopt;
        const auto colour = std::ranges::find(document.colours, part.header.colours[number]);
        return rtfControlWord(word.name, static_cast<int>(colour - document.colours.begin()));
    });
}

} // namespace quillet
