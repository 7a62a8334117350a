/*
 * Plays a PICT into a `PictureRecorder`. `playPict` rejects bytes without a known version or a
 * frame, then `PictPlayer` takes one opcode at a time: shapes go to `drawShape`, the others to
 * `changeState`, `draw` and finally `skipOperands`. Whoever handles an opcode must read exactly
 * its operands, even when nothing is drawn, or the next opcode is read from the wrong place. Pen,
 * patterns, fonts and the last shapes carry over between operations, and one budget covers the
 * whole picture.
 */
#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/codecs/Codecs.h"
#include "platform/gfx/codecs/Pict.h"
#include "platform/gfx/codecs/PictData.h"
#include "platform/os/Unicode.h"

#include <map>

namespace quillet::gfx {
namespace {

using namespace pict;

constexpr std::size_t kFileHeaderSize = 512;
constexpr std::size_t kFrameOffset = 2;
// The version follows two bytes of size and the eight of the frame.
constexpr std::size_t kVersionOffset = 10;
/// What a recorded operation counts for against a picture's budget of pixels.
constexpr std::int64_t kOperationCost = 64;

/// 1 or 2; 0 when the bytes do not start a picture.
int versionOf(ByteSpan pict) {
    using namespace std::string_view_literals;
    // The offset is cut to the size because `substr` throws beyond it; bytes that are too few give
    // 0.
    const std::string_view opening = asText(pict).substr(std::min(kVersionOffset, pict.size()));
    // The second literal needs its `sv`: it begins with a zero byte, and as a C string it would be
    // empty and match anything.
    return opening.starts_with("\x11\x01") ? 1 : opening.starts_with("\0\x11\x02\xFF"sv) ? 2 : 0;
}

/// The area that the operations draw in: the frame, unless the header names one at another resolution.
Rect drawingArea(ByteSpan pict) {
    if (versionOf(pict) == 2) {
        // Four bytes on, past the version opcode and its number, lies the first real operation,
        // where an extended header would be.
        ByteReader in{pict.subspan(kVersionOffset + 4)};
        if (in.u16() == Header && in.i16() == kExtendedHeader) {
            in.skip(10); // a spare word and the resolution
            if (const Rect area = readRect(in); !area.isEmpty()) return area;
        }
    }
    return pictFrame(pict);
}

Color classicColor(std::uint32_t code) {
    constexpr std::pair<std::uint32_t, std::uint32_t> kColors[] = {
        {30, 0xFFFFFF},  {69, 0xFFFF00},  {137, 0xFF00FF}, {205, 0xFF0000},
        {273, 0x00FFFF}, {341, 0x00FF00}, {409, 0x0000FF},
    };
    for (const auto& [number, rgb] : kColors) {
        if (number == code) return Color::fromRgb(rgb);
    }
    // Codes outside the table fall back to black.
    return kBlack;
}

// Plays one picture once. `version_` must be 1 or 2, which `playPict` has checked, as it sets the
// width of the opcodes.
class PictPlayer {
public:
    explicit PictPlayer(ByteSpan pict) : in_(pict), version_(versionOf(pict)), port_(drawingArea(pict)) {}

    Picture play() {
        // Version 1 has an opcode and a number of one byte each, version 2 of two bytes each.
        in_.seek(kVersionOffset + (version_ == 1 ? 2 : 4));
        for (std::uint16_t opcode = nextOpcode(); opcode != End; opcode = nextOpcode()) {
            const std::optional<Region>& clip = port_.state().clip;
            // The clip counts too, so under one of 100 rectangles each operation costs 464,
            // however few bytes it takes.
            budget_.spend(kOperationCost + (clip ? 4 * std::ssize(clip->rects()) : 0));
            if (opcode >= FirstShape && opcode <= LastShape) {
                // `changeState` and `draw` answer false before they read anything, so the next in
                // line finds the operands untouched.
                drawShape(opcode);
            } else if (!changeState(opcode) && !draw(opcode)) {
                skipOperands(in_, opcode);
            }
        }
        return port_.takePicture();
    }

private:
    // The order of both lists matters: `drawShape` computes their values from the opcode.
    enum class ShapeKind { Rectangle, RoundRectangle, Oval, Arc, Polygon, Region };
    enum class Verb { Frame, Paint, Erase, Invert, Fill };

    std::uint16_t nextOpcode() {
        if (version_ == 1) return in_.u8();
        // In version 2 opcodes start at even offsets, so a byte of padding follows operands that
        // end at an odd one.
        in_.skip(in_.position() % 2);
        return in_.u16();
    }

