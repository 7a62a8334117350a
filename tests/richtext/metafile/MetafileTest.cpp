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
using test::drawnWith;
using test::Emf;
using test::kEmfNullPenWord;

constexpr std::uint32_t kRed = test::kEmfRed;
constexpr std::uint32_t kBlack = test::kEmfBlack;
constexpr std::uint32_t kNullBrush = test::kEmfNullBrush;
constexpr std::uint32_t kNullPen = test::kEmfNullPen;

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

TEST(MetafileTest, APiesRadialsEndOnTheEllipseWhereverItsPointsLie) {
    // The quarter from three o'clock round to twelve of the circle in (10, 10, 50, 50), its points on the rays from
    // the centre (30, 30): beyond the circle, and within it.
    const struct {
        const char* name;
        std::int32_t startX, endY;
    } cases[] = {{"beyond", 110, 0}, {"within", 35, 25}};
    for (const auto& [name, startX, endY] : cases) {
        Emf emf;
        emf.select(kNullBrush).pen(1, kBlack).select(1);
        emf.add(EmrType::Pie, {10, 10, 50, 50, startX, 30, 30, endY});
        const gfx::Image image = emf.played({120, 120}).toImage();
        const gfx::Rect ink = test::inkBounds(image);
        // Along each radial, close to where it meets the circle.
        EXPECT_FALSE(test::inkBounds(image.cropped({40, 28, 47, 33})).isEmpty()) << name;
        EXPECT_FALSE(test::inkBounds(image.cropped({28, 13, 33, 20})).isEmpty()) << name;
        EXPECT_THAT(ink.left, testing::AllOf(testing::Ge(29), testing::Le(30))) << name << testing::PrintToString(ink);
        EXPECT_THAT(ink.top, testing::AllOf(testing::Ge(10), testing::Le(11))) << name << testing::PrintToString(ink);
        EXPECT_THAT(ink.right, testing::AllOf(testing::Ge(49), testing::Le(51))) << name << testing::PrintToString(ink);
        EXPECT_THAT(ink.bottom, testing::AllOf(testing::Ge(30), testing::Le(32)))
            << name << testing::PrintToString(ink);
    }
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
    // "HH" at (2, 15), 12 points high (each H about 9 wide), with the advance of each character after it.
    const auto ink = [](std::int32_t advance, std::int32_t last) {
        Emf emf;
        emf.add(EmrType::ExtCreateFontIndirectW,
                {1, -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        emf.select(1).add(EmrType::SetTextAlign, {24});
        emf.add(EmrType::ExtTextOutW,
                {0, 0, 0, 0, 1, 0, 0, 2, 15, 2, 76, 0, 0, 0, 0, 0, 84, 0x00480048, 0, advance, last});
        return test::inkBounds(emf.played({40, 20}).toImage());
    };
    // A face wider than the writer's is made smaller, so that its last character ends where the writer's would; a
    // narrower one is left as it is.
    const gfx::Rect narrow = ink(4, 4), wide = ink(12, 12), unsaid = ink(0, 0);
    EXPECT_THAT(narrow.width(), testing::AllOf(testing::Ge(9), testing::Le(13))) << testing::PrintToString(narrow);
    EXPECT_GT(unsaid.width(), 14) << testing::PrintToString(unsaid);
    EXPECT_EQ(wide, unsaid);
    // The last advance is only the room after the text.
    EXPECT_EQ(ink(12, 1), unsaid);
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
        all.insert(all.begin(), {EmrType::SelectObject, {kEmfNullPenWord}});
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
