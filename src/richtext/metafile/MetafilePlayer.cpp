#include "richtext/metafile/MetafilePlayer.h"

#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/Port.h"
#include "platform/os/Unicode.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaObjects.h"
#include "richtext/metafile/MetaStream.h"
#include "richtext/metafile/WindowsMetafile.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace quillet {
namespace {

using gfx::Point;
using gfx::Rect;

enum BackgroundMode : std::uint16_t { Transparent = 1, Opaque = 2 };

/// Text alignment bits that place the reference point on the text's baseline or below it.
constexpr std::uint32_t kAlignBottom = 8;
constexpr std::uint32_t kAlignBaseline = 24;
/// The bits that place it at the text's right end, or its middle, rather than its left.
constexpr std::uint32_t kAlignAcross = 6;
constexpr std::uint32_t kAlignRight = 2;
constexpr std::uint32_t kAlignCentre = 6;

constexpr gfx::Pattern kHatches[] = {gfx::kHorizontalHatch, gfx::kVerticalHatch, gfx::kFallingHatch,
                                     gfx::kRisingHatch,     gfx::kCrossHatch,    gfx::kDiagonalCrossHatch};

/// An angle in degrees clockwise from twelve o'clock, stretched with the box.
int angleInBox(const Rect& box, Point point) {
    const double halfWidth = std::max(1, box.width()) / 2.0;
    const double halfHeight = std::max(1, box.height()) / 2.0;
    const double dx = (point.x - (box.left + halfWidth)) / halfWidth;
    const double dy = (point.y - (box.top + halfHeight)) / halfHeight;
    if (dx == 0 && dy == 0) return 0;
    const int degrees = static_cast<int>(std::lround(std::atan2(dx, -dy) * 180 / std::numbers::pi));
    return (degrees + 360) % 360;
}

class Player {
public:
    Player(gfx::Port& port, const Rect& destination, const RtMetaHeader& header)
        : port_(port), handles_(header.handleCount != 0 ? header.handleCount : 0xFFFF),
          mapping_(header.device, destination.size()) {}

