/*
 * Turns a 16-bit metafile into an enhanced one in memory, so that the same player can draw both.
 * The records are walked twice: firstWindow looks for the window that gives the picture its
 * bounds, then a Translator rewrites each record it knows and drops the others. The Translator
 * collects its output in one buffer and keeps a table of objects, because the old records name
 * objects by place and the new ones by handle. The viewport has to be laid down before the
 * translated records, and finish comes last, since the header it puts in front holds the final
 * size and counts.
 */
#include "richtext/metafile/WindowsMetafile.h"

#include "platform/os/Failure.h"
#include "platform/os/Unicode.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaStream.h"
#include "richtext/stream/legacy/LegacyTables.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quillet {
namespace {

/// The header that a metafile of its own starts with, before the metafile proper.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
// The header gives its own size in 16-bit words: 9 words are the 18 bytes of kHeaderSize.
constexpr std::uint16_t kHeaderWords = 9;
constexpr std::uint16_t kVersions[] = {0x100, 0x300};
/// A record's size, in 16-bit words, and its function.
constexpr std::size_t kRecordHeaderSize = 6;

constexpr std::uint32_t kSignature = 0x464D4520;
// More than the 88 bytes that RtMetaCursor::open asks for; finish fills what it has no value for
// with zeros.
constexpr std::size_t kEnhancedHeaderSize = 108;
/// A window on its own stretches over the picture, as its holders mean it.
constexpr std::uint32_t kAnisotropic = 8;
constexpr std::uint32_t kNullBrush = 1;
/// Text options that are followed by a rectangle.
constexpr std::uint16_t kOpaqueOrClipped = 0x0006;

/// The record functions that are translated, by their numbers. The viewport is not among them: the picture's holder
/// gives its size, and the window stretches over it.
enum class Wmf : std::uint16_t {
    // Ends both walks over the records, so it never reaches the Translator, which writes an end
    // record of its own.
    Eof = 0x0000,
    SaveDc = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

// The corners are kept as they were read: right may lie left of left, and bottom above top, when a
// window runs backwards. Code that needs them in order sorts them itself.
struct Box {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// The four coordinates of a rectangle, which these records keep in reverse order.
Box reversedBox(ByteReader& in) {
    // Each read is a statement of its own because the order matters: the values 40, 30, 20, 10
    // give bottom 40, right 30, top 20 and left 10.
    Box box;
    box.bottom = in.i16();
    box.right = in.i16();
    box.top = in.i16();
    box.left = in.i16();
    return box;
}

/// The character that a byte of text stands for in a font of the character set.
char16_t characterOf(std::uint8_t byte, std::uint8_t charset) {
    const RtLegacyTable table = rtCharsetTable(static_cast<RtCharset>(charset));
    // A table covers the last codes of the 256, as many as it has entries. With 128 entries first
    // is 128, so byte 0x85 takes entry 5 and byte 0x41 stands for itself. An entry of 0 means that
    // the table has no character there, and the byte is then read as Windows-1252.
    const std::size_t first = 256 - table.size();
    const char16_t unit = byte >= first ? table[byte - first] : byte;
    return unit != 0 ? unit : decodeByte(CodePage::Windows1252, byte);
}

/// What the translation keeps of an object: text is read in the character set of its font.
struct Slot {
    bool isFont = false;
    // Has a meaning only where isFont is set; select leaves it alone for other objects.
    std::uint8_t charset = 0;
};

/// Lays down the enhanced records, keeping the objects where the player looks for them.
class Translator {
public:
    // The map mode is the first record after the header, so the window and viewport that follow it
    // are already read in a mode where both extents count. The number of objects is only a
    // starting size, as create adds places when they run out.
    explicit Translator(std::size_t objects) : slots_(objects) { emit(EmrType::SetMapMode, {kAnisotropic}); }

    /// The device that the enhanced metafile is played from is the box that the window or the file header gives.
    /// Every window the records set is stretched over it, as the holder of a 16-bit metafile stretches the window over
    /// the place it shows it in.
    void setViewport(Box bounds) {
        const auto [left, right] = std::minmax(bounds.left, bounds.right);
        const auto [top, bottom] = std::minmax(bounds.top, bounds.bottom);
        emit(EmrType::SetViewportOrgEx, {left, top});
        // A window with no width or height still gets a viewport of 1, so the extent is never 0 or
        // negative. A window from 500 to 100 gives an origin of 100 and an extent of 400.
        emit(EmrType::SetViewportExtEx, {std::max(right - left, 1), std::max(bottom - top, 1)});
    }

