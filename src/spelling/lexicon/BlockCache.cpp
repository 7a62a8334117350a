#include "spelling/lexicon/BlockCache.h"

#include "spelling/SpellError.h"
#include "spelling/SpellFile.h"
#include "spelling/lexicon/LexiconFormat.h"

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
    // The block that goes is copied on write, so that whoever still holds it keeps what it read.
    auto block = std::make_shared<Block>();
    if (!read(*block, number)) return nullptr;
    if (blocks_.size() >= maximum_) blocks_.pop_back();
    blocks_.push_front(block);
    return block;
}

bool BlockCache::read(Block& block, std::int32_t number) {
    block.data.fill(0);
    // A short last block is taken as it is: only a read of nothing fails.
    if (!file_.seek(base_ + std::uint64_t{kBlockSize} * static_cast<std::uint64_t>(number)) || file_.atEnd()) {
        spellFail(kSpellReadFailed);
        return false;
    }
    if (file_.read(block.data) == 0) return false;
    block.number = number;
    ++reads_;
    return true;
}

} // namespace quillet::spelling::lexicon
