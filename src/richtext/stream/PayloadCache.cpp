/*
 * Looks a recording up among the used entries and spells it only when none matches. The entry
 * found or filled is then rotated to the front, which keeps the array in order of use.
 */
#include "richtext/stream/PayloadCache.h"

#include <algorithm>

namespace quillet {

ByteSpan RtPayloadCache::payloadOf(RtPackRecording recording) {
    const auto used = entries_.begin() + static_cast<std::ptrdiff_t>(used_);
    auto found = std::find_if(entries_.begin(), used, [&](const Entry& entry) { return entry.recording == recording; });
    if (found == used) {
        // The least recently used makes room, unless some entry was never used.
        if (used_ < kEntries) ++used_;
        found = entries_.begin() + static_cast<std::ptrdiff_t>(used_ - 1);
        const RtBytes payload = recording.spell();
        found->payload.assign(payload.begin(), payload.end());
        std::swap(found->recording, recording);
    }
    // After a miss the swap has left the replaced entry's recording here, after a hit the caller's
    // own; either way its bytes serve the next newRecording.
    spare_ = std::move(recording).take();
    std::rotate(entries_.begin(), found, found + 1);
    return entries_.front().payload;
}

RtPayloadCache& rtPayloadCache() {
    thread_local RtPayloadCache cache;
    return cache;
}

} // namespace quillet