    /// False when the record fails the playback.
    bool play(const RtMetaRecord& record) {
        switch (record.kind()) {
        case EmrType::Polygon: polygon(record, false); break;
        case EmrType::Polygon16: polygon(record, true); break;
        case EmrType::Polyline: polyline(record, false); break;
        case EmrType::Polyline16: polyline(record, true); break;
        case EmrType::SetMapMode: mapping_.setMapMode(record.word(8)); break;
        case EmrType::SetWindowExtEx: mapping_.setWindowExtent(pairAt(record, 8)); break;
        case EmrType::SetWindowOrgEx: mapping_.setWindowOrigin(pairAt(record, 8)); break;
        case EmrType::SetViewportExtEx: mapping_.setViewportExtent(pairAt(record, 8)); break;
        case EmrType::SetViewportOrgEx: mapping_.setViewportOrigin(pairAt(record, 8)); break;
        case EmrType::SetBkMode: backgroundMode_ = static_cast<std::uint16_t>(record.word(8)); break;
        case EmrType::SetTextAlign: textAlign_ = record.word(8); break;
        case EmrType::SetTextColor: textColor_ = rtColorRef(record.word(8)); break;
        case EmrType::SetBkColor: backColor_ = rtColorRef(record.word(8)); break;
        case EmrType::MoveToEx: port_.moveTo(mapping_.map(pointAt(record, 8))); break;
        case EmrType::LineTo: lineTo(record); break;
        case EmrType::IntersectClipRect: port_.clipTo(rectAt(record, 8)); break;
        case EmrType::SaveDc: saved_.push_back({port_.state().clip, mapping_}); break;
        case EmrType::RestoreDc: restore(record.signedWord(8)); break;
        case EmrType::SelectObject: handles_.select(record.word(8), selection_); break;
        case EmrType::DeleteObject:
            if (!(record.word(8) & RtMetaHandles::kStockBit)) handles_.free(record.word(8) & 0xFFFF);
            break;
        case EmrType::CreatePen: handles_.create(record.word(8), rtReadMetaPen(record)); break;
        case EmrType::ExtCreatePen: handles_.create(record.word(8), rtReadMetaExtendedPen(record)); break;
        case EmrType::CreateBrushIndirect: handles_.create(record.word(8), rtReadMetaBrush(record)); break;
        case EmrType::ExtCreateFontIndirectW: handles_.create(record.word(8), rtReadMetaFont(record)); break;
        case EmrType::CreatePalette: handles_.create(record.word(8), RtMetaPalette{++palettes_}); break;
        // Objects that are not drawn still take their handle, so that it names nothing that went before.
        case EmrType::CreateMonoBrush: handles_.free(record.word(8)); break;
        case EmrType::CreateDibPatternBrushPt: return createPatternBrush(record);
        case EmrType::Ellipse: drawShape(gfx::Oval{rectAt(record, 8)}); break;
        case EmrType::Rectangle: drawShape(rectAt(record, 8)); break;
        case EmrType::RoundRect: drawShape(gfx::RoundRect{rectAt(record, 8), scaled(pointAt(record, 24))}); break;
        case EmrType::Arc: arc(record); break;
        case EmrType::Pie: pie(record); break;
        case EmrType::StretchDiBits:
            return drawBitmap(record, {.x = 24, .y = 28, .width = 72, .height = 76, .info = 48, .bits = 56});
        case EmrType::StretchBlt:
            return drawBitmap(record, {.x = 24, .y = 28, .width = 32, .height = 36, .info = 84, .bits = 92});
        case EmrType::ExtTextOutA: drawText(record, TextUnits::Bytes); break;
        case EmrType::PolyTextOutA: port_.setFont(textFont()); break;
        case EmrType::ExtTextOutW: drawText(record, TextUnits::Wide); break;
        default: break;
        }
        return true;
    }

private:
    /// Where a bitmap record keeps its destination and its bitmap.
    struct BitmapFields {
        std::size_t x, y, width, height, info, bits;
    };

    static Point pointAt(const RtMetaRecord& record, std::size_t at) {
        return {record.signedWord(at), record.signedWord(at + 4)};
    }

    /// An extent or an origin, which the format keeps to 16 bits.
    static Point pairAt(const RtMetaRecord& record, std::size_t at) {
        return {rtCutTo16(record.signedWord(at)), rtCutTo16(record.signedWord(at + 4))};
    }

    Rect rectAt(const RtMetaRecord& record, std::size_t at) const {
        return mapping_.mapRect(record.signedWord(at), record.signedWord(at + 4), record.signedWord(at + 8),
                                record.signedWord(at + 12));
    }

    /// Corners scale with the mapping, and so does a pen, with the mapping in force when it draws.
    gfx::Size scaled(Point size) const { return {mapping_.width(size.x, 1), mapping_.height(size.y, 1)}; }

    std::vector<Point> pointsOf(const RtMetaRecord& record, bool shortPoints) const {
        constexpr std::size_t kCountAt = 24;
        constexpr std::size_t kPointsAt = 28;
        const std::size_t pointSize = shortPoints ? 4 : 8;
        const std::size_t room = record.bytes.size() > kPointsAt ? (record.bytes.size() - kPointsAt) / pointSize : 0;
        const std::size_t count = std::min<std::size_t>(record.word(kCountAt), room);
        std::vector<Point> points;
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = kPointsAt + i * pointSize;
            const Point logical = shortPoints ? Point{record.shortAt(at), record.shortAt(at + 2)}
                                              : Point{record.signedWord(at), record.signedWord(at + 4)};
            points.push_back(mapping_.map(logical));
        }
        return points;
    }

