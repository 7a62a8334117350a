#pragma once

#include "platform/os/Bytes.h"
#include "richtext/stream/Pack.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quillet {

/// The payloads last spelled, found again by their items. Most texts carry the same styles, fonts, formats and named
/// styles, and each spells them into the same records: a record that is one of the last few costs a comparison
/// instead of its spelling. Holds its own bytes, outside the engine's accounts.
class RtPayloadCache {
public:
    static constexpr std::size_t kEntries = 16;

    /// An empty recording into bytes that the cache lends.
    [[nodiscard]] RtPackRecording newRecording() { return RtPackRecording{std::move(spare_)}; }

    /// The payload of the recorded items, spelled now unless one of the last payloads has them. Takes the recording's
    /// bytes back. Valid until the next call.
    [[nodiscard]] ByteSpan payloadOf(RtPackRecording recording);

private:
    struct Entry {
        RtPackRecording recording;
        std::vector<std::uint8_t> payload;
    };

    /// The most recently used first; those never used are empty and at the end.
    std::array<Entry, kEntries> entries_{};
    std::size_t used_ = 0;
    RtPackRecording::Room spare_;
};

/// This thread's cache, for the writers of the stream.
[[nodiscard]] RtPayloadCache& rtPayloadCache();

} // namespace quillet
