#pragma once

#include "platform/os/Bytes.h"
#include "util/MString.h"

#include <cstdint>

/// The bytes that stand for a string in a file.
namespace quillet {

/// FF FE, the big-endian units and a 0 unit; no bytes at all for the empty string.
[[nodiscard]] Bytes encodeStoredString(const MString& text);

/// Reads that form in either byte order. Any other block is Windows-1252 text followed by a 0 byte.
[[nodiscard]] MString decodeStoredString(ByteSpan block);

/// True when the block starts with FF FE or FE FF.
[[nodiscard]] bool startsWithStringMarker(ByteSpan block);

} // namespace quillet
