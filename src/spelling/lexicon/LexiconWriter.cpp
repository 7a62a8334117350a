/*
 * Turns a word list into the bytes of a lexicon file. The constructor does the encoding: it
 * filters and sorts the words, ranks characters by frequency, then packs the words into blocks,
 * each step relying on the one before. bytes() lays the finished blocks out behind the header,
 * filter and index, and changes nothing in the writer. prepareWordList comes before all this and
 * yields words in the encoding and case that the constructor takes as given.
 */
#include "spelling/lexicon/LexiconWriter.h"

#include "platform/os/Unicode.h"
#include "spelling/BloomFilter.h"
#include "spelling/CharTable.h"
#include "spelling/lexicon/LexiconFormat.h"
#include "util/MString.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <string_view>

namespace quillet::spelling::lexicon {
namespace {

/// Units, packed two to a byte, the first in the high half.
class NibbleWriter {
public:
    void put(std::uint8_t nibble) { nibbles_.push_back(nibble); }
    [[nodiscard]] std::size_t size() const { return nibbles_.size(); }
    void truncate(std::size_t size) { nibbles_.resize(size); }
    // Holds at most kNibblesPerBlock units, or the writes would run past the vector. Units 5 and
    // 10 pack to 0x5A, and the bytes after the last unit stay 0.
    [[nodiscard]] std::vector<std::uint8_t> block() const {
        std::vector<std::uint8_t> bytes(kBlockSize, 0);
        for (std::size_t i = 0; i < nibbles_.size(); ++i)
            bytes[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? nibbles_[i] << 4 : nibbles_[i]);
        return bytes;
    }

private:
    std::vector<std::uint8_t> nibbles_;
};

// The cap of 15 lets the count fit in one unit. "spell" followed by "spelling" gives 5, which
// leaves three characters to encode.
std::size_t sharedPrefix(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n] && n < kLongestSharedPrefix) ++n;
    return n;
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

/// The letter without its accent for each of U+00C0 to U+00FF, or a blank for a character that has no accent to lose:
/// Æ, Ð, ×, Ø, Þ, ß, æ, ð, ÷, ø and þ.
constexpr std::u16string_view kPlainLatin1 = u"AAAAAA CEEEEIIII NOOOOO  UUUUY  aaaaaa ceeeeiiii nooooo  uuuuy y";
constexpr char16_t kFirstLatin1Letter = 0xC0;
constexpr char16_t kCapitalYWithDiaeresis = 0x178;

// U+00E9 stands at offset 41 of the table and gives e. U+0178 lies outside the table's range, so
// it is tested first.
char16_t withoutAccent(char16_t unit) {
    if (unit == kCapitalYWithDiaeresis) return u'Y';
    if (unit < kFirstLatin1Letter || unit >= kFirstLatin1Letter + kPlainLatin1.size()) return unit;
    const char16_t plain = kPlainLatin1[unit - kFirstLatin1Letter];
    return plain == u' ' ? unit : plain;
}

/// The word in Mac OS Roman and lower case, as the lexicon holds it; nothing for a word it cannot spell.
std::optional<std::string> lexiconForm(const std::u16string& text) {
    // A word that Mac OS Roman cannot spell is left out rather than misspelt.
    if (std::ranges::any_of(text, [](char16_t unit) { return !encodeUnit(CodePage::MacRoman, unit); })) return {};
    std::string word = MString{text}.getCString();
    CharTable::shared().lowerWord(word);
    if (word.empty()) return {};
    return word;
}

} // namespace

LexiconWriter::LexiconWriter(std::vector<std::string> words) : words_(std::move(words)) {
    // An empty word would be encoded as two zero units, the same as the end of a block.
    std::erase_if(words_, [](const std::string& word) { return word.empty() || word.size() > kLongestWord - 1; });
    const CharTable& table = CharTable::shared();
    // The sort must precede unique, which drops only neighbouring repeats, and fillBlocks, which
    // shares prefixes between neighbours and takes the index from the first words.
    std::ranges::sort(words_, [&](const std::string& a, const std::string& b) { return table.compare(a, b) < 0; });
    words_.erase(std::unique(words_.begin(), words_.end()), words_.end());
    chooseDecodeTable();
    fillBlocks();
}