    // Unlike the viewport, the window keeps the sign of its extents: a window that runs from 500
    // to 100 has a width of -400, which mirrors the picture.
    void setWindow(Box window) {
        emit(EmrType::SetWindowOrgEx, {window.left, window.top});
        emit(EmrType::SetWindowExtEx, {window.right - window.left, window.bottom - window.top});
    }

    /// Records that are short of what they should hold leave off where they end.
    void translate(Wmf function, ByteReader in) {
        // The reader throws when a record ends too soon. Most translations read all they need
        // before they emit, so a short record then adds nothing, and the walk goes on with the
        // next one.
        try {
            play(function, in);
        } catch (const Failure&) {
        }
    }

    /// The enhanced metafile, recorded on a device of `bounds`.
    Bytes finish(Box bounds) {
        // The last value repeats the size of this record: 8 bytes of header and three values of 4
        // make 20.
        emit(EmrType::Eof, {0, 16, 20});
        ByteWriter header{ByteOrder::Little};
        header.u32(static_cast<std::uint32_t>(EmrType::Header)).u32(kEnhancedHeaderSize);
        const auto [left, right] = std::minmax(bounds.left, bounds.right);
        const auto [top, bottom] = std::minmax(bounds.top, bounds.bottom);
        // The right and bottom edges of the enhanced header are inclusive, hence the 1 taken off:
        // a box from 0 to 1000 is written as 0 to 999.
        for (const std::int32_t value : {left, top, right - 1, bottom - 1}) header.i32(value);
        // The 16 zeros stand in the place of the frame, bytes 24 to 39, which brings the signature
        // to 40 and the version to 44, where RtMetaCursor::open looks for them.
        header.zeros(16).u32(kSignature).u32(RtMetaHeader::kVersion);
        // recordCount_ holds what emit and emitWith laid down, the end record included; the 1
        // added is for the header itself.
        header.u32(static_cast<std::uint32_t>(kEnhancedHeaderSize + records_.size())).u32(recordCount_ + 1);
        // Handles count from 1, so the table needs one entry more than there are places. The field
        // has 16 bits, hence the cap. The 0 after it is the reserved word, which
        // RtMetaCursor::open insists on.
        header.u16(static_cast<std::uint16_t>(std::min<std::size_t>(slots_.size() + 1, 0xFFFF))).u16(0);
        header.zeros(kEnhancedHeaderSize - header.size());
        Bytes bytes = header.take();
        bytes.insert(bytes.end(), records_.data().begin(), records_.data().end());
        return bytes;
    }

private:
    // The reader is taken by reference, so what one helper has read is behind it when the next one
    // starts.
    void play(Wmf function, ByteReader& in) {
        switch (function) {
        case Wmf::SaveDc: return emit(EmrType::SaveDc, {});
        // Read with its sign, because a negative number counts back from the latest saved state.
        case Wmf::RestoreDc: return emit(EmrType::RestoreDc, {in.i16()});
        case Wmf::SetBkMode: return emit(EmrType::SetBkMode, {in.u16()});
        case Wmf::SetMapMode: return emit(EmrType::SetMapMode, {in.u16()});
        case Wmf::SetPolyFillMode: return emit(EmrType::SetPolyFillMode, {in.u16()});
        case Wmf::SetRop2: return emit(EmrType::SetRop2, {in.u16()});
        case Wmf::SetTextAlign: return emit(EmrType::SetTextAlign, {in.u16()});
        case Wmf::SetBkColor: return emit(EmrType::SetBkColor, {static_cast<std::int32_t>(in.u32())});
        case Wmf::SetTextColor: return emit(EmrType::SetTextColor, {static_cast<std::int32_t>(in.u32())});
        case Wmf::SetWindowOrg: return pair(EmrType::SetWindowOrgEx, in);
        case Wmf::SetWindowExt: return pair(EmrType::SetWindowExtEx, in);
        case Wmf::MoveTo: return pair(EmrType::MoveToEx, in);
        case Wmf::LineTo: return pair(EmrType::LineTo, in);
        case Wmf::IntersectClipRect: return box(EmrType::IntersectClipRect, reversedBox(in));
        case Wmf::Ellipse: return box(EmrType::Ellipse, reversedBox(in));
        case Wmf::Rectangle: return box(EmrType::Rectangle, reversedBox(in));
        case Wmf::RoundRect: {
            // The size of the corners comes before the rectangle, height first; the enhanced
            // record wants it last, width first.
            const std::int32_t height = in.i16(), width = in.i16();
            const Box shape = reversedBox(in);
            return emit(EmrType::RoundRect, {shape.left, shape.top, shape.right, shape.bottom, width, height});
        }
        case Wmf::Arc: return arc(EmrType::Arc, in);
        case Wmf::Pie: return arc(EmrType::Pie, in);
        // The count is read while the arguments are formed, so the reader already stands at the
        // first point when points begins.
        case Wmf::Polygon: return points(EmrType::Polygon16, in, in.u16());
        case Wmf::Polyline: return points(EmrType::Polyline16, in, in.u16());
        case Wmf::PolyPolygon: return polyPolygon(in);
        case Wmf::SelectObject: return select(in.u16());
        case Wmf::DeleteObject: return remove(in.u16());
        case Wmf::CreatePenIndirect: return pen(in);
        case Wmf::CreateBrushIndirect: return brush(in);
        case Wmf::CreateFontIndirect: return font(in);
        // Objects that are not drawn still take their place among the objects.
        case Wmf::CreatePalette:
        case Wmf::CreatePatternBrush:
        case Wmf::DibCreatePatternBrush:
        case Wmf::CreateRegion: return emit(EmrType::CreateBrushIndirect, {create(), kNullBrush, 0, 0});
        case Wmf::TextOut: return textOut(in);
        case Wmf::ExtTextOut: return extTextOut(in);
        case Wmf::StretchDib: return bitmap(in, true, true);
        case Wmf::DibStretchBlt: return bitmap(in, false, true);
        case Wmf::DibBitBlt: return bitmap(in, false, false);
        default: return;
        }
    }

