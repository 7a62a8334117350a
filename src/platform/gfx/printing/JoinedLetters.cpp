#include "platform/gfx/printing/JoinedLetters.h"

#include "platform/gfx/printing/PdfFileLayout.h"

#include "platform/gfx/fonts/ArabicForms.h"
#include "platform/os/MaintenanceLog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::gfx {
namespace {

using namespace pdf;

constexpr Text kToUnicode = "/ToUnicode";
/// A range of a character map covers at most this many codes of two bytes.
constexpr std::uint32_t kMostCodes = 0x10000;
constexpr std::size_t kHexDigitsPerUnit = 4;

/// The objects that fonts name as their ToUnicode maps.
std::set<std::size_t> toUnicodeMaps(Text file) {
    std::set<std::size_t> maps;
    for (std::size_t found = file.find(kToUnicode); found != Text::npos; found = file.find(kToUnicode, found + 1)) {
        std::size_t at = pastBlanks(file, found + kToUnicode.size());
        const auto number = numberAt(file, at);
        at = pastBlanks(file, at);
        const auto generation = numberAt(file, at);
        if (number && generation && startsAt(file, pastBlanks(file, at), "R")) maps.insert(*number);
    }
    return maps;
}

/// A stream object whose length is in its dictionary.
struct StreamObject {
    std::size_t begin = 0; ///< of its number
    std::size_t end = 0;   ///< past "endobj"
    std::size_t lengthAt = 0;
    std::size_t lengthDigits = 0;
    std::size_t dataBegin = 0;
    std::size_t dataLength = 0;
};

StreamObject readStream(Text file, std::size_t number, std::size_t offset) {
    StreamObject stream{.begin = offset};
    std::size_t at = offset;
    if (numberAt(file, at) != number) laidOutOtherwise("a map is not where the table says");
    at = pastBlanks(file, at);
    if (!numberAt(file, at) || !startsAt(file, pastBlanks(file, at), "obj")) laidOutOtherwise("a map is no object");
    const std::size_t dictionary = file.find("<<", at);
    const std::size_t keyword = file.find("stream", at);
    if (dictionary == Text::npos || keyword == Text::npos || dictionary > keyword)
        laidOutOtherwise("a map is no stream");
    const Text entries = file.substr(dictionary + 2, keyword - dictionary - 2);
    // The writer writes its maps as they are, and a dictionary within would be no map's.
    if (entries.find("/Filter") != Text::npos) laidOutOtherwise("a map is compressed (/Filter)");
    if (entries.find("<<") != Text::npos) laidOutOtherwise("a map's dictionary holds another");
    const std::size_t length = entries.find("/Length");
    if (length == Text::npos) laidOutOtherwise("a map has no /Length");
    std::size_t digits = pastBlanks(entries, length + Text{"/Length"}.size());
    stream.lengthAt = dictionary + 2 + digits;
    const auto dataLength = numberAt(entries, digits);
    // A length kept in an object of its own is not how the writer writes a map.
    const std::size_t afterLength = pastBlanks(entries, digits);
    if (!dataLength || (afterLength < entries.size() && std::isdigit(static_cast<unsigned char>(entries[afterLength]))))
        laidOutOtherwise("a map's /Length is kept in an object of its own");
    stream.lengthDigits = dictionary + 2 + digits - stream.lengthAt;
    stream.dataLength = *dataLength;
    at = keyword + Text{"stream"}.size();
    if (startsAt(file, at, "\r")) ++at;
    if (!startsAt(file, at, "\n")) laidOutOtherwise("a map's data does not begin on a line of its own");
    stream.dataBegin = at + 1;
    if (stream.dataLength > file.size() - stream.dataBegin) laidOutOtherwise("a map runs past the end of the file");
    at = pastBlanks(file, stream.dataBegin + stream.dataLength);
    if (!startsAt(file, at, "endstream")) laidOutOtherwise("a map's /Length does not end its data");
    at = pastBlanks(file, at + Text{"endstream"}.size());
    if (!startsAt(file, at, "endobj")) laidOutOtherwise("a map's object does not end after its data");
    stream.end = at + Text{"endobj"}.size();
    return stream;
}

bool isHexString(Text token) {
    return token.size() >= 2 && token.front() == '<' && token.back() == '>';
}

/// The UTF-16 units that a map's hex string gives a glyph.
std::optional<std::u16string> unitsOf(Text token) {
    if (!isHexString(token)) return std::nullopt;
    const Text digits = token.substr(1, token.size() - 2);
    if (digits.size() % kHexDigitsPerUnit != 0) return std::nullopt;
    std::u16string units;
    for (std::size_t at = 0; at < digits.size(); at += kHexDigitsPerUnit) {
        std::uint16_t unit = 0;
        const char* const first = digits.data() + at;
        const auto [end, error] = std::from_chars(first, first + kHexDigitsPerUnit, unit, 16);
        if (error != std::errc{} || end != first + kHexDigitsPerUnit) return std::nullopt;
        units.push_back(static_cast<char16_t>(unit));
    }
    return units;
}

std::optional<std::uint32_t> codeOf(Text token) {
    if (!isHexString(token)) return std::nullopt;
    std::uint32_t code = 0;
    const auto [end, error] = std::from_chars(token.data() + 1, token.data() + token.size() - 1, code, 16);
    if (error != std::errc{} || end != token.data() + token.size() - 1) return std::nullopt;
    return code;
}

std::string hexOf(std::u16string_view units) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex{"<"};
    for (const char16_t unit : units) {
        for (int shift = 12; shift >= 0; shift -= 4) hex += kDigits[(unit >> shift) & 0xF];
    }
    return hex + ">";
}

