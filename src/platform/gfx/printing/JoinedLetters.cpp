#include "platform/gfx/printing/JoinedLetters.h"

#include "platform/gfx/fonts/ArabicForms.h"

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

using Text = std::string_view;

constexpr Text kStartXref = "startxref";
constexpr Text kToUnicode = "/ToUnicode";
/// Each entry of a cross-reference table is a line of exactly this many bytes, its offset in the first ten.
constexpr std::size_t kEntrySize = 20;
constexpr std::size_t kOffsetDigits = 10;
constexpr std::size_t kInUseMark = 17;
/// A range of a character map covers at most this many codes of two bytes.
constexpr std::uint32_t kMostCodes = 0x10000;
constexpr std::size_t kHexDigitsPerUnit = 4;

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

std::size_t pastBlanks(Text text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

/// The whole number at `at`, which then stands past it.
std::optional<std::size_t> numberAt(Text text, std::size_t& at) {
    if (at >= text.size()) return std::nullopt;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc{}) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

bool startsAt(Text text, std::size_t at, Text word) {
    return at <= text.size() && text.substr(at).starts_with(word);
}

/// Where each object in use starts, by the one cross-reference table, which stands after all of them.
struct CrossReference {
    struct Entry {
        std::size_t offset;
        std::size_t digitsAt; ///< where the entry's ten digits stand in the file
    };
    std::size_t begin = 0; ///< of the word "xref"
    std::size_t end = 0;   ///< of the word "startxref"
    std::map<std::size_t, Entry> objects;
};

std::optional<CrossReference> readCrossReference(Text file) {
    CrossReference table;
    table.end = file.rfind(kStartXref);
    if (table.end == Text::npos) return std::nullopt;
    std::size_t at = pastBlanks(file, table.end + kStartXref.size());
    const auto begin = numberAt(file, at);
    if (!begin || *begin >= table.end || !startsAt(file, *begin, "xref")) return std::nullopt;
    table.begin = *begin;
    at = table.begin + Text{"xref"}.size();
    while (!startsAt(file, at = pastBlanks(file, at), "trailer")) {
        const auto first = numberAt(file, at);
        at = pastBlanks(file, at);
        const auto count = numberAt(file, at);
        at = pastBlanks(file, at);
        if (!first || !count || at > table.end || *count > (table.end - at) / kEntrySize) return std::nullopt;
        for (std::size_t i = 0; i < *count; ++i, at += kEntrySize) {
            const Text entry = file.substr(at, kEntrySize);
            if (entry.size() != kEntrySize) return std::nullopt;
            std::size_t digits = 0;
            const auto offset = numberAt(entry, digits);
            if (!offset || digits != kOffsetDigits || (entry[kInUseMark] != 'n' && entry[kInUseMark] != 'f'))
                return std::nullopt;
            if (entry[kInUseMark] == 'n') table.objects[*first + i] = {*offset, at};
        }
    }
    // A file that was added to has a second table, and objects after the first.
    if (file.substr(at, table.end - at).find("/Prev") != Text::npos) return std::nullopt;
    for (const auto& [number, entry] : table.objects)
        if (entry.offset >= table.begin) return std::nullopt;
    return table;
}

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

std::optional<StreamObject> readStream(Text file, std::size_t number, std::size_t offset) {
    StreamObject stream{.begin = offset};
    std::size_t at = offset;
    if (numberAt(file, at) != number) return std::nullopt;
    at = pastBlanks(file, at);
    if (!numberAt(file, at) || !startsAt(file, pastBlanks(file, at), "obj")) return std::nullopt;
    const std::size_t dictionary = file.find("<<", at);
    const std::size_t keyword = file.find("stream", at);
    if (dictionary == Text::npos || keyword == Text::npos || dictionary > keyword) return std::nullopt;
    const Text entries = file.substr(dictionary + 2, keyword - dictionary - 2);
    // The writer writes its maps as they are, and a dictionary within would be no map's.
    if (entries.find("<<") != Text::npos || entries.find("/Filter") != Text::npos) return std::nullopt;
    const std::size_t length = entries.find("/Length");
    if (length == Text::npos) return std::nullopt;
    std::size_t digits = pastBlanks(entries, length + Text{"/Length"}.size());
    stream.lengthAt = dictionary + 2 + digits;
    const auto dataLength = numberAt(entries, digits);
    // A length kept in an object of its own is not how the writer writes a map.
    const std::size_t afterLength = pastBlanks(entries, digits);
    if (!dataLength || (afterLength < entries.size() && std::isdigit(static_cast<unsigned char>(entries[afterLength]))))
        return std::nullopt;
    stream.lengthDigits = dictionary + 2 + digits - stream.lengthAt;
    stream.dataLength = *dataLength;
    at = keyword + Text{"stream"}.size();
    if (startsAt(file, at, "\r")) ++at;
    if (!startsAt(file, at, "\n")) return std::nullopt;
    stream.dataBegin = at + 1;
    if (stream.dataLength > file.size() - stream.dataBegin) return std::nullopt;
    at = pastBlanks(file, stream.dataBegin + stream.dataLength);
    if (!startsAt(file, at, "endstream")) return std::nullopt;
    at = pastBlanks(file, at + Text{"endstream"}.size());
    if (!startsAt(file, at, "endobj")) return std::nullopt;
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

    /// A range whose codes map to consecutive values, the last unit counting up. The writer writes one only for a
    /// single glyph; a longer one that reaches a presentation form would need spelling out, and leaves the map as it
    /// is.
    bool consecutive(std::uint32_t count) {
        const Text token = take();
        if (count == 1) {
            const auto letters = destination(token);
            if (letters) out_ += *letters;
            return letters.has_value();
        }
        const auto start = unitsOf(token);
        if (!start || start->empty()) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::u16string units = *start;
            units.back() = static_cast<char16_t>(units.back() + i);
            if (lettersIn(units) != units) return false;
        }
        out_ += std::string{token};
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
        if (end == Text::npos) return std::nullopt;
        auto tokens = tokensOf(map.substr(body, end - body));
        if (!tokens) return std::nullopt;
        SectionWriter writer{std::move(*tokens)};
        const auto section = isRanges ? writer.ranges() : writer.characters();
        if (!section) return std::nullopt;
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
    const auto stream = readStream(file, number, offset);
    if (!stream) return std::nullopt;
    const auto map = mapWithLetters(file.substr(stream->dataBegin, stream->dataLength));
    if (!map) return std::nullopt;
    return withData(file, *stream, *map);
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

} // namespace

Bytes withLettersOfJoinedForms(Bytes pdf) {
    const Text file = asText(pdf);
    const auto table = readCrossReference(file);
    if (!table) return pdf;
    std::vector<Replacement> replacements;
    for (const std::size_t number : toUnicodeMaps(file)) {
        const auto entry = table->objects.find(number);
        if (entry == table->objects.end()) continue;
        if (auto replacement = mapReplacement(file, number, entry->second.offset))
            replacements.push_back(std::move(*replacement));
    }
    if (replacements.empty()) return pdf;
    std::ranges::sort(replacements, {}, &Replacement::begin);
    for (std::size_t i = 1; i < replacements.size(); ++i)
        if (replacements[i].begin < replacements[i - 1].end) return pdf;
    if (replacements.back().end > table->begin) return pdf;
    return spliced(file, *table, replacements);
}

} // namespace quillet::gfx
