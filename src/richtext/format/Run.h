#pragma once

#include "richtext/document/Types.h"

#include <cstdint>

namespace quillet {

/// Position of a style or paragraph record in its document's list.
using RtRecordIndex = std::uint16_t;

/// Says which record applies from `offset` up to the next run.
struct RtRun {
    RtOffset offset = 0;
    RtRecordIndex index = 0;

    bool operator==(const RtRun&) const = default;
};

/// Runs in ascending order. The first starts at 0; the last is a sentinel `kRtSentinelGap` past the end of the text.
using RtRunList = RtArray<RtRun>;
inline constexpr RtOffset kRtSentinelGap = 2;

/// The use count of a record slot that the next added record may take.
inline constexpr std::int32_t kRtFreeRecord = -1;

/// Bits of a style's `recordFlags` and a paragraph format's `parFlags`.
namespace RtRecordFlag {
/// Asks for the record to be stored as a sheet: it keeps its positive number and one use of its own.
inline constexpr std::uint32_t Sheet = 0x0002;
/// The bits that survive storing.
inline constexpr std::uint32_t Kept = 0xF000;
} // namespace RtRecordFlag

/// Why a record's procedure is being called.
enum class RtRecordVerb : std::uint8_t {
    Restored = 1, ///< brought back by undo
    Replaced = 4, ///< about to be overwritten by undo
    Copied = 5,   ///< its text is copied out of a document
    Pasted = 6,   ///< its text is pasted into a document
    Derived = 8,  ///< the engine makes a variant for its own use
    Applied = 9,  ///< a format is applied to text
    Unused = 10,  ///< its last user went away
    DocumentDisposed = 11,
    Discarded = 12, ///< an undo record that held it is dropped
    TextDeleted = 13,
    DocumentCreated = 14,
};

} // namespace quillet