    void usePen() {
        port_.setForeColor(selection_.pen.color);
        const std::int32_t width = selection_.pen.width;
        const gfx::Size size = width == 0 ? gfx::Size{1, 1} : scaled({width, width});
        port_.setPenSize(size.width, size.height);
    }

    void resetPen() { port_.setPenSize(1, 1); }

    void lineTo(const RtMetaRecord& record) {
        const Point to = mapping_.map(pointAt(record, 8));
        if (selection_.pen.isNull()) return port_.moveTo(to);
        usePen();
        port_.lineTo(to);
        resetPen();
    }

    void polyline(const RtMetaRecord& record, bool shortPoints) {
        const std::vector<Point> points = pointsOf(record, shortPoints);
        if (points.empty() || selection_.pen.isNull()) return;
        usePen();
        port_.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) port_.lineTo(points[i]);
        resetPen();
    }

    void polygon(const RtMetaRecord& record, bool shortPoints) {
        std::vector<Point> points = pointsOf(record, shortPoints);
        if (points.empty()) return;
        if (points.back() != points.front()) points.push_back(points.front());
        drawShape(gfx::Polygon{std::move(points)});
    }

    bool paintsBackground(const gfx::Shape& shape) const {
        const std::uint16_t brush = selection_.brush.style;
        const bool penDashed = selection_.pen.style != RtMetaPen::Solid && !selection_.pen.isNull();
        const bool opaque = backgroundMode_ == Opaque;
        if (std::holds_alternative<Rect>(shape))
            return brush != RtMetaBrush::Null &&
                   ((opaque && (brush == RtMetaBrush::Hatched || brush == RtMetaBrush::Pattern)) || penDashed);
        const bool patterned = std::holds_alternative<gfx::Arc>(shape)
                                   ? brush == RtMetaBrush::Hatched
                                   : brush == RtMetaBrush::Hatched || brush == RtMetaBrush::Pattern;
        return opaque && (patterned || penDashed);
    }

    void fillShape(const gfx::Shape& shape) {
        const RtMetaBrush& brush = selection_.brush;
        port_.setForeColor(brush.color);
        port_.setBackColor(backColor_);
        switch (brush.style) {
        case RtMetaBrush::Solid: port_.fill(shape, brush.color); break;
        case RtMetaBrush::Hatched:
            if (brush.hatch < std::size(kHatches)) port_.fill(shape, kHatches[brush.hatch]);
            break;
        case RtMetaBrush::Pattern: port_.fill(shape, brush.pattern); break;
        default: break;
        }
    }

    void drawShape(const gfx::Shape& shape) {
        if (paintsBackground(shape)) port_.fill(shape, backColor_);
        fillShape(shape);
        if (!selection_.pen.isNull()) {
            usePen();
            port_.frame(shape);
        }
        resetPen();
    }

    /// The box and the sweep from the start point counter-clockwise to the end point; none when they coincide.
    std::optional<gfx::Arc> arcOf(const RtMetaRecord& record, Point& start, Point& end) const {
        const Rect box = rectAt(record, 8);
        start = mapping_.map(pointAt(record, 24));
        end = mapping_.map(pointAt(record, 32));
        const int a = angleInBox(box, start);
        const int b = angleInBox(box, end);
        if (a == b) return std::nullopt;
        return gfx::Arc{box, a - 360, a >= b ? b - a : b - a - 360};
    }

    void arc(const RtMetaRecord& record) {
        Point start, end;
        const auto shape = arcOf(record, start, end);
        if (!shape || selection_.pen.isNull()) return;
        usePen();
        port_.frame(*shape);
        resetPen();
    }

    void pie(const RtMetaRecord& record) {
        Point start, end;
        const auto shape = arcOf(record, start, end);
        if (!shape) return;
        if (paintsBackground(*shape)) port_.fill(*shape, backColor_);
        fillShape(*shape);
        if (!selection_.pen.isNull()) {
            usePen();
            port_.frame(*shape);
            const Point centre = shape->bounds.center();
            port_.drawLine(centre, start);
            port_.drawLine(centre, end);
        }
        resetPen();
    }

    bool createPatternBrush(const RtMetaRecord& record) {
        const auto bitmap =
            rtReadDIB(slice(record, record.word(16), record.word(20)), slice(record, record.word(24), record.word(28)));
        if (!bitmap) return false;
        handles_.create(
            record.word(8),
            RtMetaBrush{.style = RtMetaBrush::Pattern, .color = textColor_, .pattern = rtMakeDIBPattern(*bitmap)});
        return true;
    }

    static ByteSpan slice(const RtMetaRecord& record, std::size_t offset, std::size_t length) {
        if (offset >= record.bytes.size()) return {};
        return record.bytes.subspan(offset, std::min(length, record.bytes.size() - offset));
    }

    bool drawBitmap(const RtMetaRecord& record, const BitmapFields& fields) {
        const std::uint32_t infoLength = record.word(fields.info + 4);
        if (infoLength == 0) return true; // A plain raster fill draws nothing here.
        const auto bitmap = rtReadDIB(slice(record, record.word(fields.info), infoLength),
                                      slice(record, record.word(fields.bits), record.word(fields.bits + 4)));
        if (!bitmap) return false;
        // Rows are stored bottom first; a destination whose mapped height runs upwards shows them as stored.
        const Point corner = pointAt(record, fields.x);
        const std::int32_t width = record.signedWord(fields.width);
        const std::int32_t height = record.signedWord(fields.height);
        const bool upwards = (height < 0) != (mapping_.yFactor() < 0);
        const gfx::Image image = rtDIBImage(*bitmap, !upwards);
        if (image.isEmpty()) return true;
        const auto farEdge = [](std::int32_t from, std::int32_t length) {
            return static_cast<std::int32_t>(
                std::clamp(std::int64_t{from} + length, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}));
        };
        const Rect target = mapping_.mapRect(corner.x, corner.y, farEdge(corner.x, width), farEdge(corner.y, height));
        port_.drawImage(image, target);
        return true;
    }

    gfx::Font textFont(double size = 12) const { return rtEmfTextFont(selection_.font, size); }

    /// How a text record spells its characters: in the Windows code page, or in whole UTF-16 units.
    enum class TextUnits { Bytes, Wide };

    static std::u16string textOf(const RtMetaRecord& record, std::uint32_t count, std::size_t offset, TextUnits units) {
        std::u16string text;
        if (units == TextUnits::Bytes) {
            for (std::uint32_t i = 0; i < count && offset + i < record.bytes.size(); ++i)
                text += decodeByte(CodePage::Windows1252, record.bytes[offset + i]);
            return text;
        }
        for (std::uint32_t i = 0; i < count && offset + 2 * std::size_t{i} + 1 < record.bytes.size(); ++i)
            text += static_cast<char16_t>(rtGetLE16(record.bytes, offset + 2 * std::size_t{i}));
        return text;
    }

    /// The width that the advances of a text record give its `count` characters on the picture; 0 where the
    /// record holds none.
    std::int32_t recordedWidth(const RtMetaRecord& record, std::uint32_t count) const {
        constexpr std::size_t kOptionsAt = 52, kAdvancesAt = 72;
        constexpr std::uint32_t kVerticalAdvancesToo = 0x2000;
        const std::size_t step = (record.word(kOptionsAt) & kVerticalAdvancesToo) != 0 ? 8 : 4;
        const std::size_t first = record.word(kAdvancesAt);
        if (first == 0 || first > record.bytes.size() || (record.bytes.size() - first) / step < count) return 0;
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < count; ++i) sum += record.signedWord(first + i * step);
        return mapping_.width(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX)));
    }

    void drawText(const RtMetaRecord& record, TextUnits units) {
        constexpr std::size_t kTextAt = 36;
        const Point reference = pointAt(record, kTextAt);
        const std::u16string text = textOf(record, record.word(kTextAt + 8), record.word(kTextAt + 12), units);

        const std::int32_t x = mapping_.mapX(reference.x);
        const std::int32_t y = mapping_.mapY(reference.y);
        std::int32_t size = mapping_.height(selection_.font.height);
        if (selection_.font.underline) size += 2;
        if (text.empty() || size <= 0) return;

        const gfx::SavedPortState saved{port_};
        // A face wider than the writer's would run into what it drew beside the text.
        gfx::Font font = textFont(size);
        const std::int32_t recorded = recordedWidth(record, static_cast<std::uint32_t>(text.size()));
        if (const double natural = font.exactWidth(text); recorded > 0 && natural > recorded)
            font = font.withSize(size * recorded / natural);
        port_.setFont(font);
        port_.setForeColor(textColor_);
        const bool onBaseline = (textAlign_ & kAlignBaseline) != 0;
        const std::uint32_t across = textAlign_ & kAlignAcross;
        const std::int32_t width = across == kAlignRight || across == kAlignCentre ? port_.textWidth(text) : 0;
        const std::int32_t left = x - (across == kAlignCentre ? width / 2 : width);
        port_.drawText({left, onBaseline || (textAlign_ & kAlignBottom) ? y : y + size}, text);
    }

    void restore(std::int32_t level) {
        // A negative level counts saves back from the last; any other goes back one.
        std::size_t levels = level < 0 ? static_cast<std::size_t>(-static_cast<std::int64_t>(level)) : 1;
        if (saved_.empty()) return;
        levels = std::min(levels, saved_.size());
        Saved& saved = saved_[saved_.size() - levels];
        gfx::PortState state = port_.state();
        state.clip = std::move(saved.clip);
        mapping_ = saved.mapping;
        saved_.resize(saved_.size() - levels);
        port_.setState(std::move(state));
    }

    /// What a save keeps: the clip and the mapping.
    struct Saved {
        std::optional<gfx::Region> clip;
        RtMetaMapping mapping;
    };

    gfx::Port& port_;
    RtMetaHandles handles_;
    RtMetaMapping mapping_;
    RtMetaSelection selection_;
    std::uint16_t backgroundMode_ = Opaque;
    std::uint32_t textAlign_ = 0;
    gfx::Color backColor_ = gfx::kWhite;
    gfx::Color textColor_ = gfx::kBlack;
    std::uint16_t palettes_ = 0;
    std::vector<Saved> saved_;
};

} // namespace

