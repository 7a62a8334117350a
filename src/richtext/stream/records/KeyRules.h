#pragma once

#include "richtext/document/Types.h"
#include "richtext/stream/KeyTable.h"

/// Which of the engine's keys a document takes part in, given what it omits and what it borrows.
namespace quillet {

/// The one number of the signature and end records.
inline constexpr std::int32_t kRtSignature = 0x77AA;

/// Marks a header or a font record as made by this engine.
inline constexpr std::int32_t kRtOwnPlatform = 1;

[[nodiscard]] bool rtWritesKey(const RtDocument& doc, RtKey key);
[[nodiscard]] bool rtReadsKey(const RtDocument& doc, RtKey key);

} // namespace quillet