/// The letters of the forms among `units`. The glyphs of right-to-left text stand in the order they show, and a reader
/// turns a line of it around, letter by letter: a ligature's letters stand as they show too, its lam right of its alef.
std::u16string lettersIn(std::u16string_view units) {
    std::u16string letters;
    for (const char16_t unit : units) {
        std::u16string shown = lettersOf(unit);
        std::ranges::reverse(shown);
        letters += shown;
    }
    return letters;
}

/// The words of a bfchar or bfrange section: hex strings and the brackets of arrays.
std::optional<std::vector<Text>> tokensOf(Text section) {
    std::vector<Text> tokens;
    for (std::size_t at = pastBlanks(section, 0); at < section.size(); at = pastBlanks(section, at)) {
        if (section[at] == '[' || section[at] == ']') {
            tokens.push_back(section.substr(at++, 1));
            continue;
        }
        const std::size_t close = section.find('>', at);
        if (section[at] != '<' || close == Text::npos) return std::nullopt;
        tokens.push_back(section.substr(at, close + 1 - at));
        at = close + 1;
    }
    return tokens;
}

/// A section of a map, with each destination that holds presentation forms given as their letters.
class SectionWriter {
public:
    explicit SectionWriter(std::vector<Text> tokens) : tokens_(std::move(tokens)) {}

    [[nodiscard]] bool changed() const { return changed_; }

    std::optional<std::string> characters() {
        while (next_ < tokens_.size()) {
            const Text code = take();
            const auto letters = destination(take());
            if (!letters || !isHexString(code)) return std::nullopt;
            out_ += std::string{code} + " " + *letters + "\n";
        }
        return "\n" + out_;
    }

    std::optional<std::string> ranges() {
        while (next_ < tokens_.size()) {
            const Text low = take();
            const Text high = take();
            const auto first = codeOf(low);
            const auto last = codeOf(high);
            if (!first || !last || *last < *first || *last - *first >= kMostCodes) return std::nullopt;
            out_ += std::string{low} + " " + std::string{high} + " ";
            if (!(peek() == "[" ? array(*last - *first + 1) : consecutive(*last - *first + 1))) return std::nullopt;
            out_ += "\n";
        }
        return "\n" + out_;
    }

private:
    Text take() { return next_ < tokens_.size() ? tokens_[next_++] : Text{}; }
    [[nodiscard]] Text peek() const { return next_ < tokens_.size() ? tokens_[next_] : Text{}; }

    std::optional<std::string> destination(Text token) {
        const auto units = unitsOf(token);
        if (!units) return std::nullopt;
        const std::u16string letters = lettersIn(*units);
        if (letters == *units) return std::string{token};
        changed_ = true;
        return hexOf(letters);
    }

    bool array(std::uint32_t count) {
        take();
        out_ += "[";
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto letters = destination(take());
            if (!letters) return false;
            out_ += *letters + " ";
        }
        out_ += "]";
        return take() == "]";
    }

    /// A range whose codes map to consecutive values, the last unit counting up, as the writer writes a run of ten or
    /// more glyphs (and a single one). Where a value of it is a presentation form, the range is spelt out as an array,
    /// each code given its letters.
    bool consecutive(std::uint32_t count) {
        const Text token = take();
        const auto start = unitsOf(token);
        if (!start || start->empty()) return false;
        std::string spelt = "[";
        bool reachesForms = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::u16string units = *start;
            units.back() = static_cast<char16_t>(units.back() + i);
            const std::u16string letters = lettersIn(units);
            reachesForms = reachesForms || letters != units;
            spelt += hexOf(letters) + " ";
        }
        if (!reachesForms) {
            out_ += std::string{token};
            return true;
        }
        changed_ = true;
        out_ += count == 1 ? hexOf(lettersIn(*start)) : spelt + "]";
        return true;
    }

    std::vector<Text> tokens_;
    std::size_t next_ = 0;
    std::string out_;
    bool changed_ = false;
};

