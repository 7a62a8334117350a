#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::spelling::lexicon {

/// Makes a lexicon file's bytes from a list of words in Mac OS Roman. The words are taken as they are, sorted in the
/// engine's collation and without repeats; words longer than the lexicon holds are left out. The filter gets about
/// 25 bits for each word.
class LexiconWriter {
public:
    explicit LexiconWriter(std::vector<std::string> words);

    [[nodiscard]] std::vector<std::uint8_t> bytes() const;

    [[nodiscard]] const std::vector<std::string>& words() const { return words_; }
    [[nodiscard]] std::size_t blockCount() const { return blocks_.size(); }

private:
    void chooseDecodeTable();
    void fillBlocks();

    std::vector<std::string> words_;
    std::uint8_t decode_[256]{};
    std::uint8_t encode_[256]{};
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::vector<std::string> firstWords_;
};

/// The builder's preparation of a word list: each word converted from UTF-8 to Mac OS Roman and lower-cased, a word
/// with accents followed by its form without them, and the entry that marks English added.
[[nodiscard]] std::vector<std::string> prepareWordList(const std::vector<std::string>& utf8Words);

} // namespace quillet::spelling::lexicon
