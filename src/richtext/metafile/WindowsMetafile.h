#pragma once

#include "platform/os/Bytes.h"

#include <optional>

/// Windows metafiles of the older, 16-bit kind, which word processors still write for equations and clip art.
namespace quillet {

/// An enhanced metafile that draws what the 16-bit metafile draws, so that the one player shows both. The
/// metafile may start with the header that files of their own carry. Records that the player would not draw are
/// left out; nothing when the bytes are no such metafile.
[[nodiscard]] std::optional<Bytes> rtEnhancedFromWindowsMetafile(ByteSpan metafile);

} // namespace quillet