    void emit(EmrType type, std::initializer_list<std::int32_t> values) {
        // The size counts the type and the size field as well: a record with two values has 8 + 4
        // * 2 = 16 bytes.
        records_.u32(static_cast<std::uint32_t>(type)).u32(static_cast<std::uint32_t>(8 + 4 * values.size()));
        for (const std::int32_t value : values) records_.i32(value);
        ++recordCount_;
    }

    /// A record whose body is laid down by `body` after its type and size.
    template <class Body>
    void emitWith(EmrType type, Body body) {
        // The size is known only once the body is written, so a 0 holds its place and is
        // overwritten afterwards. Padding comes before that, as the size has to include it; each
        // record thus ends on a multiple of 4 bytes and the next one starts there.
        const std::size_t start = records_.size();
        records_.u32(static_cast<std::uint32_t>(type)).u32(0);
        body(records_);
        while (records_.size() % 4 != 0) records_.u8(0);
        records_.seek(start + 4);
        records_.u32(static_cast<std::uint32_t>(records_.size() - start));
        // Without this the next record would be written over the body of this one.
        records_.seekToEnd();
        ++recordCount_;
    }

    /// A point or an extent, which these records keep as y before x.
    void pair(EmrType type, ByteReader& in) {
        // y needs a variable of its own, as it is read first but written second.
        const std::int32_t y = in.i16();
        emit(type, {in.i16(), y});
    }

    void box(EmrType type, Box box) { emit(type, {box.left, box.top, box.right, box.bottom}); }

    void arc(EmrType type, ByteReader& in) {
        // The end of the arc is stored before its start, and y before x in both. The declarators
        // are evaluated from left to right, so their order here is the order in the record.
        const std::int32_t endY = in.i16(), endX = in.i16(), startY = in.i16(), startX = in.i16();
        const Box shape = reversedBox(in);
        emit(type, {shape.left, shape.top, shape.right, shape.bottom, startX, startY, endX, endY});
    }

