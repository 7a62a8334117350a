#include "platform/gfx/Picture.h"
#include "richtext/metafile/MetaBitmaps.h"
#include "richtext/metafile/MetaObjects.h"
#include "richtext/metafile/MetafilePlayer.h"
#include "richtext/metafile/WindowsMetafile.h"
#include "support/Metafiles.h"
#include "support/Pixels.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>

namespace quillet {
namespace {

using test::sketch;

using test::Device;
using test::Emf;

constexpr std::uint32_t kRed = test::kEmfRed;
constexpr std::uint32_t kBlack = test::kEmfBlack;
constexpr std::uint32_t kNullBrush = test::kEmfNullBrush;
constexpr std::uint32_t kNullPen = test::kEmfNullPen;

/// An older 16-bit metafile made record by record, each of its function and its words; with the header of a file of
/// its own when that says where it lies.
class Wmf {
public:
    explicit Wmf(std::optional<std::array<std::int16_t, 4>> placed = std::nullopt) : placed_(placed) {}

    Wmf& add(std::uint16_t function, std::vector<std::int16_t> words) {
        put(records_, 3 + static_cast<std::uint32_t>(words.size()), 4);
        put(records_, function, 2);
        for (const std::int16_t word : words) put(records_, static_cast<std::uint16_t>(word), 2);
        return *this;
    }
    Bytes bytes() const {
        Bytes bytes;
        if (placed_) {
            put(bytes, 0x9AC6CDD7, 4);
            put(bytes, 0, 2);
            for (const std::int16_t edge : *placed_) put(bytes, static_cast<std::uint16_t>(edge), 2);
            put(bytes, 1440, 2);
            put(bytes, 0, 4);
            put(bytes, 0, 2);
        }
        for (const std::uint32_t field : {1u, 9u, 0x300u}) put(bytes, field, 2);
        put(bytes, static_cast<std::uint32_t>(9 + records_.size() / 2 + 3), 4);
        put(bytes, 4, 2);
        put(bytes, 16, 4);
        put(bytes, 0, 2);
        bytes.insert(bytes.end(), records_.begin(), records_.end());
        put(bytes, 3, 4);
        put(bytes, 0, 2);
        return bytes;
    }
    std::string drawn(gfx::Size size) const {
        const gfx::Picture picture = rtMetafileToPicture(bytes(), gfx::Rect::at({}, size));
        return picture.isEmpty() ? "none" : sketch(picture.toImage());
    }

private:
    static void put(Bytes& bytes, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::optional<std::array<std::int16_t, 4>> placed_;
    Bytes records_;
};

constexpr std::uint16_t kWmfSelectObject = 0x012D, kWmfDeleteObject = 0x01F0, kWmfRectangle = 0x041B;

/// A red box framed in black, and beside it one filled by the brush that takes the red one's place.
Wmf& twoBoxes(Wmf& wmf) {
    constexpr std::uint16_t kCreateBrush = 0x02FC, kCreatePen = 0x02FA;
    return wmf.add(kCreateBrush, {0, 0xFF, 0, 0})
        .add(kWmfSelectObject, {0})
        .add(kCreatePen, {0, 1, 0, 0, 0})
        .add(kWmfSelectObject, {1})
        .add(kWmfRectangle, {4, 6, 0, 1})
        .add(kWmfDeleteObject, {0})
        .add(kCreateBrush, {0, 0, 0, 0})
        .add(kWmfSelectObject, {0})
        .add(kWmfRectangle, {4, 11, 0, 7});
}

TEST(MetafileTest, AnOlderMetafileIsDrawnWithItsWindowOrWhereItsFileHeaderPutsIt) {
    constexpr std::uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C;
    constexpr auto kBoxes = ".#####.####.|.#+++#.####.|.#+++#.####.|.#####.####.|";
    // The viewport of the device it was recorded on does not shrink it: the picture's size is the holder's.
    constexpr std::uint16_t kSetViewportExt = 0x020E;
    Wmf windowed;
    windowed.add(kSetWindowOrg, {0, 0}).add(kSetWindowExt, {4, 12}).add(kSetViewportExt, {1, 2});
    EXPECT_EQ(twoBoxes(windowed).drawn({12, 4}), kBoxes);
    // Placed twice as large as the picture, it is drawn at half its size.
    Wmf placed{std::array<std::int16_t, 4>{0, 0, 24, 8}};
    EXPECT_EQ(twoBoxes(placed).drawn({12, 4}), ".##.##......|.##.##......|............|............|");

    EXPECT_FALSE(rtEnhancedFromWindowsMetafile(asBytes("\x01\x00\x09\x00\x00\x03")));
    EXPECT_FALSE(rtEnhancedFromWindowsMetafile(asBytes(std::string(18, '\0'))));
}

TEST(MetafileTest, TheTextOfAnOlderMetafileIsReadInItsFontsCharacterSet) {
    constexpr std::uint16_t kCreateFont = 0x02FB, kTextOut = 0x0521, kSetTextColor = 0x0209;
    Wmf wmf;
    // "Symbol" of charset 2, 20 units high, where "p" stands for pi.
    wmf.add(0x020C, {24, 40})
        .add(kCreateFont, {-20, 0, 0, 0, 400, 0, 0x0200, 0, 0, 0x7953, 0x626D, 0x6C6F, 0})
        .add(kWmfSelectObject, {0})
        .add(kSetTextColor, {0xFF, 0})
        .add(kTextOut, {1, 0x0070, 0, 2});
    const std::optional<Bytes> enhanced = rtEnhancedFromWindowsMetafile(wmf.bytes());
    ASSERT_TRUE(enhanced);
    const std::array<std::uint8_t, 2> pi{0xC0, 0x03};
    EXPECT_NE(std::ranges::search(*enhanced, pi).begin(), enhanced->end());
    EXPECT_THAT(wmf.drawn({40, 24}), testing::HasSubstr("+"));
}

TEST(MetafileTest, AHeaderOfAnySizeWithinItsRecordIsTakenAndThePictureHoldsOnlyTheDrawing) {
    // The plain header, one with a pixel format, the usual one, and one that carries a description.
    for (const std::uint32_t size : {88u, 100u, 108u, 140u}) {
        Emf emf = Emf::after(Emf::header(2, size));
        EXPECT_EQ(emf.brush(1, kBlack).select(1).rectangle(0, 0, 2, 2).drawn({3, 2}), "##.|##.|") << size;
    }
    Bytes tooLong = Emf::header(1, 140);
    tooLong.resize(120);
    for (const Bytes& header : {Emf::header(1, 87), tooLong, Emf::header(1, 108, {}, 0x10001), Bytes(87, 0)})
        EXPECT_TRUE(rtMetafileToPicture(header, gfx::Rect::at({}, {3, 2})).isEmpty());
    Bytes reserved = Emf::header(1);
    reserved[58] = 1;
    EXPECT_TRUE(rtMetafileToPicture(reserved, gfx::Rect::at({}, {3, 2})).isEmpty());
}

TEST(MetafileTest, APictureWithNothingThatCanBeReadShowsAsUnreadable) {
    const gfx::Rect frame = gfx::Rect::at({}, {3, 2});
    // A comment, a raster operation and a colour adjustment: records of its kind that draw nothing here.
    Emf unreadable;
    unreadable.add(static_cast<EmrType>(70), {4, 0}).add(static_cast<EmrType>(20), {13});
    unreadable.add(static_cast<EmrType>(23), {0, 0, 0, 0, 0, 0});
    for (Emf emf : {Emf{}, unreadable}) {
        const gfx::Picture picture = emf.played(frame.size());
        EXPECT_TRUE(picture.isPlaceholder());
        EXPECT_EQ(picture.frame(), frame);
    }
    // A shape that happens to draw nothing is still a drawing.
    EXPECT_FALSE(Emf{}.select(kNullPen).select(kNullBrush).rectangle(0, 0, 2, 2).played(frame.size()).isPlaceholder());
}

TEST(MetafileTest, ShapesFillWithTheBrushAndFrameWithThePen) {
    EXPECT_EQ(Emf{}.brush(1, kRed).select(1).pen(2, kBlack).select(2).rectangle(1, 0, 6, 4).drawn(),
              ".#####..|.#+++#..|.#+++#..|.#####..|");
    // A null brush leaves the inside alone, and a null pen draws no outline and no line.
    EXPECT_EQ(Emf{}.select(kNullBrush).pen(1, kBlack).select(1).rectangle(0, 0, 4, 4).drawn(),
              "####....|#..#....|#..#....|####....|");
    EXPECT_EQ(Emf{}
                  .brush(1, kRed)
                  .select(1)
                  .select(kNullPen)
                  .rectangle(0, 0, 2, 2)
                  .add(EmrType::Polyline16, {0, 0, 8, 4, 2, 0x00000005, 0x00030005})
                  .add(EmrType::MoveToEx, {0, 3})
                  .add(EmrType::LineTo, {7, 3})
                  .drawn(),
              "++......|++......|........|........|");
}

TEST(MetafileTest, LinesUseTheSelectedPenWhateverTheTextColour) {
    EXPECT_EQ(Emf{}
                  .pen(1, kRed)
                  .select(1)
                  .add(EmrType::SetTextColor, {0})
                  .add(EmrType::MoveToEx, {0, 1})
                  .add(EmrType::LineTo, {7, 1})
                  .drawn(),
              "........|++++++++|........|........|");
}

TEST(MetafileTest, AnExtendedPenDrawsInItsColourAndWidth) {
    // Handle, bitmap offsets and sizes, then the style, width, brush style, colour and hatch.
    constexpr std::int32_t kGeometric = 0x00010000, kSquareEnds = 0x100, kNullStyle = 5, kHollowBrush = 1;
    const auto line = [](std::vector<std::int32_t> pen) {
        Emf emf;
        pen.insert(pen.begin(), {1, 0, 0, 0, 0});
        return emf.add(EmrType::ExtCreatePen, pen)
            .select(1)
            .add(EmrType::MoveToEx, {0, 1})
            .add(EmrType::LineTo, {8, 1})
            .drawn();
    };
    EXPECT_EQ(line({kGeometric | kSquareEnds, 1, 0, static_cast<std::int32_t>(kRed), 0, 0}),
              "........|++++++++|........|........|");
    EXPECT_EQ(line({kGeometric, 2, 0, 0, 0, 0}), "........|########|########|........|");
    // A cosmetic pen is as thin as can be drawn, whatever width it gives.
    EXPECT_EQ(line({0, 3, 0, 0, 0, 0}), "........|########|........|........|");
    for (const auto& nothing :
         {std::vector{kGeometric | kNullStyle, 1, 0, 0, 0, 0}, {kGeometric, 1, kHollowBrush, 0, 0, 0}})
        EXPECT_EQ(line(nothing), "........|........|........|........|");
}

TEST(MetafileTest, ObjectsAreFiledUnderTheHandlesTheirRecordsName) {
    // The brush of handle 2 is not drawn, but it takes the handle from the brush that had it.
    Emf emf;
    emf.brush(2, kBlack).brush(3, kRed).add(EmrType::CreateMonoBrush, {2, 0, 0, 0, 0}).select(kNullPen);
    EXPECT_EQ(emf.select(3).rectangle(0, 0, 2, 2).select(2).rectangle(4, 0, 6, 2).drawn(),
              "++..++..|++..++..|........|........|");
    // Handles beyond the header's count name nothing; deleting a handle frees it for the next object.
    EXPECT_EQ(Emf{4}.select(kNullPen).brush(9, kBlack).select(9).rectangle(0, 0, 2, 2).drawn(),
              "........|........|........|........|");
    EXPECT_EQ(
        Emf{}.select(kNullPen).brush(1, kRed).add(EmrType::DeleteObject, {1}).select(1).rectangle(0, 0, 2, 2).drawn(),
        "........|........|........|........|");
}

TEST(MetafileTest, RestoringGivesBackTheClipOfEachSave) {
    Emf emf;
    emf.brush(1, kBlack).select(1).select(kNullPen);
    emf.add(EmrType::SaveDc, {}).add(EmrType::IntersectClipRect, {0, 0, 6, 4});
    emf.add(EmrType::SaveDc, {}).add(EmrType::IntersectClipRect, {0, 0, 2, 4});
    emf.add(EmrType::RestoreDc, {-1}).rectangle(0, 0, 8, 2);
    emf.add(EmrType::RestoreDc, {-1}).rectangle(0, 2, 8, 4);
    EXPECT_EQ(emf.drawn(), "######..|######..|########|########|");
}

TEST(MetafileTest, TextOfEitherWidthIsDrawnInTheTextColour) {
    // "HH" at offset 76, in bytes or in UTF-16 units.
    const auto withText = [](EmrType type, std::int32_t characters) {
        Emf emf;
        emf.add(EmrType::ExtCreateFontIndirectW,
                {1, -20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        emf.select(1).add(EmrType::SetTextColor, {static_cast<std::int32_t>(kRed)});
        // The reference point, two characters at offset 76 and the spacing after them.
        return emf.add(type, {0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 76, 0, 0, 0, 0, 0, 84, characters, 0}).drawn({40, 24});
    };
    for (const auto& [type, characters] :
         {std::pair{EmrType::ExtTextOutW, 0x00480048}, {EmrType::ExtTextOutA, 0x4848}}) {
        const std::string drawn = withText(type, characters);
        EXPECT_THAT(drawn, testing::HasSubstr("+")) << static_cast<int>(type);
        EXPECT_THAT(drawn, testing::Not(testing::HasSubstr("#"))) << static_cast<int>(type);
    }
}

TEST(MetafileTest, TextStandsWhereItsAlignmentPutsItsReferencePoint) {
    // "HH" on a baseline at (20, 15), 12 points high.
    constexpr std::int32_t kBaseline = 24, kRight = 2, kCentre = 6;
    const auto ink = [](std::int32_t alignment) {
        Emf emf;
        emf.add(EmrType::ExtCreateFontIndirectW,
                {1, -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        emf.select(1).add(EmrType::SetTextAlign, {kBaseline | alignment});
        emf.add(EmrType::ExtTextOutW, {0, 0, 0, 0, 1, 0, 0, 20, 15, 2, 76, 0, 0, 0, 0, 0, 84, 0x00480048, 0});
        return test::inkBounds(emf.played({40, 20}).toImage());
    };
    const gfx::Rect left = ink(0), right = ink(kRight), centre = ink(kCentre);
    EXPECT_THAT(left.left, testing::AllOf(testing::Ge(20), testing::Le(22))) << testing::PrintToString(left);
    EXPECT_THAT(right.right, testing::AllOf(testing::Ge(18), testing::Le(20))) << testing::PrintToString(right);
    EXPECT_THAT(centre.left + centre.right, testing::AllOf(testing::Ge(38), testing::Le(42)))
        << testing::PrintToString(centre);
    for (const gfx::Rect& text : {left, right, centre}) {
        EXPECT_EQ(text.width(), left.width()) << testing::PrintToString(text);
        EXPECT_EQ(text.bottom, 15) << testing::PrintToString(text);
    }
}

TEST(MetafileTest, TextIsNoWiderThanTheAdvancesThatItsWriterRecorded) {
    // "HH" at (2, 15), 12 points high, with the advance of each character after it.
    const auto ink = [](std::int32_t advance) {
        Emf emf;
        emf.add(EmrType::ExtCreateFontIndirectW,
                {1, -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        emf.select(1).add(EmrType::SetTextAlign, {24});
        emf.add(EmrType::ExtTextOutW,
                {0, 0, 0, 0, 1, 0, 0, 2, 15, 2, 76, 0, 0, 0, 0, 0, 84, 0x00480048, 0, advance, advance});
        return test::inkBounds(emf.played({40, 20}).toImage());
    };
    // A face wider than the writer's is made smaller to fit; a narrower one is left as it is.
    const gfx::Rect narrow = ink(4), wide = ink(12), unsaid = ink(0);
    EXPECT_THAT(narrow.width(), testing::AllOf(testing::Ge(5), testing::Le(8))) << testing::PrintToString(narrow);
    EXPECT_GT(unsaid.width(), 12) << testing::PrintToString(unsaid);
    EXPECT_EQ(wide, unsaid);
}

TEST(MetafileTest, EveryMapModeLandsOnThePicturesPartOfTheDevice) {
    // 80 x 40 pixels of a device with 100 pixels to the inch fill a picture of 8 x 4 points; each case fills the
    // device's top left quarter in its own units.
    constexpr Device kDevice{.bounds = {0, 0, 79, 39}, .size = {1000, 1000, 254, 254}};
    enum Mode : std::int32_t { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };
    using Records = std::vector<std::pair<EmrType, std::vector<std::int32_t>>>;
    const struct {
        const char* name;
        Device device;
        Records mapping;
        std::array<std::int32_t, 4> rectangle;
    } cases[] = {
        {"pixels", kDevice, {}, {0, 0, 40, 20}},
        {"bounds away from the device's corner", {.bounds = {100, 50, 179, 89}}, {}, {100, 50, 140, 70}},
        {"frame when the bounds are empty",
         {.bounds = {0, 0, -1, -1}, .frame = {0, 0, 2032, 1016}, .size = kDevice.size},
         {},
         {0, 0, 40, 20}},
        {"0.1 mm", kDevice, {{EmrType::SetMapMode, {LoMetric}}}, {0, 0, 102, -51}},
        {"0.01 mm", kDevice, {{EmrType::SetMapMode, {HiMetric}}}, {0, 0, 1016, -508}},
        {"0.01 inch", kDevice, {{EmrType::SetMapMode, {LoEnglish}}}, {0, 0, 40, -20}},
        {"0.001 inch", kDevice, {{EmrType::SetMapMode, {HiEnglish}}}, {0, 0, 400, -200}},
        {"twips", kDevice, {{EmrType::SetMapMode, {Twips}}}, {0, 0, 576, -288}},
        {"window onto viewport",
         kDevice,
         {{EmrType::SetMapMode, {Anisotropic}},
          {EmrType::SetWindowOrgEx, {0, 500}},
          {EmrType::SetWindowExtEx, {1000, -500}},
          {EmrType::SetViewportExtEx, {80, 40}}},
         {0, 500, 500, 250}},
        // As diagramming tools write them: the viewport keeps its extent of one pixel, and so does the window.
        {"window of one unit without a viewport",
         kDevice,
         {{EmrType::SetMapMode, {Anisotropic}}, {EmrType::SetWindowExtEx, {1, 1}}},
         {0, 0, 40, 20}},
        {"window without a viewport",
         kDevice,
         {{EmrType::SetMapMode, {Anisotropic}}, {EmrType::SetWindowExtEx, {10, 10}}},
         {0, 0, 400, 200}},
        {"the frame rather than the ink's bounds",
         {.bounds = {10, 10, 19, 19}, .frame = {0, 0, 2032, 1016}, .size = kDevice.size},
         {},
         {0, 0, 40, 20}},
        {"extents and coordinates beyond 16 bits",
         kDevice,
         {{EmrType::SetMapMode, {Anisotropic}},
          {EmrType::SetWindowExtEx, {84186, 84186}},
          {EmrType::SetViewportExtEx, {80, 80}}},
         {0, 0, 42093, 21047}},
        {"one scale on both axes",
         kDevice,
         {{EmrType::SetMapMode, {Isotropic}},
          {EmrType::SetWindowExtEx, {1000, 1000}},
          {EmrType::SetViewportExtEx, {80, 40}}},
         {0, 0, 1000, 500}},
        {"mapping restored",
         kDevice,
         {{EmrType::SaveDc, {}}, {EmrType::SetMapMode, {Twips}}, {EmrType::RestoreDc, {-1}}},
         {0, 0, 40, 20}},
    };
    for (const auto& [name, device, mapping, rectangle] : cases) {
        Emf emf{10, device};
        for (const auto& [type, words] : mapping) emf.add(type, words);
        const auto [left, top, right, bottom] = rectangle;
        emf.brush(1, kBlack).select(1).select(kNullPen).rectangle(left, top, right, bottom);
        EXPECT_EQ(emf.drawn(), "####....|####....|........|........|") << name;
    }
    EXPECT_EQ(rtColorRef(0x336699), (gfx::Color{0x99, 0x66, 0x33}));
}

TEST(MetafileTest, APenIsScaledWithTheMappingInForceWhenItDraws) {
    // Made before the window, 15 units wide: a thin line once 1500 units span the picture, not a black picture.
    Emf emf{10, {.bounds = {0, 0, 79, 39}}};
    emf.add(EmrType::CreatePen, {1, 0, 15, 0, 0}).select(1);
    emf.add(EmrType::SetMapMode, {8}).add(EmrType::SetWindowExtEx, {1500, 750});
    emf.add(EmrType::SetViewportExtEx, {80, 40});
    emf.add(EmrType::MoveToEx, {0, 375}).add(EmrType::LineTo, {1500, 375});
    EXPECT_EQ(emf.drawn(), "........|........|########|........|");
    // The same pen under a mapping that enlarges it, hanging below its line as every pen does.
    Emf wide{10, {.bounds = {0, 0, 7, 3}}};
    wide.add(EmrType::CreatePen, {1, 0, 1, 0, 0}).select(1);
    wide.add(EmrType::SetMapMode, {8}).add(EmrType::SetWindowExtEx, {4, 2}).add(EmrType::SetViewportExtEx, {8, 4});
    wide.add(EmrType::MoveToEx, {0, 1}).add(EmrType::LineTo, {4, 1});
    EXPECT_EQ(wide.drawn(), "........|........|########|########|");
}

TEST(MetafileTest, StockObjectsAndFontNames) {
    EXPECT_EQ(std::get<RtMetaBrush>(*rtEmfStockObject(1)), (RtMetaBrush{.color = {0xC0, 0xC0, 0xC0}}));
    EXPECT_EQ(std::get<RtMetaBrush>(*rtEmfStockObject(2)), (RtMetaBrush{.color = {0x80, 0x80, 0x80}}));
    EXPECT_EQ(std::get<RtMetaBrush>(*rtEmfStockObject(3)), (RtMetaBrush{.color = {0x40, 0x40, 0x40}}));
    EXPECT_EQ(std::get<RtMetaBrush>(*rtEmfStockObject(4)), RtMetaBrush{.color = gfx::kBlack});
    EXPECT_EQ(rtEmfStockObject(9), std::nullopt);
    EXPECT_EQ(rtEmfStockObject(17), std::nullopt);
    EXPECT_EQ(rtEmfFontFamilyName(u"Tms Rmn"), u"Times");
    EXPECT_EQ(rtEmfFontFamilyName(u"Arial Unlikely Narrow"), u"Helvetica");
    EXPECT_EQ(rtEmfFontFamilyName(u"Zzz Unknown"), u"Geneva");
    EXPECT_EQ(rtEmfFontFamilyName(u""), u"Geneva");
    EXPECT_EQ(rtEmfTextFont({.weight = 600, .face = u"Times"}, 10).face(), gfx::kPlain);
}

TEST(MetafileTest, RunLengthRowsDecodeAsStored) {
    const struct {
        std::uint32_t compression;
        std::size_t rowLength;
        Bytes input;
        Bytes expected; ///< Empty when decoding must fail.
    } cases[] = {
        {RtMetaBitmap::Rle8,
         8,
         {3, 0x11, 0, 0, 2, 0x22, 0, 1},
         {0x11, 0x11, 0x11, 0, 0, 0, 0, 0, 0x22, 0x22, 0, 0, 0, 0, 0, 0}},
        {RtMetaBitmap::Rle4, 4, {5, 0xAB, 0, 0, 1, 0xC0, 0, 1}, {0xAB, 0xAB, 0xA0, 0, 0xC0, 0, 0, 0}},
        {RtMetaBitmap::Rle8, 4, {0, 3, 1, 2, 3, 0, 1, 9, 0, 1}, {1, 2, 3, 9, 0, 0, 0, 0}},
        {RtMetaBitmap::Rle8, 4, {9, 1}, {}},
        {RtMetaBitmap::Rle4, 4, {0, 2, 1, 1}, {}},
        {RtMetaBitmap::Rle8, 4, {0, 1}, {}},
        {RtMetaBitmap::Rle8, 4, {0, 200, 1, 2}, {}},
    };
    for (const auto& [compression, rowLength, input, expected] : cases) {
        Bytes output(expected.empty() ? 8 : expected.size(), 0);
        const std::size_t produced = rtDecodeDIBRLE(output, rowLength, compression, input);
        if (expected.empty()) {
            EXPECT_EQ(produced, 0u);
            continue;
        }
        EXPECT_GT(produced, 0u);
        EXPECT_EQ(output, expected);
    }
}

TEST(MetafileTest, BitmapsStandUprightAndGiveTheirPatterns) {
    // A 2 x 2 bitmap of 24 bits: blue, green, red bytes; bottom row first.
    Bytes info(40, 0);
    info[4] = 2;
    info[8] = 2;
    info[14] = 24;
    const Bytes bits{0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0};
    const auto bitmap = rtReadDIB(info, bits);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(sketch(rtDIBImage(*bitmap, true)), "..|##|");
    EXPECT_EQ(sketch(rtDIBImage(*bitmap, false)), "##|..|");

    // Rows stored top first (a negative height) cannot be run-length compressed.
    info[8] = 0xFF, info[9] = 0xFF, info[10] = 0xFF, info[11] = 0xFF;
    info[16] = RtMetaBitmap::Rle8;
    EXPECT_FALSE(rtReadDIB(info, bits));

    Bytes pattern(40 + 8, 0);
    pattern[4] = 8;
    pattern[8] = 12;
    pattern[14] = 1;
    Bytes rows(12 * 4, 0);
    rows[0] = 0xFF;
    EXPECT_EQ(rtMakeDIBPattern(*rtReadDIB(pattern, rows)),
              (gfx::Pattern{{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
}

TEST(MetafileTest, ABitmapIsDrawnAtItsPlaceWhicheverWayItsRowsAreStored) {
    const auto withBitmap = [](std::int32_t height, std::int32_t x = 1, std::int32_t width = 2) {
        Emf emf;
        // Destination, source, where the header and the rows are, and then a 2 x 2 bitmap of 24 bits, all black.
        emf.add(EmrType::StretchDiBits,
                {0, 0, 0, 0, x, 1, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, width, 2, 40, 2, height, 1 | 24 << 16,
                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        return emf.drawn({4, 4});
    };
    EXPECT_EQ(withBitmap(2), "....|.##.|.##.|....|");
    // Rows stored top first are drawn as well.
    EXPECT_EQ(withBitmap(-2), "....|.##.|.##.|....|");
    // A destination whose far edge lies beyond any coordinate is drawn off the picture.
    EXPECT_EQ(withBitmap(2, INT32_MAX - 1, INT32_MAX), "....|....|....|....|");
}

TEST(MetafileTest, BitmapsOfSixteenAndThirtyTwoBitsReadTheirColours) {
    constexpr gfx::Pixel kRedPixel = gfx::makePixel(255, 0, 0), kWhitePixel = gfx::makePixel(255, 255, 255);
    constexpr gfx::Pixel kBlackPixel = gfx::makePixel(0, 0, 0);
    // A row of two pixels, red and then white or black, with the masks of the bit fields when there are any.
    const struct {
        const char* name;
        std::uint16_t bitCount;
        std::vector<std::uint32_t> masks;
        Bytes row;
        gfx::Pixel second;
    } cases[] = {
        {"16 bits, five each", 16, {}, {0x00, 0x7C, 0xFF, 0x7F}, kWhitePixel},
        {"16 bits, six of green", 16, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0x00, 0x00}, kBlackPixel},
        {"32 bits", 32, {}, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}, kWhitePixel},
        {"32 bits, red lowest", 32, {0xFF, 0xFF00, 0xFF0000}, {0xFF, 0, 0, 0, 0, 0, 0, 0}, kBlackPixel},
    };
    for (const auto& [name, bitCount, masks, row, second] : cases) {
        Bytes info(40 + 4 * masks.size(), 0);
        info[0] = 40, info[4] = 2, info[8] = 1, info[12] = 1, info[14] = static_cast<std::uint8_t>(bitCount);
        info[16] = masks.empty() ? 0 : 3;
        for (std::size_t i = 0; i < masks.size(); ++i)
            for (std::size_t b = 0; b < 4; ++b) info[40 + 4 * i + b] = static_cast<std::uint8_t>(masks[i] >> (8 * b));
        const auto bitmap = rtReadDIB(info, row);
        ASSERT_TRUE(bitmap) << name;
        const gfx::Image image = rtDIBImage(*bitmap, true);
        ASSERT_EQ(image.size(), (gfx::Size{2, 1})) << name;
        EXPECT_EQ(image.pixel(0, 0), kRedPixel) << name;
        EXPECT_EQ(image.pixel(1, 0), second) << name;
    }
}

constexpr std::int32_t kNullPenWord = static_cast<std::int32_t>(kNullPen);

/// A metafile whose records build a path or draw curves, as text at one pixel per point.
std::string drawnWith(const std::vector<std::pair<EmrType, std::vector<std::int32_t>>>& records,
                      gfx::Size size = {8, 4}) {
    Emf emf;
    emf.brush(1, kBlack).select(1).pen(2, kRed).select(2);
    for (const auto& [type, words] : records) emf.add(type, words);
    return emf.drawn(size);
}

/// Two 16-bit coordinates in one word, as the short forms of the records hold them.
constexpr std::int32_t xy(std::int16_t x, std::int16_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(y) << 16);
}

TEST(MetafileTest, APathIsFilledStrokedOrMadeTheClip) {
    const std::vector<std::pair<EmrType, std::vector<std::int32_t>>> square{
        {EmrType::BeginPath, {}},  {EmrType::MoveToEx, {0, 0}}, {EmrType::LineTo, {4, 0}}, {EmrType::LineTo, {4, 4}},
        {EmrType::LineTo, {0, 4}}, {EmrType::CloseFigure, {}},  {EmrType::EndPath, {}},
    };
    const auto with = [&](std::vector<std::pair<EmrType, std::vector<std::int32_t>>> after) {
        auto records = square;
        records.insert(records.end(), after.begin(), after.end());
        return drawnWith(records);
    };
    const std::vector<std::int32_t> bounds{0, 0, 8, 4};
    EXPECT_EQ(with({{EmrType::FillPath, bounds}}), "####....|####....|####....|####....|");
    EXPECT_EQ(with({{EmrType::StrokePath, bounds}}), "+++++...|+...+...|+...+...|+...+...|");
    EXPECT_EQ(with({{EmrType::StrokeAndFillPath, bounds}}), "+++++...|+###+...|+###+...|+###+...|");
    // As the clip, the path lets through only what lies inside it; used once, it is gone.
    EXPECT_EQ(with({{EmrType::SelectClipPath, {5}},
                    {EmrType::SelectObject, {kNullPenWord}},
                    {EmrType::Rectangle, {0, 2, 8, 4}}}),
              "........|........|####....|####....|");
    EXPECT_EQ(with({{EmrType::FillPath, bounds}, {EmrType::StrokePath, bounds}}),
              "####....|####....|####....|####....|");
    // Nothing is drawn while the path is traced, and an abandoned path is not filled.
    EXPECT_EQ(with({{EmrType::AbortPath, {}}, {EmrType::FillPath, bounds}}), "........|........|........|........|");
}

TEST(MetafileTest, CurvesRunFromTheirStartThroughTheirControlsToTheirEnd) {
    // An arch from (0, 3) to (7, 3), drawn by every form of the curve record.
    const std::vector<std::int32_t> wide{0, 0, 8, 4, 4, 0, 3, 0, 0, 7, 0, 7, 3};
    const std::vector<std::int32_t> narrow{0, 0, 8, 4, 4, xy(0, 3), xy(0, 0), xy(7, 0), xy(7, 3)};
    const std::vector<std::int32_t> wideTo{0, 0, 8, 4, 3, 0, 0, 7, 0, 7, 3};
    const std::vector<std::int32_t> narrowTo{0, 0, 8, 4, 3, xy(0, 0), xy(7, 0), xy(7, 3)};
    const std::string arch = drawnWith({{EmrType::PolyBezier, wide}});
    EXPECT_EQ(arch.front(), '.');
    EXPECT_EQ(arch.substr(27, 8), "+......+") << arch;
    EXPECT_THAT(arch.substr(0, 18), testing::HasSubstr("+")) << arch;
    EXPECT_EQ(drawnWith({{EmrType::PolyBezier16, narrow}}), arch);
    EXPECT_EQ(drawnWith({{EmrType::MoveToEx, {0, 3}}, {EmrType::PolyBezierTo, wideTo}}), arch);
    EXPECT_EQ(drawnWith({{EmrType::MoveToEx, {0, 3}}, {EmrType::PolyBezierTo16, narrowTo}}), arch);
    // A curve to a point moves the current position there, as a line does.
    EXPECT_EQ(drawnWith({{EmrType::MoveToEx, {0, 3}}, {EmrType::PolyBezierTo16, narrowTo}, {EmrType::LineTo, {7, 0}}})
                  .substr(7, 1),
              "+");
    // Curves traced into a path are filled as the rest of it.
    EXPECT_EQ(drawnWith({{EmrType::BeginPath, {}},
                         {EmrType::PolyBezier16, narrow},
                         {EmrType::CloseFigure, {}},
                         {EmrType::EndPath, {}},
                         {EmrType::FillPath, {0, 0, 8, 4}}})
                  .substr(18, 8),
              "#######.");
}

TEST(MetafileTest, SeveralPolygonsFillAsOneAndSeveralLinesDrawEach) {
    // A frame: the inner square is a hole by the even-odd rule.
    const std::vector<std::int32_t> frame{0, 0, 8, 4, 2, 8, 4, 4, 0, 0, 8, 0, 8, 4, 0, 4, 2, 1, 6, 1, 6, 3, 2, 3};
    EXPECT_EQ(drawnWith({{EmrType::SelectObject, {kNullPenWord}}, {EmrType::PolyPolygon, frame}}),
              "########|##....##|##....##|########|");
    const std::vector<std::int32_t> frame16{
        0, 0, 8, 4, 2, 8, 4, 4, xy(0, 0), xy(8, 0), xy(8, 4), xy(0, 4), xy(2, 1), xy(6, 1), xy(6, 3), xy(2, 3)};
    EXPECT_EQ(drawnWith({{EmrType::SelectObject, {kNullPenWord}}, {EmrType::PolyPolygon16, frame16}}),
              "########|##....##|##....##|########|");
    const std::vector<std::int32_t> twoLines{0, 0, 8, 4, 2, 4, 2, 2, xy(0, 0), xy(7, 0), xy(0, 2), xy(7, 2)};
    EXPECT_EQ(drawnWith({{EmrType::PolyPolyline16, twoLines}}), "++++++++|........|++++++++|........|");
    // Counts beyond the points that the record holds draw what there is.
    const std::vector<std::int32_t> short16{0, 0, 8, 4, 2, 9, 2, 7, xy(0, 0), xy(7, 0)};
    EXPECT_EQ(drawnWith({{EmrType::PolyPolyline16, short16}}), "++++++++|........|........|........|");
}

constexpr auto transform = test::emfTransform;

TEST(MetafileTest, TheWorldTransformMovesTurnsAndScalesEverythingDrawn) {
    const auto modified = [](std::vector<std::int32_t> words, std::int32_t change) {
        words.push_back(change);
        return words;
    };
    constexpr std::int32_t kIdentity = 1, kFirst = 2, kAfter = 3, kReplace = 4;
    const auto quarterTurn = transform(0, 1, -1, 0, 4, 0);
    const auto twice = transform(2, 0, 0, 2, 0, 0);
    const auto oneRight = transform(1, 0, 0, 1, 1, 0);
    using Records = std::vector<std::pair<EmrType, std::vector<std::int32_t>>>;
    const auto twiceThenOneRight = [&](std::int32_t change) {
        return Records{{EmrType::SetWorldTransform, twice},
                       {EmrType::ModifyWorldTransform, modified(oneRight, change)}};
    };
    const struct {
        const char* name;
        Records records;
        std::array<std::int32_t, 4> rectangle;
        const char* drawn;
    } cases[] = {
        {"scaled", {{EmrType::SetWorldTransform, twice}}, {0, 0, 2, 1}, "####....|####....|........|........|"},
        {"turned a quarter",
         {{EmrType::SetWorldTransform, quarterTurn}},
         {0, 0, 4, 2},
         "..##....|..##....|..##....|..##....|"},
        {"moved after scaling", twiceThenOneRight(kAfter), {0, 0, 1, 1}, ".##.....|.##.....|........|........|"},
        {"moved before scaling", twiceThenOneRight(kFirst), {0, 0, 1, 1}, "..##....|..##....|........|........|"},
        {"replaced", twiceThenOneRight(kReplace), {0, 0, 1, 1}, ".#......|........|........|........|"},
        {"back to none", twiceThenOneRight(kIdentity), {0, 0, 1, 1}, "#.......|........|........|........|"},
        {"restored",
         {{EmrType::SaveDc, {}}, {EmrType::SetWorldTransform, twice}, {EmrType::RestoreDc, {-1}}},
         {0, 0, 1, 1},
         "#.......|........|........|........|"},
        {"flat, refused",
         {{EmrType::SetWorldTransform, transform(1, 1, 1, 1, 0, 0)}},
         {0, 0, 1, 1},
         "#.......|........|........|........|"},
    };
    for (const auto& [name, records, rectangle, drawn] : cases) {
        auto all = records;
        all.insert(all.begin(), {EmrType::SelectObject, {kNullPenWord}});
        const auto [left, top, right, bottom] = rectangle;
        all.push_back({EmrType::Rectangle, {left, top, right, bottom}});
        EXPECT_EQ(drawnWith(all), drawn) << name;
    }
    // Lines and curves turn with it.
    EXPECT_EQ(
        drawnWith({{EmrType::SetWorldTransform, quarterTurn}, {EmrType::MoveToEx, {0, 1}}, {EmrType::LineTo, {3, 1}}}),
        "...+....|...+....|...+....|...+....|");
}

TEST(MetafileTest, TextTurnsWithItsEscapementAndTheWorldTransform) {
    // "HHHH" 12 points high, its baseline starting at (20, 30).
    const auto ink = [](std::int32_t escapement, std::vector<std::int32_t> world = {}) {
        Emf emf;
        emf.add(EmrType::ExtCreateFontIndirectW,
                {1, -12, 0, escapement, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        emf.select(1).add(EmrType::SetTextAlign, {24});
        if (!world.empty()) emf.add(EmrType::SetWorldTransform, world);
        emf.add(EmrType::ExtTextOutW, {0, 0, 0, 0, 1, 0, 0, 20, 30, 4, 76, 0, 0, 0, 0, 0, 0, 0x00480048, 0x00480048});
        return test::inkBounds(emf.played({60, 60}).toImage());
    };
    const gfx::Rect upright = ink(0), up = ink(900), down = ink(-900);
    EXPECT_GT(upright.width(), 2 * upright.height()) << testing::PrintToString(upright);
    // Turned a quarter to the left, it reads upwards from where it starts; to the right, downwards.
    EXPECT_GT(up.height(), 2 * up.width()) << testing::PrintToString(up);
    EXPECT_THAT(up.bottom, testing::AllOf(testing::Ge(29), testing::Le(31))) << testing::PrintToString(up);
    EXPECT_LE(up.right, 20 + 1) << testing::PrintToString(up);
    EXPECT_GT(down.height(), 2 * down.width()) << testing::PrintToString(down);
    EXPECT_GE(down.top, 29) << testing::PrintToString(down);
    EXPECT_GE(down.left, 20 - 1) << testing::PrintToString(down);
    // A world transform that turns a quarter clockwise on the picture turns the text with it; its reference point
    // (20, 30) lands at (30, 20).
    const gfx::Rect turned = ink(0, transform(0, 1, -1, 0, 50, 0));
    EXPECT_GT(turned.height(), 2 * turned.width()) << testing::PrintToString(turned);
    EXPECT_GE(turned.top, 19) << testing::PrintToString(turned);
}

TEST(MetafileTest, DamagedRecordsReadNothingBeyondTheData) {
    Emf emf;
    emf.add(EmrType::Polygon, {0, 0, 9, 9, 1000000});
    Bytes bytes = emf.bytes();
    bytes.resize(bytes.size() - 2);
    EXPECT_FALSE(rtMetafileToPicture(emf.bytes(), gfx::Rect::at({}, {4, 4})).isEmpty());
    EXPECT_FALSE(rtMetafileToPicture(bytes, gfx::Rect::at({}, {4, 4})).isEmpty());
}

} // namespace
} // namespace quillet