bool rtPlayMetafile(ByteSpan metafile, gfx::Port& port, const gfx::Rect& destination) {
    RtMetaHeader header;
    auto cursor = RtMetaCursor::open(metafile, &header);
    if (!cursor) return false;

    const gfx::SavedPortState saved{port};
    port.setForeColor(gfx::kBlack);
    port.setBackColor(gfx::kWhite);
    port.setPenSize(1, 1);
    Player player{port, destination, header};
    while (const auto record = cursor->next()) {
        if (record->kind() == EmrType::Eof) break;
        if (!player.play(*record)) return false;
    }
    return true;
}

gfx::Picture rtMetafileToPicture(ByteSpan metafile, const gfx::Rect& frame) {
    if (frame.isEmpty()) return {};
    // An older metafile is played as the enhanced one that draws the same.
    if (!RtMetaCursor::open(metafile))
        if (const std::optional<Bytes> enhanced = rtEnhancedFromWindowsMetafile(metafile))
            return rtMetafileToPicture(*enhanced, frame);
    if (metafile.size() < RtMetaHeader::kMinSize) return {};
    gfx::PictureRecorder recorder{frame};
    recorder.setOrigin({0, 0});
    if (!rtPlayMetafile(metafile, recorder, Rect::at({}, frame.size()))) return {};
    return recorder.takePicture();
}

} // namespace quillet
