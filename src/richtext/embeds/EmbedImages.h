#pragma once

#include "platform/gfx/Image.h"
#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"
#include "richtext/drawing/Primitives.h"

#include <optional>
#include <vector>

/// The two kinds of image data that are the engine's own. Both are big-endian, and neither is trusted.
namespace quillet {

/// The head of a `Bitmap` object's data; its pixel rows follow.
struct RtBitmapHead {
    static constexpr std::size_t kSize = 46;

    gfx::Size size;
    std::int32_t depth = 0;
    std::int32_t rowBytes = 0;

    [[nodiscard]] std::size_t totalSize() const { return kSize + static_cast<std::size_t>(rowBytes * size.height); }
};

/// Nothing when `bitmap` is shorter than its head says.
[[nodiscard]] std::optional<RtBitmapHead> rtReadBitmapHead(ByteSpan bitmap);

/// Empty when the bitmap is damaged. `colorTable` holds four 16-bit values for each colour.
[[nodiscard]] gfx::Image rtBitmapImage(ByteSpan bitmap, ByteSpan colorTable);

/// The data of a `LineDrawing` object.
[[nodiscard]] std::optional<RtLineDrawing> rtReadLineDrawing(ByteSpan bytes);
[[nodiscard]] RtBytes rtLineDrawingBytes(const RtLineDrawing& drawing);

} // namespace quillet