    bool changeState(std::uint16_t opcode) {
        switch (opcode) {
        case Clip: port_.setClip(readRegion(in_, budget_)); break;
        // The operand is an offset that adds to the origin so far, not a new origin.
        case Origin: port_.setOrigin(movedBy(port_.origin(), {in_.i16(), in_.i16()})); break;
        case PenSize: setPenSize(readPoint(in_)); break;
        case PenMode: setPenMode(in_.u16()); break;
        case PenPattern: port_.setPenPattern(readPattern(in_)); break;
        case PenColorPattern: port_.setPenPattern(readColorPattern(in_, budget_)); break;
        case BackPattern: backPattern_ = readPattern(in_); break;
        case BackColorPattern: backPattern_ = readColorPattern(in_, budget_); break;
        case FillPattern: fillPattern_ = readPattern(in_); break;
        case FillColorPattern: fillPattern_ = readColorPattern(in_, budget_); break;
        case CornerSize: corner_ = readPoint(in_); break;
        case ForeColor: port_.setForeColor(readColor(in_)); break;
        case BackColor: port_.setBackColor(readColor(in_)); break;
        case ClassicForeColor: port_.setForeColor(classicColor(in_.u32())); break;
        case ClassicBackColor: port_.setBackColor(classicColor(in_.u32())); break;
        case TextFont: fontNumber_ = in_.i16(); break;
        case TextFace: face_ = in_.u8(); break;
        case TextSize: textSize_ = in_.i16(); break;
        case TextMode: port_.setTextMode(transferOf(in_.u16())); break;
        // The name is read from a slice of the stated length, so bytes left over after it are
        // passed as well.
        case FontName: nameFont(in_.slice(in_.u16())); break;
        default: return false;
        }
        return true;
    }

    bool draw(std::uint16_t opcode) {
        // These two state where they start; the forms from the pen go on from where the last line
        // ended.
        if (opcode == Line || opcode == ShortLine) pen_ = readPoint(in_);
        switch (opcode) {
        case Line:
        case LineFromPen: lineTo(readPoint(in_)); break;
        case ShortLine:
        case ShortLineFromPen: lineTo(movedBy(pen_, {in_.i8(), in_.i8()})); break;
        case TextAt: drawText(readPoint(in_)); break;
        // These offsets are unsigned and count from the start of the previous text, not from its
        // end.
        case TextRight: drawText(movedBy(textStart_, {in_.u8(), 0})); break;
        case TextDown: drawText(movedBy(textStart_, {0, in_.u8()})); break;
        case TextRightAndDown: drawText(movedBy(textStart_, {in_.u8(), in_.u8()})); break;
        case Bits:
        case MaskedBits:
        case PackedBits:
        case MaskedPackedBits:
        case DirectBits:
        case MaskedDirectBits: drawBits(Opcode{opcode}); break;
        case CompressedImage: drawCompressedImage(in_.slice(in_.u32())); break;
        default: return false;
        }
        return true;
    }

    /// Coordinates have 16 bits and wrap.
    static Point movedBy(Point point, Point by) {
        // For instance, 32767 moved by 1 becomes -32768.
        return {static_cast<std::int16_t>(point.x + by.x), static_cast<std::int16_t>(point.y + by.y)};
    }

    void setPenSize(Point size) { port_.setPenSize(size.x, size.y); }

    void setPenMode(std::uint16_t mode) {
        constexpr std::uint16_t kHiddenPen = 23; // marks shapes that only a PostScript printer is to draw
        penHidden_ = mode == kHiddenPen;
        port_.setPenMode(transferOf(mode));
    }

    void lineTo(Point point) {
        if (!penHidden_) port_.drawLine(pen_, point);
        // The pen moves even when it is hidden, since the next line may start from here.
        pen_ = point;
    }

    static std::u16string readText(ByteReader& in) { return decodeText(CodePage::MacRoman, asText(in.bytes(in.u8()))); }

    void nameFont(ByteReader body) {
        const std::int16_t number = body.i16();
        fontNames_[number] = readText(body);
    }

    void drawText(Point start) {
        // The start is kept and the text is read before the return: later offsets count from this
        // start, and the reader has to pass the text.
        textStart_ = start;
        const std::u16string text = readText(in_);
        if (afterCompressedImage_) return;
        // A number without a name gets an empty one, and a size of 0 or less stands for 12 points.
        port_.setFont({fontNames_[fontNumber_], textSize_ > 0 ? textSize_ : 12.0, face_});
        port_.drawText(start, text);
    }

    void drawBits(Opcode opcode) {
        const ImageCopy copy = readBits(in_, opcode, port_.foreColor(), port_.backColor(), budget_);
        if (afterCompressedImage_) return;
        // The mask is for this image alone, so the port's state is saved before the clip is
        // narrowed.
        const SavedPortState saved{port_};
        if (copy.mask) port_.clipTo(*copy.mask);
        port_.drawImage(copy.image, copy.source, copy.destination, copy.mode);
    }

