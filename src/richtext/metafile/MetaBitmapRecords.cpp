/*
 * Draws the bitmaps of metafile records and makes pattern brushes of them. Both paths cut the
 * header and the rows out of the record with `slice`, decode them with `rtReadDIB`, and end in
 * `leaveOutBitmap` when that fails, so a bad bitmap costs its own drawing but not the rest of the
 * picture. A drawing record without a bitmap goes to `fillWithRaster` instead.
 */
#include "richtext/metafile/MetaPlayer.h"

#include "richtext/metafile/MetaBitmaps.h"
#include "util/Errors.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

/// The part of `image` that `source` takes, measured from the bitmap's top left whichever way up the image is.
gfx::Image sourcePart(const gfx::Image& image, const gfx::Rect& source, bool upsideDown) {
    if (source.isEmpty() || !image.bounds().contains(source) || source == image.bounds()) return image;
    if (!upsideDown) return image.cropped(source);
    // An image built upside down has the bitmap's top row at its foot: of 100 rows, source rows 10
    // to 30 lie at 70 to 90.
    return image.cropped({source.left, image.height() - source.bottom, source.right, image.height() - source.top});
}

} // namespace

void RtMetaPlayer::createPatternBrush(const RtMetaRecord& record) {
    const auto bitmap =
        rtReadDIB(slice(record, record.word(16), record.word(20)), slice(record, record.word(24), record.word(28)));
    if (!bitmap) {
        handles_.free(record.word(8));
        return leaveOutBitmap();
    }
    handles_.create(
        record.word(8),
        RtMetaBrush{.style = RtMetaBrush::Pattern, .color = textColor_, .pattern = rtMakeDIBPattern(*bitmap)});
}

void RtMetaPlayer::leaveOutBitmap() {
    // Once the flag is set, further bitmaps are left out without another message.
    if (std::exchange(leftOutBitmap_, true)) return;
    appendErrorLog("A picture holds a bitmap that cannot be drawn; the rest of the picture is drawn without it.\n");
}

void RtMetaPlayer::fillWithRaster(const Rect& target, std::uint32_t rop) {
    switch (rop) {
    case Blackness: port_.fill(target, gfx::kBlack); break;
    case Whiteness: port_.fill(target, gfx::kWhite); break;
    case PatternCopy: fillShape(target); break;
    default: return;
    }
    drew_ = true;
}

ByteSpan RtMetaPlayer::slice(const RtMetaRecord& record, std::size_t offset, std::size_t length) {
    // This check comes first because the subtraction below would wrap. A length past the end is
    // cut: 40 bytes from 90 in a record of 100 give 10.
    if (offset >= record.bytes.size()) return {};
    return record.bytes.subspan(offset, std::min(length, record.bytes.size() - offset));
}

void RtMetaPlayer::drawBitmap(const RtMetaRecord& record, const BitmapFields& fields) {
    const Point corner = pointAt(record, fields.x);
    const std::int32_t width = record.signedWord(fields.width);
    const std::int32_t height = record.signedWord(fields.height);
    // Lengths may be negative, and the sum is taken in 64 bits because a corner near the limit
    // would overflow 32.
    const auto farEdge = [](std::int32_t from, std::int32_t length) {
        return static_cast<std::int32_t>(
            std::clamp(std::int64_t{from} + length, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}));
    };
    const Rect target = mapping_.mapRect(corner.x, corner.y, farEdge(corner.x, width), farEdge(corner.y, height));
    const std::uint32_t infoLength = record.word(fields.info + 4);
    if (infoLength == 0) return fillWithRaster(target, record.word(fields.rop));
    const auto bitmap = rtReadDIB(slice(record, record.word(fields.info), infoLength),
                                  slice(record, record.word(fields.bits), record.word(fields.bits + 4)));
    if (!bitmap) return leaveOutBitmap();
    drew_ = true;
    // Rows are stored bottom first; a destination whose mapped height runs upwards shows them as stored.
    const bool upwards = (height < 0) != (mapping_.yFactor() < 0);
    // `mapRect` puts its edges in order, so the direction of the rows survives only in the image
    // built here.
    gfx::Image image = rtDIBImage(*bitmap, !upwards);
    if (fields.sourceWidth != 0) {
        const Point from = pointAt(record, fields.sourceX);
        const Rect source{from.x, from.y, farEdge(from.x, record.signedWord(fields.sourceWidth)),
                          farEdge(from.y, record.signedWord(fields.sourceHeight))};
        image = sourcePart(image, source, upwards);
    }
    if (!image.isEmpty()) port_.drawImage(image, target);
}

} // namespace quillet
