#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/os/Bytes.h"

#include <memory>

namespace quillet::gfx {

/// A drawing in a frame that can be shown at any size: an image, what a `PictureRecorder` saw, or PICT bytes.
/// Pictures never change, and copies share their content.
class Picture {
public:
    Picture() = default;
    /// The image at one point per pixel.
    explicit Picture(const Image& image);
    Picture(const Image& image, const Rect& frame);

    /// Reads PICT bytes, with or without a file's 512-byte header. Throws `Failure` when they are damaged.
    [[nodiscard]] static Picture readPict(ByteSpan bytes);
    /// As `readPict`, but bytes that cannot be read are kept and show as a crossed box. No bytes give no picture.
    [[nodiscard]] static Picture fromPict(ByteSpan bytes);

    /// A crossed box in the frame, as a picture shows whose drawing cannot be read.
    [[nodiscard]] static Picture placeholder(const Rect& frame);

    [[nodiscard]] bool isEmpty() const { return content_ == nullptr; }
    [[nodiscard]] bool isPlaceholder() const;
    [[nodiscard]] Rect frame() const;

    /// The bytes the picture was read from; for any other picture a PICT that holds it as one bitmap. Never has a
    /// file header.
    [[nodiscard]] Bytes pictBytes() const;
    /// The picture on white, at `scale` pixels per point.
    [[nodiscard]] Image toImage(double scale = 1) const;
    /// The image that the picture consists of, or else a rendering fine enough to print. Its resolution gives the
    /// frame's size.
    [[nodiscard]] Image bestImage() const;

private:
    struct Content;
    friend struct PictureAccess;

    std::shared_ptr<const Content> content_;
};

} // namespace quillet::gfx
