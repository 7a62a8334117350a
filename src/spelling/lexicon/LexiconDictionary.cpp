#include "spelling/lexicon/LexiconDictionary.h"

#include "spelling/PhoneticSearch.h"
#include "spelling/SpellError.h"
#include "spelling/lexicon/LexiconFormat.h"

#include <algorithm>

namespace quillet::spelling {

namespace lexicon {

bool BlockIndex::load(SpellFile& file, std::uint64_t offset, std::uint32_t size, std::uint32_t blocks) {
    firstWords_.clear();
    if (blocks == 0 || size > file.size() || !file.seek(offset)) {
        spellFail(blocks == 0 ? kSpellWrongKind : kSpellReadFailed);
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    if (size > 0 && file.read(bytes) != size) {
        spellFail(kSpellReadFailed);
        return false;
    }
    std::string word;
    for (const std::uint8_t byte : bytes) {
        if (firstWords_.size() == blocks) break;
        if (byte != 0) {
            word.push_back(static_cast<char>(byte));
        } else if (!word.empty()) {
            firstWords_.push_back(std::exchange(word, {}));
        }
    }
    if (firstWords_.size() < blocks) {
        spellFail(kSpellReadFailed);
        return false;
    }
    return true;
}

std::int32_t BlockIndex::findBlock(std::string_view word, std::int32_t hint) const {
    const CharTable& table = CharTable::shared();
    if (hint >= 0 && hint + 1 < count() && table.compare(word, firstWords_[static_cast<std::size_t>(hint)]) > 0 &&
        table.compare(word, firstWords_[static_cast<std::size_t>(hint) + 1]) < 0)
        return hint;
    const auto after =
        std::upper_bound(firstWords_.begin(), firstWords_.end(), word,
                         [&](std::string_view a, const std::string& b) { return table.compare(a, b) < 0; });
    return static_cast<std::int32_t>(std::max<std::ptrdiff_t>(after - firstWords_.begin() - 1, 0));
}

} // namespace lexicon

/// The lexicon's letter loop: the chain of the character table, skipping at once to the next letter that a word of
/// the lexicon has at that position.
class LexiconDictionary::Letters final : public NearMissSearch::Letters {
public:
    explicit Letters(LexiconDictionary& lexicon) : lexicon_(lexicon) {}

    void begin(const std::string& prefix) override { lexicon_.seek(prefix); }

