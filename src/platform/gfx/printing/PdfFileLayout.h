#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string_view>

/// Reading a PDF file as the PDF writer lays its files out: every object, then one cross-reference table of fixed-width
/// entries, its trailer and the place where it starts.
namespace quillet::gfx::pdf {

using Text = std::string_view;

/// The file is not laid out so.
struct LaidOutOtherwise {
    Text why;
};

[[noreturn]] void laidOutOtherwise(Text why);

constexpr Text kStartXref = "startxref";
/// Each entry of a cross-reference table is a line of exactly this many bytes, its offset in the first ten.
constexpr std::size_t kEntrySize = 20;
constexpr std::size_t kOffsetDigits = 10;
constexpr std::size_t kInUseMark = 17;

[[nodiscard]] bool isBlank(char c);
[[nodiscard]] std::size_t pastBlanks(Text text, std::size_t at);
/// The whole number at `at`, which then stands past it.
[[nodiscard]] std::optional<std::size_t> numberAt(Text text, std::size_t& at);
[[nodiscard]] bool startsAt(Text text, std::size_t at, Text word);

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

/// Throws `LaidOutOtherwise` for a table it cannot read, a file that was added to, or an object after the table.
[[nodiscard]] CrossReference readCrossReference(Text file);

} // namespace quillet::gfx::pdf