    void points(EmrType type, ByteReader& in, std::size_t count) {
        std::vector<std::int16_t> coordinates(2 * count);
        // All coordinates are read before the record is begun. Were they read inside the body, a
        // short record would throw there and leave an enhanced record with a size of 0, at which
        // the player's cursor stops.
        for (std::int16_t& coordinate : coordinates) coordinate = in.i16();
        emitWith(type, [&](ByteWriter& out) {
            // The 16 zeros are the bounds of the points. The points themselves need no reordering:
            // both formats keep x before y here.
            out.zeros(16).u32(static_cast<std::uint32_t>(count));
            for (const std::int16_t coordinate : coordinates) out.i16(coordinate);
        });
    }

    void polyPolygon(ByteReader& in) {
        std::vector<std::uint16_t> counts(in.u16());
        for (std::uint16_t& count : counts) count = in.u16();
        for (const std::uint16_t count : counts) points(EmrType::Polygon16, in, count);
    }

    /// The handle of a new object: its place is the first that is free, as the system that writes these files
    /// takes it, and the enhanced format counts from 1.
    std::int32_t create(Slot slot = {}) {
        auto free = std::ranges::find_if(slots_, [](const std::optional<Slot>& place) { return !place; });
        // Inserting may move the table, so the iterator has to be taken anew from insert. The
        // added place is counted in finish, which reads the size of the table at the end.
        if (free == slots_.end()) free = slots_.insert(slots_.end(), std::nullopt);
        *free = slot;
        return static_cast<std::int32_t>(free - slots_.begin()) + 1;
    }

    void select(std::uint16_t index) {
        // Indexes count from 0 here. A record that names a place beyond the table or a free one is
        // dropped, so no handle is written that was not created.
        if (index >= slots_.size() || !slots_[index]) return;
        // Text drawn from now on is decoded by this font's character set; selecting a pen or a
        // brush does not change it.
        if (slots_[index]->isFont) charset_ = slots_[index]->charset;
        emit(EmrType::SelectObject, {index + 1});
    }

    void remove(std::uint16_t index) {
        if (index >= slots_.size() || !slots_[index]) return;
        // The place is open to the next create: with places 0 to 2 taken, removing 1 lets the next
        // object have place 1 and so handle 2 again.
        slots_[index].reset();
        emit(EmrType::DeleteObject, {index + 1});
    }

    void pen(ByteReader& in) {
        const std::int32_t style = in.u16(), width = in.i16();
        // The width is stored as a point, of which only x is used; its y is passed over, and 0 is
        // written for it below.
        in.skip(2);
        const auto colour = static_cast<std::int32_t>(in.u32());
        // create is called only after the last read, so a record cut short takes no place among
        // the objects.
        emit(EmrType::CreatePen, {create(), style, width, 0, colour});
    }

    void brush(ByteReader& in) {
        const std::int32_t style = in.u16();
        const auto colour = static_cast<std::int32_t>(in.u32());
        const std::int32_t hatch = in.u16();
        emit(EmrType::CreateBrushIndirect, {create(), style, colour, hatch});
    }

    void font(ByteReader& in) {
        std::array<std::int32_t, 5> sizes{};
        for (std::int32_t& value : sizes) value = in.i16();
        const ByteSpan flags = in.bytes(8);
        std::u16string face;
        constexpr std::size_t kFaceLength = 32;
        // The name ends at a zero byte, after 32 bytes or at the end of the record, whichever
        // comes first. Asking atEnd first lets a name without its closing zero through instead of
        // losing the font.
        for (std::size_t i = 0; i < kFaceLength && !in.atEnd(); ++i) {
            const std::uint8_t byte = in.u8();
            if (byte == 0) break;
            face += decodeByte(CodePage::Windows1252, byte);
        }
        constexpr std::size_t kCharsetAt = 3;
        const std::int32_t handle = create({.isFont = true, .charset = flags[kCharsetAt]});
        emitWith(EmrType::ExtCreateFontIndirectW, [&](ByteWriter& out) {
            out.i32(handle);
            for (const std::int32_t value : sizes) out.i32(value);
            out.bytes(flags);
            // The enhanced record has a fixed field for the name, so a shorter one is filled up
            // with zeros to 32 units, or 64 bytes.
            face.resize(kFaceLength);
            out.utf16(face);
        });
    }

    void textOut(ByteReader& in) {
        const std::uint16_t count = in.u16();
        const ByteSpan text = in.bytes(count);
        // Text is padded to whole 16-bit words: 5 characters take 6 bytes, and the position
        // follows after them.
        if (count % 2 != 0) in.skip(1);
        const std::int32_t y = in.i16();
        drawText({in.i16(), y}, text, {});
    }

