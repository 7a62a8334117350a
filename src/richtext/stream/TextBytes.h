#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Memory.h"

#include <string>
#include <string_view>

/// UTF-16 as the engine stores it. The mark FF FE stands before big-endian units and FE FF before little-endian ones:
/// the reverse of Unicode's rule, so these bytes must never reach a library's decoder.
namespace quillet {

inline constexpr char16_t kRtByteOrderMark = 0xFFFE;
inline constexpr char16_t kRtSwappedByteOrderMark = 0xFEFF;

/// The units as big-endian bytes, without and with a leading mark.
[[nodiscard]] RtBytes rtUnitBytes(std::u16string_view units);
[[nodiscard]] RtBytes rtMarkedBytes(std::u16string_view units);

/// Pairs bytes into units; an odd last byte is dropped.
[[nodiscard]] std::u16string rtUnitsOf(ByteSpan bytes, ByteOrder order = ByteOrder::Big);

/// Whether the bytes are of even length and begin with either mark.
[[nodiscard]] bool rtIsMarked(ByteSpan bytes);

/// The units of marked bytes, without the mark; of any other bytes, one unit for each.
[[nodiscard]] std::u16string rtDecodeStoredText(ByteSpan bytes);

/// Removes a leading mark, and swaps the bytes of every unit when the mark or `exchange` says so.
[[nodiscard]] std::u16string rtStripMarker(std::u16string units, bool exchange = false);

/// The text before the first 0 unit.
[[nodiscard]] std::u16string rtUpToTerminator(std::u16string_view units);

/// Whether two texts differ at most in the case of ASCII letters.
[[nodiscard]] bool rtEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

} // namespace quillet