    /// Only JPEG is known. What follows such an image is the notice for readers that cannot show it.
    void drawCompressedImage(ByteReader body) {
        body.skip(2); // version
        std::int32_t matrix[9];
        for (std::int32_t& entry : matrix) entry = body.i32();
        const ByteSpan rest = body.rest();
        // Looks for the bytes that open a JPEG instead of interpreting the fields before them.
        const std::size_t start = asText(rest).find("\xFF\xD8\xFF");
        if (start == std::string_view::npos) failDamagedPicture();
        const Image image = readJpeg(rest.subspan(start));
        budget_.spend(std::int64_t{image.width()} * image.height());

        const auto scaled = [](std::int32_t length, std::int32_t factor) {
            // Factors have 16 fractional bits: a length of 200 with 0x8000, one half, gives 100.
            // The product needs 64 bits.
            return static_cast<std::int32_t>(std::int64_t{length} * factor >> 16);
        };
        port_.drawImage(image, Rect::at({matrix[6] >> 16, matrix[7] >> 16},
                                        {scaled(image.width(), matrix[0]), scaled(image.height(), matrix[4])}));
        // This is not reset, so text and bitmaps are dropped for the rest of the picture, while
        // lines and shapes are still recorded.
        afterCompressedImage_ = true;
    }

    /// The "same" form of an operation has no operand but an arc's angles, and reuses the last one.
    Shape readShape(ShapeKind kind, bool same) {
        // The assignment keeps the new polygon for a later "same" operation and also answers it;
        // regions work alike.
        if (kind == ShapeKind::Polygon) return same ? polygon_ : polygon_ = readPolygon(in_);
        if (kind == ShapeKind::Region) return same ? region_ : region_ = readRegion(in_, budget_);
        if (!same) rect_ = readRect(in_);
        switch (kind) {
        case ShapeKind::RoundRectangle: return RoundRect{rect_, {corner_.x, corner_.y}};
        case ShapeKind::Oval: return Oval{rect_};
        case ShapeKind::Arc: return Arc{rect_, in_.i16(), in_.i16()};
        default: return rect_;
        }
    }

    void drawShape(std::uint16_t opcode) {
        // 0x5A is 42 past the first shape: 42 / 16 = 2 is an oval, 0x5A % 16 = 10 asks for the
        // same one, and 0x5A % 8 = 2 erases it. The verbs 5 to 7 draw nothing, but their operands
        // have been read by then.
        const auto kind = ShapeKind{(opcode - FirstShape) / 16};
        const Shape shape = readShape(kind, opcode % 16 >= 8);
        // Charged at each drawing, since the "same" form can repeat a large shape with a bare
        // opcode.
        if (kind == ShapeKind::Polygon) budget_.spend(2 * std::ssize(polygon_.points));
        if (kind == ShapeKind::Region) budget_.spend(4 * std::ssize(region_.rects()));
        switch (Verb{opcode % 8}) {
        case Verb::Frame:
            if (!penHidden_) port_.frame(shape);
            break;
        case Verb::Paint:
            if (!penHidden_) port_.paint(shape);
            break;
        case Verb::Erase: port_.fill(shape, backPattern_); break;
        case Verb::Invert: port_.invert(shape); break;
        case Verb::Fill: port_.fill(shape, fillPattern_); break;
        }
    }

    ByteReader in_;
    int version_;
    PictureRecorder port_;
    Budget budget_;

    Point pen_;
    bool penHidden_ = false;
    Pattern backPattern_ = kEmptyPattern;
    Pattern fillPattern_ = kSolidPattern;
    Point corner_;
    // Shared by rectangles, round rectangles, ovals and arcs, so "same oval" after a rectangle
    // uses that rectangle.
    Rect rect_;
    Polygon polygon_;
    Region region_;

    Point textStart_;
    std::int16_t fontNumber_ = 0;
    // Stays 0 until a size is read, which `drawText` takes as 12.
    std::int16_t textSize_ = 0;
    Face face_ = kPlain;
    bool afterCompressedImage_ = false;
    // Names for numbers that the picture uses without naming them; a `FontName` operation replaces
    // an entry or adds one.
    std::map<std::int16_t, std::u16string> fontNames_{
        {0, u"Chicago"}, {2, u"New York"},   {3, u"Geneva"},   {4, u"Monaco"},  {16, u"Palatino"},
        {20, u"Times"},  {21, u"Helvetica"}, {22, u"Courier"}, {23, u"Symbol"},
    };
};

} // namespace

// Drops the first 512 bytes only when a picture starts after them and none starts at the front;
// otherwise the bytes come back unchanged. The answer is a view into the same bytes.
ByteSpan withoutPictFileHeader(ByteSpan bytes) {
    const bool hasHeader =
        versionOf(bytes) == 0 && bytes.size() > kFileHeaderSize && versionOf(bytes.subspan(kFileHeaderSize)) != 0;
    return hasHeader ? bytes.subspan(kFileHeaderSize) : bytes;
}

Rect pictFrame(ByteSpan pict) {
    if (pict.size() < kVersionOffset) return {};
    ByteReader in{pict.subspan(kFrameOffset)};
    return readRect(in);
}

Picture playPict(ByteSpan pict) {
    // The player relies on this test: with version 0 it would read opcodes as if the version were
    // 2.
    if (versionOf(pict) == 0 || pictFrame(pict).isEmpty()) failDamagedPicture();
    return PictPlayer{pict}.play();
}

} // namespace quillet::gfx
