#pragma once

#include "spelling/BloomFilter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quillet::spelling {

/// The words a small dictionary holds, exactly: a word is found only when it was added. Its filter answers most words
/// that were never added without a look at the words themselves.
class WordSet {
public:
    /// A filter with `hashes` hashes, made for `capacity` words; more may be added.
    WordSet(std::uint32_t capacity, std::uint32_t hashes) : filter_(BloomFilter::forWords(capacity, hashes)) {}

    void add(std::string_view word);
    [[nodiscard]] bool contains(std::string_view word) const;
    void clear();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };

    BloomFilter filter_;
    std::unordered_set<std::string, Hash, std::equal_to<>> words_;
};

} // namespace quillet::spelling
