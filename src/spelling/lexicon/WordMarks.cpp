/*
 * Keeps sparse restart points for each block: note() appends them in word order, and before()
 * relies on that order for its binary search.
 */
#include "spelling/lexicon/WordMarks.h"

#include "spelling/CharTable.h"

#include <algorithm>

namespace quillet::spelling::lexicon {

const WordMarks::Mark* WordMarks::before(std::int32_t block, std::string_view word) const {
    if (block < 0 || static_cast<std::size_t>(block) >= marks_.size()) return nullptr;
    const std::vector<Mark>& marks = marks_[static_cast<std::size_t>(block)];
    const CharTable& table = CharTable::shared();
    const auto after = std::upper_bound(marks.begin(), marks.end(), word, [&](std::string_view a, const Mark& b) {
        return table.compare(a, b.word) < 0;
    });
    // With marks at words 0, 16 and 32, a word between the last two gets mark 16.
    return after == marks.begin() ? nullptr : &*(after - 1);
}

void WordMarks::note(std::int32_t block, std::uint32_t ordinal, std::uint32_t next, std::string_view word) {
    if (ordinal % kSpacing != 0 || block < 0 || static_cast<std::size_t>(block) >= marks_.size()) return;
    std::vector<Mark>& marks = marks_[static_cast<std::size_t>(block)];
    // With two marks held, ordinal 32 is kept, while 16 is a repeat and 48 would leave a gap.
    if (marks.size() == ordinal / kSpacing) marks.push_back({ordinal, next, std::string{word}});
}

} // namespace quillet::spelling::lexicon