    void extTextOut(ByteReader& in) {
        const std::int32_t y = in.i16(), x = in.i16();
        const std::uint16_t count = in.u16();
        // The rectangle takes four 16-bit numbers and stands before the text, so it has to be
        // stepped over to reach the first character.
        if ((in.u16() & kOpaqueOrClipped) != 0) in.skip(8);
        const ByteSpan text = in.bytes(count);
        if (count % 2 != 0 && in.remaining() > 0) in.skip(1);
        std::vector<std::int32_t> advances;
        while (advances.size() < count && in.remaining() >= 2) advances.push_back(in.i16());
        // The advances are optional, and a list that is too short counts as none. The player
        // expects one for each character, and an incomplete list would not match the count that
        // drawText writes.
        if (advances.size() < count) advances.clear();
        drawText({x, y}, text, advances);
    }

    void drawText(std::array<std::int32_t, 2> reference, ByteSpan text, const std::vector<std::int32_t>& advances) {
        constexpr std::uint32_t kTextAt = 76;
        const auto count = static_cast<std::uint32_t>(text.size());
        // Offsets count from the start of the record. The text takes 2 bytes a character, rounded
        // up to a multiple of 4: 5 characters take 10 bytes, rounded to 12, so the advances start
        // at 76 + 12 = 88. An offset of 0 tells the player that there are none.
        const std::uint32_t advancesAt = advances.empty() ? 0 : kTextAt + (2 * count + 3) / 4 * 4;
        emitWith(EmrType::ExtTextOutW, [&](ByteWriter& out) {
            out.zeros(16).u32(1).f32(1).f32(1);
            // The fields must add up to kTextAt: the reference point lies at 36, the count at 44,
            // the text's offset at 48, the options at 52 and the advances' offset at 72. With
            // options of 0 the player reads the advances 4 bytes apart, as they are written below.
            out.i32(reference[0]).i32(reference[1]).u32(count).u32(kTextAt).u32(0).zeros(16).u32(advancesAt);
            // Each byte becomes exactly one 16-bit unit, so the number of bytes is also the number
            // of characters in the record.
            for (const std::uint8_t byte : text) out.u16(characterOf(byte, charset_));
            while (out.size() % 4 != 0) out.u8(0);
            for (const std::int32_t advance : advances) out.i32(advance);
        });
    }

    /// A device-independent bitmap: its information and colours, then its bits.
    void bitmap(ByteReader& in, bool withUsage, bool stretched) {
        const std::int32_t rop = static_cast<std::int32_t>(in.u32());
        const std::int32_t usage = withUsage ? in.u16() : 0;
        std::int32_t sourceHeight = 0, sourceWidth = 0;
        // The three kinds of record differ only in their first fields: the usage and the size of
        // the source may be absent. Without a source size the bitmap is not stretched, and the
        // size of the destination serves for both.
        if (stretched) sourceHeight = in.i16(), sourceWidth = in.i16();
        const std::int32_t sourceY = in.i16(), sourceX = in.i16();
        const std::int32_t height = in.i16(), width = in.i16();
        const std::int32_t y = in.i16(), x = in.i16();
        if (!stretched) sourceHeight = height, sourceWidth = width;
        const ByteSpan dib = in.rest();
        // The size of the information and colours tells where the bits begin. A bitmap for which
        // it is 0 or more than the data holds is left out.
        const std::size_t info = rtDIBInfoSize(dib);
        if (info == 0 || info > dib.size()) return;
        constexpr std::uint32_t kInfoAt = 80;
        emitWith(EmrType::StretchDiBits, [&](ByteWriter& out) {
            out.zeros(16).i32(x).i32(y).i32(sourceX).i32(sourceY).i32(sourceWidth).i32(sourceHeight);
            out.u32(kInfoAt).u32(static_cast<std::uint32_t>(info));
            // Information and bits are copied in one piece, so the bits start right after the
            // information: with 40 bytes of information, at 80 + 40 = 120.
            out.u32(static_cast<std::uint32_t>(kInfoAt + info)).u32(static_cast<std::uint32_t>(dib.size() - info));
            out.i32(usage).i32(rop).i32(width).i32(height);
            out.bytes(dib);
        });
    }

