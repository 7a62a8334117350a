/*
 * Turns the numbers at the end of an ID label into the text that each outline level shows, and
 * reads such text back. Tags are found by `readTag` and `tagsOf`; `expandTags` replaces them for
 * `formatLabel`, and `parseFormats` draws each level's numbering from them. `formatNumber`,
 * `parseNumber` and `formatOutlineNumber` depend on `parseFormats` having run, and use plain
 * decimals until then.
 */
#include "model/outline/MLevelFOrmat.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quillet {
namespace {

using Numbering = MLevelFOrmat::Numbering;

constexpr int kAlphabetLength = 26;
constexpr int kLargestNumber = 1'000'000;

// Text that is no number counts as 0. The limit leaves room to add an offset to a number, both
// read here, without overflowing an int.
int readNumber(const MString& text) {
    return std::clamp(text.toLong().value_or(0), -kLargestNumber, kLargestNumber);
}

char16_t firstLetter(Numbering::Kind kind) {
    return kind == Numbering::UpperLetters ? u'A' : u'a';
}

/// A number below 1 has no letters, and stays a number.
MString numberText(Numbering numbering, int number) {
    number += numbering.offset;
    if (numbering.kind == Numbering::Decimal || number < 1) return MString{number};
    MString letters;
    // Letters have no zero, hence the `number - 1`: 28 gives B and leaves 27 / 26 = 1, which puts
    // A in front, "AB"; 26 is still "Z".
    for (; number > 0; number = (number - 1) / kAlphabetLength)
        letters.insert(0, MString{static_cast<char16_t>(firstLetter(numbering.kind) + (number - 1) % kAlphabetLength)});
    return letters;
}

struct Tag {
    int start;
    int length;
    int level;
    Numbering numbering;
};

// From "<C2#+3>" at 0 this reads upper-case letters, level 2 and offset 3, with a length of 7.
std::optional<Tag> readTag(const MString& format, int start) {
    const int end = format.find(u'>', start);
    if (format[start] != u'<' || end < 0) return std::nullopt;

    const auto kind = static_cast<Numbering::Kind>(format[start + 1]);
    const int level = format[start + 2] - u'0';
    const MString offset = format.substring(start + 4, std::max(0, end - start - 4));
    const bool knownKind =
        kind == Numbering::Decimal || kind == Numbering::UpperLetters || kind == Numbering::LowerLetters;
    // An offset needs its sign: "<L2#+3>" is a tag, "<L2#3>" is plain text.
    const bool knownOffset = offset.isEmpty() || ((offset[0] == u'+' || offset[0] == u'-') && offset.toLong());
    if (!knownKind || level < 1 || level > kMaxOutlineLevels || format[start + 3] != u'#' || !knownOffset)
        return std::nullopt;
    return Tag{start, end + 1 - start, level, {kind, readNumber(offset)}};
}

std::vector<Tag> tagsOf(const MString& format) {
    std::vector<Tag> tags;
    // Goes on by one character even after a tag, so a stray "<" does not hide a real tag behind
    // it.
    for (int start = 0; start < format.length(); ++start)
        if (const auto tag = readTag(format, start)) tags.push_back(*tag);
    return tags;
}

/// The numbers behind the label's last space: 1, 2 and 3 for "Pre-Algebra 1.2-3+".
std::vector<int> numbersOf(const MString& idLabel) {
    std::vector<int> numbers;
    MString digits;
    // The added space ends the last run of digits; without it the 3 of "1.2-3" would be lost.
    for (const char16_t unit : idLabel.substring(idLabel.findLast(u' ') + 1) + u' ') {
        if (unit >= u'0' && unit <= u'9')
            digits += unit;
        else if (!digits.isEmpty())
            numbers.push_back(readNumber(std::exchange(digits, {})));
    }
    return numbers;
}

MString expandTags(const MString& format, const MString& idLabel) {
    const std::vector<int> numbers = numbersOf(idLabel);
    MString label;
    int copied = 0;
    for (const Tag& tag : tagsOf(format)) {
        // `copied` stays put here, so a tag for a level that the label lacks remains in the text
        // as written.
        if (tag.level > std::ssize(numbers)) continue;
        label += format.substring(copied, tag.start - copied) + numberText(tag.numbering, numbers[tag.level - 1]);
        copied = tag.start + tag.length;
    }
    return label + format.substring(copied);
}

} // namespace

