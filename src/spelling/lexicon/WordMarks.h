#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::spelling::lexicon {

/// Every sixteenth word of each block, with where the word after it begins, learned as the blocks are walked and kept
/// when a block leaves the cache. A later seek in a block starts from the last mark not past its word, so that it
/// decodes at most sixteen words, where the block index alone leaves it hundreds.
class WordMarks {
public:
    /// Words from one mark to the next.
    static constexpr std::uint32_t kSpacing = 16;

    struct Mark {
        /// The word's place in its block, counting from 0.
        std::uint32_t ordinal = 0;
        /// The unit after the word.
        std::uint32_t next = 0;
        std::string word;
    };

    explicit WordMarks(std::size_t blocks) : marks_(blocks) {}

    /// The last mark of `block` whose word is not greater than `word`, or null; valid until the next `note`.
    [[nodiscard]] const Mark* before(std::int32_t block, std::string_view word) const;
    /// Word `ordinal` of `block`, followed by the unit `next`: kept when it is the next mark the block lacks.
    void note(std::int32_t block, std::uint32_t ordinal, std::uint32_t next, std::string_view word);

private:
    std::vector<std::vector<Mark>> marks_;
};

} // namespace quillet::spelling::lexicon
