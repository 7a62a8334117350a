#pragma once

#include "spelling/lexicon/LexiconFormat.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>

namespace quillet::spelling {

class SpellFile;

namespace lexicon {

/// The 2048 bytes of one block of a lexicon.
struct Block {
    std::int32_t number = -1;
    std::array<std::uint8_t, kBlockSize> data{};
};

/// The blocks read most recently, at most a given number of them; the one used longest ago makes room.
class BlockCache {
public:
    BlockCache(SpellFile& file, std::uint64_t base, std::size_t maximum);

    /// Null, with the error state set, when the block cannot be read. What it answers stays valid after it is evicted.
    std::shared_ptr<const Block> get(std::int32_t number);

    /// How many blocks have been read from the file.
    [[nodiscard]] std::uint64_t reads() const { return reads_; }

private:
    bool read(Block& block, std::int32_t number);

    SpellFile& file_;
    std::uint64_t base_;
    std::size_t maximum_;
    std::list<std::shared_ptr<Block>> blocks_;
    std::array<std::uint8_t, kBlockSize> scratch_{};
    std::uint64_t reads_ = 0;
};

} // namespace lexicon
} // namespace quillet::spelling
