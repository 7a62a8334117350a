#pragma once

#include "spelling/BloomFilter.h"
#include "spelling/CharTable.h"
#include "spelling/NearMiss.h"
#include "spelling/SpellDictionary.h"
#include "spelling/SpellFile.h"
#include "spelling/lexicon/BlockCache.h"
#include "spelling/lexicon/WordMarks.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillet::spelling {

class PhoneticSearch;

namespace lexicon {

/// The first word of each block, to find the block in which a word would stand.
class BlockIndex {
public:
    /// False, with the error state set, when the index is shorter than `blocks` words.
    bool load(SpellFile& file, std::uint64_t offset, std::uint32_t size, std::uint32_t blocks);
    /// The last block whose first word is not greater than `word`, or block 0. `hint` is tried first.
    [[nodiscard]] std::int32_t findBlock(std::string_view word, std::int32_t hint) const;
    [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(firstWords_.size()); }

private:
    std::vector<std::string> firstWords_;
};

} // namespace lexicon

/// The main word list: a read-only lexicon file, of which only the header, the filter and the index are read at
/// opening, and the blocks on demand through a small cache. A word that the filter lacks is absent without a block
/// being read; the blocks answer for the rest, so a word is present only when the list spells it. It also walks its
/// words in order from any word, for completions and suggestions.
class LexiconDictionary final : public NearMissDictionary {
public:
    /// Opens the file; on failure the error state says why (-2 missing, -3 not a lexicon, -8 unreadable).
    LexiconDictionary(std::size_t cacheBlocks, const std::string& path);
    ~LexiconDictionary() override;

    [[nodiscard]] bool isOpen() const { return open_; }

    int lookup(std::string_view word) override;
    /// 1 when the word is there, 0 when not; either way the walk stands at the first word not less than it (the word
    /// itself when it is there), or at the end of its block. Negative on failure.
    int seek(std::string_view word);
    /// 1 with the next word; -4, without setting the error state, after the last word. Only after a seek.
    int nextWord(std::string& out);
    [[nodiscard]] const std::string& currentWord() const { return current_; }

    int nearMissFirst(const std::string& word, std::string& out, SpellPoll poll) override;
    int nearMissNext(const std::string& word, std::string& out, SpellPoll poll) override;
    /// Words that sound like `word`, in lexicon order within each spelling its first sound may have. Only a lexicon
    /// that holds the English marker has them.
    int phoneticFirst(const std::string& word, std::string& out, SpellPoll poll);
    int phoneticNext(const std::string& word, std::string& out, SpellPoll poll);

    /// How many blocks were read from the file since it was opened.
    [[nodiscard]] std::uint64_t blockReads() const { return cache_ ? cache_->reads() : 0; }

private:
    class Letters;
    enum class Decoded { Word, EndOfBlock, Damaged };

    bool openFile(std::size_t cacheBlocks);
    bool enterBlock(std::int32_t number);
    Decoded decode();
    std::optional<std::uint8_t> nibble();
    int scanTo(std::string_view word);
    void skipToMark(std::string_view word);
    void stepBack();

    const CharTable& table_ = CharTable::shared();
    SpellFile file_;
    bool open_ = false;
    std::uint8_t decode_[256]{};
    std::optional<BloomFilter> filter_;
    lexicon::BlockIndex index_;
    std::unique_ptr<lexicon::BlockCache> cache_;
    std::optional<lexicon::WordMarks> marks_;

    std::shared_ptr<const lexicon::Block> block_;
    std::int32_t blockNumber_ = -1;
    std::uint32_t nibble_ = 0;
    /// Where the current word begins, and how many characters it keeps of the one before.
    std::uint32_t currentStart_ = 0;
    std::uint32_t kept_ = 0;
    /// The current word's place in its block; -1 before its first word.
    std::int32_t ordinal_ = -1;
    bool atEndOfBlock_ = false;
    std::string current_;
    /// Empty when the walk does not know the word before the current one.
    std::string previous_;
    std::string spare_;

    std::unique_ptr<Letters> letters_;
    std::unique_ptr<NearMissSearch> nearMiss_;
    std::unique_ptr<PhoneticSearch> phonetic_;
};

} // namespace quillet::spelling
