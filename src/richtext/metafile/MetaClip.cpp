/*
 * Applies the clip records of a metafile to the port. Selected regions, paths and offsets all end
 * in `combineClip`, which keeps the result inside `outerClip_`, while `resetClip` goes back to
 * that outer clip itself. `restore` brings back the clip together with the mapping from the stack
 * in `saved_`.
 */
#include "richtext/metafile/MetaPlayer.h"

#include <algorithm>
#include <utility>

namespace quillet {

void RtMetaPlayer::combineClip(std::uint32_t combination, const gfx::Region& area) {
    const gfx::Region clip = port_.clip();
    gfx::Region combined;
    switch (combination) {
    case And: combined = clip & area; break;
    case Or: combined = clip | area; break;
    case Xor: combined = clip ^ area; break;
    case Diff: combined = clip - area; break;
    case Copy: combined = area; break;
    default: return;
    }
    // Without this intersection `Copy`, `Or` and `Xor` could reach beyond the outer clip, which
    // has to be moved by the port's origin to match `combined`.
    port_.setClip(outerClip_ ? combined & outerClip_->translated(port_.state().origin) : combined);
}

void RtMetaPlayer::resetClip() {
    gfx::PortState state = port_.state();
    state.clip = outerClip_;
    port_.setState(std::move(state));
}

void RtMetaPlayer::clipToPath(std::uint32_t combination) {
    if (path_) endPath();
    const gfx::Region area = closedPath_.region();
    // The path is used up by one clip, even when the combination is unknown.
    closedPath_ = {};
    combineClip(combination, area);
}

void RtMetaPlayer::selectClipRegion(const RtMetaRecord& record) {
    constexpr std::size_t kLengthAt = 8, kModeAt = 12, kRegionAt = 16;
    constexpr std::size_t kHeaderLengthAt = kRegionAt, kCountAt = kRegionAt + 8, kRectSize = 16;
    const std::uint32_t combination = record.word(kModeAt);
    const std::size_t room = record.bytes.size() - std::min(record.bytes.size(), kRegionAt);
    const std::size_t length = std::min<std::size_t>(record.word(kLengthAt), room);
    // With no region data, `Copy` takes the record's clip away; other combinations change nothing.
    if (length == 0) {
        if (combination == Copy) resetClip();
        return;
    }
    const std::size_t first = kRegionAt + record.word(kHeaderLengthAt);
    const std::size_t end = kRegionAt + length;
    std::size_t count = record.word(kCountAt);
    // Must come before the subtraction, which would wrap. With a region header of 32 bytes and a
    // length of 64, `first` is 48 and `end` 80, leaving room for 2 rectangles.
    if (first > end) return;
    count = std::min(count, (end - first) / kRectSize);
    gfx::Region area;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = first + i * kRectSize;
        // These are device coordinates, so the window, viewport and world transform do not apply.
        area |= mapping_.mapDeviceRect(record.signedWord(at), record.signedWord(at + 4), record.signedWord(at + 8),
                                       record.signedWord(at + 12));
    }
    combineClip(combination, area);
}

void RtMetaPlayer::offsetClip(const RtMetaRecord& record) {
    if (port_.state().clip == outerClip_) return;
    const Point by = pointAt(record, 8);
    // Subtracting the mapped origin leaves only scale and turn: at half scale, an offset of 10
    // moves the clip by 5.
    const gfx::FinePoint from = mapping_.fine(0, 0), to = mapping_.fine(by.x, by.y);
    combineClip(Copy, port_.clip().translated(rtRounded({to.x - from.x, to.y - from.y})));
}

void RtMetaPlayer::restore(std::int32_t level) {
    // A negative level counts saves back from the last; any other goes back one.
    std::size_t levels = level < 0 ? static_cast<std::size_t>(-static_cast<std::int64_t>(level)) : 1;
    if (saved_.empty()) return;
    // Asking for more levels than were saved goes back to the oldest.
    levels = std::min(levels, saved_.size());
    Saved& saved = saved_[saved_.size() - levels];
    gfx::PortState state = port_.state();
    state.clip = std::move(saved.clip);
    mapping_ = saved.mapping;
    // This destroys the entry `saved` refers to, so its clip and mapping are taken first. Of 5
    // saves, going back 2 uses index 3 and keeps 3.
    saved_.resize(saved_.size() - levels);
    port_.setState(std::move(state));
}

} // namespace quillet