    std::optional<unsigned char> next(std::optional<unsigned char> previous, bool previousFound,
                                      const std::string& prefix) override {
        unsigned char letter = kFirstChainLetter;
        if (previous) {
            if (*previous == kEmDash || (previousFound && *previous == 0xFF)) return std::nullopt;
            letter = previousFound ? static_cast<unsigned char>(*previous + 1) : lexicon_.table_.nextLetter(*previous);
            if (letter == 0) return std::nullopt;
        }
        const std::string& current = lexicon_.currentWord();
        if (current.compare(0, prefix.size(), prefix) != 0 || current.size() < prefix.size()) return std::nullopt;
        const auto there = static_cast<unsigned char>(current.size() > prefix.size() ? current[prefix.size()] : 0);
        if (lexicon_.table_.rank(there) > lexicon_.table_.rank(letter)) letter = there;
        if (letter == kEmDash) return std::nullopt;
        return letter;
    }

private:
    LexiconDictionary& lexicon_;
};

LexiconDictionary::LexiconDictionary(std::size_t cacheBlocks, const std::string& path)
    : file_(path), letters_(std::make_unique<Letters>(*this)),
      nearMiss_(std::make_unique<NearMissSearch>(*this, *letters_)),
      phonetic_(std::make_unique<PhoneticSearch>(*this)) {
    open_ = openFile(cacheBlocks);
    if (!open_) file_.close();
}

LexiconDictionary::~LexiconDictionary() = default;

bool LexiconDictionary::openFile(std::size_t cacheBlocks) {
    using namespace lexicon;
    if (!file_.open(SpellFile::Mode::Read)) return false;
    const auto field = [this](HeaderField offset) -> std::optional<std::uint32_t> {
        if (!file_.seek(offset)) return std::nullopt;
        return file_.readWord32();
    };
    const auto magic1 = field(kFieldMagic1);
    const auto magic2 = field(kFieldMagic2);
    if (magic1 != kMagic1 || magic2 != kMagic2) {
        spellClearError();
        spellFail(kSpellWrongKind);
        return false;
    }
    const auto blocks = field(kFieldBlockCount);
    const auto firstBlock = field(kFieldFirstBlock);
    const auto indexOffset = field(kFieldIndexOffset);
    const auto indexSize = field(kFieldIndexSize);
    const auto filterOffset = field(kFieldFilterOffset);
    const auto filterSize = field(kFieldFilterSize);
    if (!blocks || !firstBlock || !indexOffset || !indexSize || !filterOffset || !filterSize) return false;
    if (!file_.seek(kDecodeTableOffset) || file_.read(decode_) != sizeof decode_) {
        spellFail(kSpellReadFailed);
        return false;
    }
    // Sizes from the file are held to the file before anything is made of them.
    const std::uint64_t length = file_.size();
    if (*filterSize == 0 || std::uint64_t{*filterOffset} + *filterSize > length ||
        std::uint64_t{*indexOffset} + *indexSize > length || *firstBlock >= length ||
        std::uint64_t{*blocks} > (length - *firstBlock + kBlockSize - 1) / kBlockSize) {
        spellFail(kSpellReadFailed);
        return false;
    }
    filter_ = BloomFilter::ofSize(*filterSize, kFilterHashes);
    if (!filter_->load(file_, *filterOffset)) {
        spellFail(kSpellReadFailed);
        return false;
    }
    cache_ = std::make_unique<BlockCache>(file_, *firstBlock, cacheBlocks);
    if (!index_.load(file_, *indexOffset, *indexSize, *blocks)) return false;
    marks_.emplace(*blocks);
    return true;
}

int LexiconDictionary::lookup(std::string_view word) {
    if (!open_) return spellFail(kSpellNotValid), kSpellNotValid;
    // The filter holds every word of the list, and many more by chance: only its "no" is an answer.
    if (!filter_->test(word)) return 0;
    return seek(word);
}

bool LexiconDictionary::enterBlock(std::int32_t number) {
    auto block = cache_->get(number);
    if (!block) return false;
    block_ = std::move(block);
    blockNumber_ = number;
    nibble_ = 0;
    currentStart_ = 0;
    kept_ = 0;
    ordinal_ = -1;
    atEndOfBlock_ = false;
    current_.clear();
    previous_.clear();
    return true;
}

std::optional<std::uint8_t> LexiconDictionary::nibble() {
    if (nibble_ >= lexicon::kNibblesPerBlock) return std::nullopt;
    const std::uint8_t byte = block_->data[nibble_ / 2];
    return static_cast<std::uint8_t>(nibble_++ % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

/// The word after the current one, built in a spare buffer from the part it keeps of the current word, so that the
/// walk allocates nothing.
LexiconDictionary::Decoded LexiconDictionary::decode() {
    using namespace lexicon;
    const std::uint32_t start = nibble_;
    const auto kept = nibble();
    if (!kept || *kept > current_.size()) return Decoded::Damaged;
    spare_.assign(current_, 0, *kept);
    for (;;) {
        std::uint32_t row = 0;
        std::optional<std::uint8_t> code;
        while ((code = nibble()) && *code == kEscapeCode) ++row;
        // An escape leads to a character, never to the end of the word.
        if (!code || (*code == kEndCode && row > 0)) return Decoded::Damaged;
        if (*code == kEndCode) break;
        const std::uint32_t index = row * kCodesPerRow + (*code - kFirstCharCode);
        if (index >= sizeof decode_ || spare_.size() >= kLongestWord) return Decoded::Damaged;
        spare_.push_back(static_cast<char>(decode_[index]));
    }
    if (*kept == 0 && spare_.empty()) return Decoded::EndOfBlock;
    previous_.swap(current_);
    current_.swap(spare_);
    currentStart_ = start;
    kept_ = *kept;
    marks_->note(blockNumber_, static_cast<std::uint32_t>(++ordinal_), nibble_, current_);
    return Decoded::Word;
}

/// From a word not greater than `word`, or from before the first word of the block, decodes on until a word is not
/// less than `word`. Only the characters that a word does not keep from the one before are compared: a word that
/// keeps more of it than that one had in common with `word` is less than `word` too.
int LexiconDictionary::scanTo(std::string_view word) {
    std::size_t common = 0;
    while (common < current_.size() && common < word.size() && current_[common] == word[common]) ++common;
    if (!current_.empty() && common == word.size() && common == current_.size()) return 1;
    for (;;) {
        switch (decode()) {
        case Decoded::Damaged: spellFail(kSpellReadFailed); return kSpellReadFailed;
        case Decoded::EndOfBlock: atEndOfBlock_ = true; return 0;
        case Decoded::Word: break;
        }
        if (kept_ > common) continue;
        common = kept_;
        while (common < current_.size() && common < word.size() && current_[common] == word[common]) ++common;
        if (common == word.size()) return common == current_.size() ? 1 : 0;
        if (common < current_.size() && table_.compareChars(static_cast<unsigned char>(current_[common]),
                                                            static_cast<unsigned char>(word[common])) > 0)
            return 0;
    }
}

/// Ahead to the last mark of the block that is not past `word`, unless the walk stands there or beyond.
void LexiconDictionary::skipToMark(std::string_view word) {
    const lexicon::WordMarks::Mark* mark = marks_->before(blockNumber_, word);
    if (!mark || static_cast<std::int32_t>(mark->ordinal) <= ordinal_) return;
    current_ = mark->word;
    previous_.clear();
    nibble_ = mark->next;
    ordinal_ = static_cast<std::int32_t>(mark->ordinal);
    atEndOfBlock_ = false;
}

/// Back to the word before the current one, which the walk still holds.
void LexiconDictionary::stepBack() {
    current_.swap(previous_);
    previous_.clear();
    nibble_ = currentStart_;
    --ordinal_;
    atEndOfBlock_ = false;
}

int LexiconDictionary::seek(std::string_view word) {
    if (!open_) return spellFail(kSpellNotValid), kSpellNotValid;
    const std::int32_t number = index_.findBlock(word, blockNumber_);
    // Within the same block, a word ahead is found from where the walk stands; the word just passed, by stepping
    // back to it.
    const std::string& behind = previous_.empty() ? current_ : previous_;
    if (number != blockNumber_ || !block_ || current_.empty() || table_.compare(word, behind) < 0) {
        if (!enterBlock(number)) return spellErrorState();
        skipToMark(word);
        return scanTo(word);
    }
    if (!previous_.empty() && table_.compare(word, previous_) == 0) {
        stepBack();
        return 1;
    }
    const int againstCurrent = table_.compare(word, current_);
    if (againstCurrent <= 0) return againstCurrent == 0 ? 1 : 0;
    if (atEndOfBlock_) return 0;
    skipToMark(word);
    return scanTo(word);
}

int LexiconDictionary::nextWord(std::string& out) {
    if (!open_ || !block_) return spellFail(kSpellNotValid), kSpellNotValid;
    if (!atEndOfBlock_) {
        switch (decode()) {
        case Decoded::Damaged: spellFail(kSpellReadFailed); return kSpellReadFailed;
        case Decoded::Word: out = current_; return 1;
        case Decoded::EndOfBlock: atEndOfBlock_ = true; break;
        }
    }
    if (blockNumber_ >= index_.count() - 1) return kSpellScanner;
    const std::string last = current_;
    if (!enterBlock(blockNumber_ + 1)) return spellErrorState();
    if (decode() != Decoded::Word) {
        spellFail(kSpellReadFailed);
        return kSpellReadFailed;
    }
    previous_ = last;
    out = current_;
    return 1;
}

int LexiconDictionary::nearMissFirst(const std::string& word, std::string& out, SpellPoll poll) {
    return nearMiss_->first(word, out, poll);
}

int LexiconDictionary::nearMissNext(const std::string& word, std::string& out, SpellPoll poll) {
    return nearMiss_->next(word, out, poll);
}

int LexiconDictionary::phoneticFirst(const std::string& word, std::string& out, SpellPoll poll) {
    return phonetic_->first(word, out, poll);
}

int LexiconDictionary::phoneticNext(const std::string& word, std::string& out, SpellPoll poll) {
    return phonetic_->next(word, out, poll);
}

} // namespace quillet::spelling
