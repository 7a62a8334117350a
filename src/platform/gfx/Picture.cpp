/*
 * Makes pictures out of images and PICT bytes, and turns them back into pixels or PICT. A drawing
 * is first recorded or played as marks; its content is completed while still a private value and
 * only then wrapped by `PictureAccess::make`, since copies share it as constant from there on. A
 * picture without content is the empty one, with an empty frame.
 */
#include "platform/gfx/Picture.h"

#include "platform/gfx/ImagePort.h"
#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/codecs/Pict.h"
#include "platform/gfx/marks/Mark.h"
#include "platform/os/Failure.h"

#include <algorithm>

namespace quillet::gfx {
namespace {

constexpr Rect kPlaceholderFrame{0, 0, 72, 72};

/// A drawing that has to become a bitmap gets enough pixels to print well, but not without bound.
constexpr double kBitmapScale = 4;
constexpr double kBitmapSide = 2400;

Picture crossedBox(const Rect& frame) {
    PictureRecorder recorder{frame};
    recorder.setForeColor(Color::fromRgb(0x808080));
    recorder.frame(frame);
    // Lines include both ends and the pen hangs right of and below its position, so a one-point
    // pen stays inside the frame only up to `right - 1` and `bottom - 1`.
    recorder.drawLine(frame.topLeft(), {frame.right - 1, frame.bottom - 1});
    recorder.drawLine({frame.left, frame.bottom - 1}, {frame.right - 1, frame.top});
    return recorder.takePicture();
}

} // namespace

Picture::Picture(const Image& image) : Picture(image, image.bounds()) {}

Picture::Picture(const Image& image, const Rect& frame) {
    if (image.isEmpty()) return;
    PictureRecorder recorder{frame};
    recorder.drawImage(image, frame);
    *this = recorder.takePicture();
}

Picture Picture::readPict(ByteSpan bytes) {
    const ByteSpan pict = withoutPictFileHeader(bytes);
    Content content = PictureAccess::contentOf(playPict(pict));
    content.frame = pictFrame(pict);
    // Kept without the file header, so that `pictBytes` gives back what was read instead of a new
    // bitmap.
    content.pict.assign(pict.begin(), pict.end());
    return PictureAccess::make(std::move(content));
}

Picture Picture::fromPict(ByteSpan bytes) {
    if (bytes.empty()) return {};
    try {
        return readPict(bytes);
    } catch (const Failure&) {
        const ByteSpan pict = withoutPictFileHeader(bytes);
        const Rect frame = pictFrame(pict);
        Content content = PictureAccess::contentOf(crossedBox(frame.isEmpty() ? kPlaceholderFrame : frame));
        content.pict.assign(pict.begin(), pict.end());
        // The unread bytes stay beside the crossed box, so saving the picture again does not lose
        // them.
        content.placeholder = true;
        return PictureAccess::make(std::move(content));
    }
}

Picture Picture::placeholder(const Rect& frame) {
    Content content = PictureAccess::contentOf(crossedBox(frame.isEmpty() ? kPlaceholderFrame : frame));
    content.placeholder = true;
    return PictureAccess::make(std::move(content));
}

bool Picture::isPlaceholder() const {
    return content_ && content_->placeholder;
}

Rect Picture::frame() const {
    return content_ ? content_->frame : Rect{};
}

Bytes Picture::pictBytes() const {
    if (content_ && !content_->pict.empty()) return content_->pict;
    return frame().isEmpty() ? Bytes{} : writePict(bestImage().flattened(), frame().size());
}

Image Picture::toImage(double scale) const {
    ImagePort port{frame().size(), scale};
    port.drawPicture(*this, port.bounds());
    return port.image();
}

Image Picture::bestImage() const {
    // Also covers a picture without content, which must not be dereferenced below, and keeps zero
    // out of the divisions.
    if (frame().isEmpty()) return {};
    Image image;
    const auto* copy =
        content_->marks.size() == 1 ? std::get_if<Mark::ImageCopy>(&content_->marks.front().mark.what) : nullptr;
    // The image may stand for the picture only if it covers the whole surface. Its destination
    // counts from the origin it was recorded with, so the surface is placed there too.
    if (copy && copy->destination == Rect::at(content_->marks.front().state.origin, content_->surface)) {
        image = copy->image.cropped(copy->source);
    } else {
        // Up to 600 points on the longer side the scale is 4. A frame of 1200 x 300 gets 2400 /
        // 1200 = 2, hence 2400 x 600 pixels.
        image = toImage(std::min(kBitmapScale, kBitmapSide / std::max(frame().width(), frame().height())));
    }
    // Rounds to the nearest whole number: 100 pixels over 70 points give (7200 + 35) / 70 = 103.
    const auto dotsPerInch = [](std::int32_t pixels, std::int32_t points) {
        return (pixels * 72 + points / 2) / points;
    };
    image.setResolution({dotsPerInch(image.width(), frame().width()), dotsPerInch(image.height(), frame().height())});
    return image;
}

} // namespace quillet::gfx