    // Holds whole records without the header. Its size is a multiple of 4 between records, on
    // which the padding in emitWith and drawText rests.
    ByteWriter records_{ByteOrder::Little};
    std::uint32_t recordCount_ = 0;
    /// The objects by their places; empty where a place is free.
    std::vector<std::optional<Slot>> slots_;
    std::uint8_t charset_ = 0; ///< Of the font in use.
};

/// The first window that the records set; none when they set no extent.
std::optional<Box> firstWindow(ByteSpan records) {
    Box window;
    bool originSet = false, extentSet = false;
    for (std::size_t at = 0; at + kRecordHeaderSize <= records.size();) {
        const std::size_t size = 2 * std::size_t{rtGetLE32(records, at)};
        const auto function = static_cast<Wmf>(rtGetLE16(records, at + 4));
        // The same test ends the walk in rtEnhancedFromWindowsMetafile, so a window found here is
        // also one that gets translated.
        if (size < kRecordHeaderSize || size > records.size() - at || function == Wmf::Eof) break;
        const auto y = static_cast<std::int16_t>(rtGetLE16(records, at + 6));
        const auto x = static_cast<std::int16_t>(rtGetLE16(records, at + 8));
        // Only the first origin and the first extent count, and they may come in either order.
        // Until the walk is over, right and bottom hold the extent rather than an edge.
        if (function == Wmf::SetWindowOrg && !std::exchange(originSet, true)) window.left = x, window.top = y;
        if (function == Wmf::SetWindowExt && !std::exchange(extentSet, true)) window.right = x, window.bottom = y;
        at += size;
    }
    if (!extentSet) return std::nullopt;
    // An origin of 100 and an extent of 400 give a right edge of 500. Where no origin was set, it
    // is 0.
    window.right += window.left;
    window.bottom += window.top;
    return window;
}

} // namespace

std::optional<Bytes> rtEnhancedFromWindowsMetafile(ByteSpan metafile) {
    std::optional<Box> placed;
    // The leading header is optional. Once its rectangle is read it is cut off, so the offsets
    // below count from the metafile proper in both cases.
    if (rtGetLE32(metafile, 0) == kPlaceableKey && metafile.size() >= kPlaceableSize) {
        const auto at = [&](std::size_t offset) { return static_cast<std::int16_t>(rtGetLE16(metafile, offset)); };
        placed = Box{at(6), at(8), at(10), at(12)};
        metafile = metafile.subspan(kPlaceableSize);
    }
    const std::uint16_t type = rtGetLE16(metafile, 0);
    if (metafile.size() < kHeaderSize || (type != 1 && type != 2) || rtGetLE16(metafile, 2) != kHeaderWords ||
        std::ranges::find(kVersions, rtGetLE16(metafile, 4)) == std::end(kVersions))
        return std::nullopt;

    // A metafile that sets no window of its own lies where its header puts it.
    constexpr Box kSomeWindow{0, 0, 1000, 1000};
    const ByteSpan records = metafile.subspan(kHeaderSize);
    const std::optional<Box> window = firstWindow(records);
    // The records' own window comes first, then the rectangle of the leading header, then a square
    // of 1000 units.
    const Box bounds = window.value_or(placed.value_or(kSomeWindow));
    Translator translator{rtGetLE16(metafile, 10)};
    translator.setViewport(bounds);
    // When the records do set a window, their own records for it are translated in their place,
    // and one written here would only come before them.
    if (!window) translator.setWindow(bounds);
    for (std::size_t at = 0; at + kRecordHeaderSize <= records.size();) {
        // Sizes are in 16-bit words: a size of 5 means 10 bytes, 6 of header and 4 of parameters.
        // The reader gets the parameters alone, so a translation cannot run on into the next
        // record.
        const std::size_t size = 2 * std::size_t{rtGetLE32(records, at)};
        const auto function = static_cast<Wmf>(rtGetLE16(records, at + 4));
        if (size < kRecordHeaderSize || size > records.size() - at || function == Wmf::Eof) break;
        translator.translate(
            function, ByteReader{records.subspan(at + kRecordHeaderSize, size - kRecordHeaderSize), ByteOrder::Little});
        at += size;
    }
    return translator.finish(bounds);
}

} // namespace quillet
