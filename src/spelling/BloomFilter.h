#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillet::spelling {

class SpellFile;

/// A set of words that answers "perhaps" or "no": a word that was added is always found, and a word that was not is
/// found now and then. Every dictionary of the engine looks words up in one. The hashes are fixed, because the filters
/// stored in lexicon files were made with them.
class BloomFilter {
public:
    /// `bytes` of bits, for as many words as suit `hashes` at that size.
    static BloomFilter ofSize(std::uint32_t bytes, std::uint32_t hashes);
    /// Enough bits for `words` words with `hashes` hashes.
    static BloomFilter forWords(std::uint32_t words, std::uint32_t hashes);

    void add(std::string_view word);
    [[nodiscard]] bool test(std::string_view word) const;
    /// Empties the bits; the count of added words stays.
    void clear();
    /// Reads the bits from `offset`; false, with the error state set, when the file is too short.
    bool load(SpellFile& file, std::uint64_t offset);

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bits_; }
    [[nodiscard]] std::uint32_t bitCount() const { return bitCount_; }
    [[nodiscard]] std::uint32_t hashCount() const { return hashes_; }
    [[nodiscard]] std::uint32_t capacity() const { return capacity_; }

private:
    BloomFilter(std::uint32_t bytes, std::uint32_t hashes, std::uint32_t capacity);
    [[nodiscard]] std::uint32_t bitOf(std::string_view word, std::uint32_t hash) const;

    std::vector<std::uint8_t> bits_;
    std::uint32_t bitCount_ = 0;
    std::uint32_t hashes_ = 0;
    std::uint32_t added_ = 0;
    std::uint32_t capacity_ = 0;
};

/// The filter's hash of a byte string.
[[nodiscard]] std::uint32_t bloomHash(std::string_view bytes, unsigned char firstByteOffset = 0);

} // namespace quillet::spelling
