/*
 * Parses the end of a PDF held in memory to find where its objects start. `readCrossReference`
 * goes from the last "startxref" back to the table, then walks the sections up to the trailer with
 * small scanners that take a position in the text. A departure from the expected layout is thrown
 * as `LaidOutOtherwise`.
 */
#include "platform/gfx/printing/PdfFileLayout.h"

#include <charconv>

namespace quillet::gfx::pdf {

// The exception keeps only a view of `why`, so the text must outlive it; the callers here pass
// string literals.
[[noreturn]] void laidOutOtherwise(Text why) {
    throw LaidOutOtherwise{why};
}

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

std::size_t pastBlanks(Text text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

// On failure `at` stays where it was. Leading zeros are read as digits: "0000000017" gives 17 and
// moves `at` by ten.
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

CrossReference readCrossReference(Text file) {
    CrossReference table;
    table.end = file.rfind(kStartXref);
    if (table.end == Text::npos) laidOutOtherwise("it has no startxref");
    std::size_t at = pastBlanks(file, table.end + kStartXref.size());
    const auto begin = numberAt(file, at);
    // A cross-reference stream is an object, where the writer's table begins with the word.
    if (!begin || *begin >= table.end || !startsAt(file, *begin, "xref"))
        laidOutOtherwise("its startxref leads to no cross-reference table");
    table.begin = *begin;
    at = table.begin + Text{"xref"}.size();
    // A section is a first object number and a count, then that many entries. A missing number
    // throws, so the loop cannot run on past the end of the text.
    while (!startsAt(file, at = pastBlanks(file, at), "trailer")) {
        const auto first = numberAt(file, at);
        at = pastBlanks(file, at);
        const auto count = numberAt(file, at);
        at = pastBlanks(file, at);
        // `at > table.end` must be tested before the subtraction, which would otherwise wrap
        // around. Dividing the room left, rather than multiplying the count, keeps a huge count
        // from overflowing.
        if (!first || !count || at > table.end || *count > (table.end - at) / kEntrySize)
            laidOutOtherwise("a section of its cross-reference table cannot be read");
        for (std::size_t i = 0; i < *count; ++i, at += kEntrySize) {
            const Text entry = file.substr(at, kEntrySize);
            if (entry.size() != kEntrySize) laidOutOtherwise("its cross-reference table is cut short");
            std::size_t digits = 0;
            const auto offset = numberAt(entry, digits);
            // The entry "0000000017 00000 n" leaves `digits` at 10 and has its mark at byte 17.
            if (!offset || digits != kOffsetDigits || (entry[kInUseMark] != 'n' && entry[kInUseMark] != 'f'))
                laidOutOtherwise("an entry of its cross-reference table cannot be read");
            // Free entries are checked but not kept. In a section that starts at 4, the third
            // entry is object 6.
            if (entry[kInUseMark] == 'n') table.objects[*first + i] = {*offset, at};
        }
    }
    // A file that was added to has a second table, and objects after the first.
    if (file.substr(at, table.end - at).find("/Prev") != Text::npos) laidOutOtherwise("it was added to (/Prev)");
    for (const auto& [number, entry] : table.objects)
        if (entry.offset >= table.begin) laidOutOtherwise("an object stands after its cross-reference table");
    return table;
}

} // namespace quillet::gfx::pdf