/// The most frequent characters get the shortest codes.
void LexiconWriter::chooseDecodeTable() {
    std::array<std::uint64_t, 256> counts{};
    for (const std::string& word : words_)
        for (const char c : word) ++counts[static_cast<unsigned char>(c)];
    std::array<std::uint8_t, 256> order{};
    std::iota(order.begin(), order.end(), std::uint8_t{0});
    // A stable sort keeps equally frequent characters in byte order, so the same words give the
    // same table. Codes 0 to 13 take one unit, 14 to 27 take two.
    std::ranges::stable_sort(order, [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The two tables are inverses: decode_ goes into the file, encode_ serves fillBlocks.
        decode_[i] = order[i];
        encode_[order[i]] = static_cast<std::uint8_t>(i);
    }
}

void LexiconWriter::fillBlocks() {
    NibbleWriter block;
    std::string previous;
    bool empty = true;
    const auto endBlock = [&] {
        block.put(0);
        block.put(kEndCode);
        blocks_.push_back(block.block());
        block = NibbleWriter{};
        empty = true;
    };
    // The end marker's two units are kept free in every block.
    constexpr std::size_t kRoom = kNibblesPerBlock - 2;
    for (const std::string& word : words_) {
        // A word that overflows the block is rolled back, the block is closed, and the word is
        // written again in a fresh one. The second attempt fits: 39 characters of at most 19
        // units, plus the shared count and the end, make 743 units of 4094.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::size_t start = block.size();
            // The first word of a block is spelt in full, so a block can be decoded without the
            // one before it.
            const std::size_t shared = empty ? 0 : sharedPrefix(previous, word);
            block.put(static_cast<std::uint8_t>(shared));
            for (std::size_t i = shared; i < word.size(); ++i) {
                const std::uint8_t code = encode_[static_cast<unsigned char>(word[i])];
                // Code 30 becomes the units 1, 1, 4: two full rows of 14, then 2 + 30 % 14.
                for (std::uint32_t row = 0; row < code / kCodesPerRow; ++row) block.put(kEscapeCode);
                block.put(static_cast<std::uint8_t>(kFirstCharCode + code % kCodesPerRow));
            }
            block.put(kEndCode);
            if (block.size() <= kRoom) {
                // Noted only once the word has fitted, so a rolled-back attempt leaves no entry in
                // the index.
                if (empty) firstWords_.push_back(word);
                empty = false;
                break;
            }
            block.truncate(start);
            endBlock();
        }
        previous = word;
    }
    if (!empty || blocks_.empty()) endBlock();
}

std::vector<std::uint8_t> LexiconWriter::bytes() const {
    // For 1000 words this asks for 3126 bytes; the added byte keeps the size above zero when there
    // are no words.
    BloomFilter filter = BloomFilter::ofSize(
        static_cast<std::uint32_t>((words_.size() * kFilterBitsPerWord + 7) / 8 + 1), kFilterHashes);
    for (const std::string& word : words_) filter.add(word);

    std::vector<std::uint8_t> index;
    for (const std::string& first : firstWords_) {
        index.insert(index.end(), first.begin(), first.end());
        index.push_back(0);
    }

    const auto filterOffset = kHeaderSize;
    const auto filterSize = static_cast<std::uint32_t>(filter.bytes().size());
    const std::uint32_t indexOffset = filterOffset + filterSize;
    const auto indexSize = static_cast<std::uint32_t>(index.size());
    const std::uint32_t firstBlock = indexOffset + indexSize;

    // Filling with zeros also settles the reserved fields and the gap between the header fields
    // and the decode table.
    std::vector<std::uint8_t> file(firstBlock + blocks_.size() * kBlockSize, 0);
    put32(file, kFieldMagic1, kMagic1);
    put32(file, kFieldFilterSize, filterSize);
    put32(file, kFieldFilterOffset, filterOffset);
    put32(file, kFieldIndexOffset, indexOffset);
    put32(file, kFieldIndexSize, indexSize);
    put32(file, kFieldBlockCount, static_cast<std::uint32_t>(blocks_.size()));
    put32(file, kFieldFirstBlock, firstBlock);
    put32(file, kFieldMagic2, kMagic2);
    std::ranges::copy(decode_, file.begin() + kDecodeTableOffset);
    std::ranges::copy(filter.bytes(), file.begin() + filterOffset);
    std::ranges::copy(index, file.begin() + indexOffset);
    for (std::size_t b = 0; b < blocks_.size(); ++b)
        std::ranges::copy(blocks_[b], file.begin() + firstBlock + b * kBlockSize);
    return file;
}

std::vector<std::string> prepareWordList(const std::vector<std::string>& utf8Words) {
    std::vector<std::string> words;
    words.reserve(utf8Words.size() + 1);
    for (const std::string& line : utf8Words) {
        const std::u16string text = MString::fromUtf8(line).trimmed().str();
        const auto word = lexiconForm(text);
        if (!word) continue;
        words.push_back(*word);
        // A word written with accents is also written without them, as lists of both spellings have it.
        std::u16string plain = text;
        std::ranges::transform(plain, plain.begin(), withoutAccent);
        if (plain == text) continue;
        if (const auto plainWord = lexiconForm(plain)) words.push_back(*plainWord);
    }
    // Added without passing through lexiconForm, which would lower its capitals.
    words.emplace_back(kEnglishMarker);
    return words;
}

} // namespace quillet::spelling::lexicon
