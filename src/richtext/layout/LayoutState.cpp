/*
 * Looks up records by index in `block->lines`: with `record` 7 and `linePieces` 3, `pieces` spans
 * records 4 to 6.
 */
#include "richtext/layout/LayoutState.h"

#include "richtext/document/TextBlock.h"

namespace quillet {

RtOffset RtLayoutState::openOffset() const {
    return block->lines[record].offset;
}

std::span<RtLineRecord> RtLayoutState::pieces() const {
    return {block->lines.data() + record - linePieces, static_cast<std::size_t>(linePieces)};
}

} // namespace quillet