/// The map with its presentation forms given as their letters; nothing when it gives none, or cannot be read.
std::optional<std::string> mapWithLetters(Text map) {
    constexpr Text kBeginCharacters = "beginbfchar";
    constexpr Text kBeginRanges = "beginbfrange";
    std::string out;
    bool changed = false;
    std::size_t copied = 0;
    while (true) {
        const std::size_t characters = map.find(kBeginCharacters, copied);
        const std::size_t ranges = map.find(kBeginRanges, copied);
        if (characters == Text::npos && ranges == Text::npos) break;
        const bool isRanges = ranges < characters;
        const std::size_t body = isRanges ? ranges + kBeginRanges.size() : characters + kBeginCharacters.size();
        const std::size_t end = map.find(isRanges ? "endbfrange" : "endbfchar", body);
        auto tokens = end != Text::npos ? tokensOf(map.substr(body, end - body)) : std::nullopt;
        if (!tokens) laidOutOtherwise("a section of a map cannot be read");
        SectionWriter writer{std::move(*tokens)};
        const auto section = isRanges ? writer.ranges() : writer.characters();
        if (!section) laidOutOtherwise("a section of a map cannot be read");
        changed = changed || writer.changed();
        out.append(map.substr(copied, body - copied)).append(*section);
        copied = end;
    }
    if (!changed) return std::nullopt;
    return out.append(map.substr(copied));
}

/// An object to put in the place of `[begin, end)`.
struct Replacement {
    std::size_t begin;
    std::size_t end;
    std::string bytes;
};

/// The stream object as it was, with `data` as its data.
Replacement withData(Text file, const StreamObject& stream, Text data) {
    std::string bytes{file.substr(stream.begin, stream.lengthAt - stream.begin)};
    bytes += std::to_string(data.size());
    const std::size_t afterLength = stream.lengthAt + stream.lengthDigits;
    bytes.append(file.substr(afterLength, stream.dataBegin - afterLength)).append(data);
    bytes += "\nendstream\nendobj";
    return {stream.begin, stream.end, std::move(bytes)};
}

std::optional<Replacement> mapReplacement(Text file, std::size_t number, std::size_t offset) {
    const StreamObject stream = readStream(file, number, offset);
    const auto map = mapWithLetters(file.substr(stream.dataBegin, stream.dataLength));
    if (!map) return std::nullopt;
    return withData(file, stream, *map);
}

/// The file with the objects replaced, and the table and its place saying where every object now starts.
Bytes spliced(Text file, const CrossReference& table, std::span<const Replacement> replacements) {
    std::string out;
    std::size_t copied = 0;
    for (const Replacement& replacement : replacements) {
        out.append(file.substr(copied, replacement.begin - copied)).append(replacement.bytes);
        copied = replacement.end;
    }
    out.append(file.substr(copied, table.begin - copied));
    const std::size_t tableAt = out.size();
    std::string entries{file.substr(table.begin, table.end - table.begin)};
    for (const auto& [number, entry] : table.objects) {
        std::ptrdiff_t moved = 0;
        for (const Replacement& replacement : replacements) {
            if (replacement.begin < entry.offset)
                moved +=
                    std::ssize(replacement.bytes) - static_cast<std::ptrdiff_t>(replacement.end - replacement.begin);
        }
        std::string digits = std::to_string(static_cast<std::ptrdiff_t>(entry.offset) + moved);
        digits.insert(0, kOffsetDigits - digits.size(), '0');
        entries.replace(entry.digitsAt - table.begin, kOffsetDigits, digits);
    }
    out += entries;
    out += std::string{kStartXref} + "\n" + std::to_string(tableAt) + "\n%%EOF\n";
    return {out.begin(), out.end()};
}

/// The step leaves the file, or a map of it, as it was; the log says why.
void logFallback(Text why) {
    os::writeMaintenanceLog(std::string{"PDF: joined letters keep the text of their forms, since "} + std::string{why});
}

/// Each map that gives joined letters, with the letters; unreadable maps are passed over with a line in the log.
std::vector<Replacement> mapReplacements(Text file, const CrossReference& table) {
    std::vector<Replacement> replacements;
    for (const std::size_t number : toUnicodeMaps(file)) {
        const auto entry = table.objects.find(number);
        if (entry == table.objects.end()) continue;
        try {
            if (auto replacement = mapReplacement(file, number, entry->second.offset))
                replacements.push_back(std::move(*replacement));
        } catch (const LaidOutOtherwise& otherwise) {
            logFallback(otherwise.why);
        }
    }
    std::ranges::sort(replacements, {}, &Replacement::begin);
    for (std::size_t i = 1; i < replacements.size(); ++i)
        if (replacements[i].begin < replacements[i - 1].end) laidOutOtherwise("two of its maps overlap");
    if (!replacements.empty() && replacements.back().end > table.begin)
        laidOutOtherwise("a map runs into its cross-reference table");
    return replacements;
}

} // namespace

Bytes withLettersOfJoinedForms(Bytes pdf) {
    const Text file = asText(pdf);
    try {
        const CrossReference table = readCrossReference(file);
        const std::vector<Replacement> replacements = mapReplacements(file, table);
        if (replacements.empty()) return pdf;
        return spliced(file, table, replacements);
    } catch (const LaidOutOtherwise& otherwise) {
        logFallback(otherwise.why);
        return pdf;
    }
}

} // namespace quillet::gfx