// The style and the format are bound to their owner through `this`, so this record builds its own
// and takes over only their values.
MLevelFOrmat::MLevelFOrmat(const MLevelFOrmat& other) : MRecord(), levels_(other.levels_) {
    setStyle(other.getStyle());
    setFormat(other.getFormat());
}

void MLevelFOrmat::parseFormats(const std::array<MString, kMaxOutlineLevels>& formats) {
    for (int level = 1; level <= kMaxOutlineLevels; ++level) {
        std::vector<Tag> tags = tagsOf(formats[level - 1]);
        // A level's format may also show the levels above it: "<L1#>.<C2#>" for level 2 must yield
        // the letters of its second tag.
        std::erase_if(tags, [=](const Tag& tag) { return tag.level != level; });
        // The position in "LCc" is the rank, so decimals win over upper-case and those over
        // lower-case letters; among equals the first tag counts.
        const auto preferred = std::ranges::min_element(
            tags, {}, [](const Tag& tag) { return std::u16string_view{u"LCc"}.find(tag.numbering.kind); });
        levels_[level - 1] = preferred == tags.end() ? Numbering{} : preferred->numbering;
    }
}

bool MLevelFOrmat::hasSpecialNumbering() const {
    return levels_ != decltype(levels_){};
}

Numbering MLevelFOrmat::numberingOf(int level) const {
    return level >= 1 && level <= kMaxOutlineLevels ? levels_[level - 1] : Numbering{};
}

MString MLevelFOrmat::formatNumber(int level, int number) const {
    return numberText(numberingOf(level), number);
}

// Undoes `formatNumber`: with letters and an offset of 3, "AB" is 1 * 26 + 2 = 28, less 3 makes
// 25. Text that does not start with a letter of the level's case is read as a decimal.
int MLevelFOrmat::parseNumber(int level, const MString& text) const {
    const Numbering numbering = numberingOf(level);
    int number = 0;
    for (const char16_t unit : text) {
        const int letter = unit - firstLetter(numbering.kind);
        // Stopping above a million keeps the next multiplication by 26 within an int.
        if (letter < 0 || letter >= kAlphabetLength || number > kLargestNumber) break;
        number = number * kAlphabetLength + letter + 1;
    }
    return (numbering.kind == Numbering::Decimal || number == 0 ? readNumber(text) : number) - numbering.offset;
}

MString MLevelFOrmat::formatLabel(const MString& idLabel) const {
    return expandTags(getFormat(), idLabel);
}

// The last number follows a dash and the others a dot: "ALG 1.2-3+" with "Alg" and letters on
// level 2 becomes "Alg 1.B-3+".
MString MLevelFOrmat::formatOutlineNumber(const MString& abbreviation, const MString& idLabel) const {
    const std::vector<int> numbers = numbersOf(idLabel);
    MString label = abbreviation + u' ';
    for (int level = 1; level <= std::ssize(numbers); ++level) {
        if (level == std::ssize(numbers))
            label += u'-';
        else if (level > 1)
            label += u'.';
        label += formatNumber(level, numbers[level - 1]);
    }
    return idLabel.endsWith("+") ? label + u'+' : label;
}

bool MLevelFOrmat::isValidFormat(const MString& format) {
    // The sample has a number for each of the five levels, so a bracket that is left over belongs
    // to no readable tag.
    const MString sample = expandTags(format, "Book 1.1.1.1.1");
    return !sample.containsChar(u'<') && !sample.containsChar(u'>');
}

void MLevelFOrmat::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    setFormat(static_cast<const MLevelFOrmat&>(other).getFormat());
}

void MLevelFOrmat::changeFormat(const CDbFormat& from, const CDbFormat& to) {
    MRecord::changeFormat(from, to);
    style_.convertSize(from);
}

} // namespace quillet
