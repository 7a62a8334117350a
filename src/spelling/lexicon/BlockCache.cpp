#include "spelling/lexicon/BlockCache.h"

#include "spelling/SpellError.h"
#include "spelling/SpellFile.h"
#include "spelling/lexicon/LexiconFormat.h"

#include <algorithm>

namespace quillet::spelling::lexicon {

BlockCache::BlockCache(SpellFile& file, std::uint64_t base, std::size_t maximum)
    : file_(file), base_(base), maximum_(std::max<std::size_t>(maximum, 1)) {}

std::shared_ptr<const Block> BlockCache::get(std::int32_t number) {
    if (number < 0) {
        spellFail(kSpellBadContextOnDestroy);
        return nullptr;
    }
    for (auto at = blocks_.begin(); at != blocks_.end(); ++at) {
        if ((*at)->number != number) continue;
        blocks_.splice(blocks_.begin(), blocks_, at);
        return blocks_.front();
    }
    // The block that goes is used again unless someone still holds it, who keeps what it read.
    std::shared_ptr<Block> block;
    if (blocks_.size() >= maximum_ && blocks_.back().use_count() == 1) block = blocks_.back();
    if (!block) block = std::make_shared<Block>();
    if (!read(*block, number)) return nullptr;
    if (blocks_.size() >= maximum_) blocks_.pop_back();
    blocks_.push_front(block);
    return block;
}

/// Through the scratch buffer, so that a failed read leaves the block as it was.
bool BlockCache::read(Block& block, std::int32_t number) {
    // A short last block is taken as it is: only a read of nothing fails.
    if (!file_.seek(base_ + std::uint64_t{kBlockSize} * static_cast<std::uint64_t>(number))) return false;
    const std::size_t count = file_.read(scratch_);
    if (count == 0) return false;
    std::fill(scratch_.begin() + static_cast<std::ptrdiff_t>(count), scratch_.end(), std::uint8_t{0});
    block.data = scratch_;
    block.number = number;
    ++reads_;
    return true;
}

} // namespace quillet::spelling::lexicon
