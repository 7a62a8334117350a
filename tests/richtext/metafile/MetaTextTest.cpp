#include "platform/os/Unicode.h"
#include "richtext/metafile/MetaStream.h"
#include "richtext/metafile/MetaSymbolFonts.h"
#include "support/Metafiles.h"
#include "support/Pixels.h"
#include "support/TempFolder.h"
#include "util/Errors.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace quillet {
namespace {

using test::Emf;

constexpr std::int32_t kOpaque = 0x0002, kClipped = 0x0004;
constexpr std::int32_t kTransparent = 1;
constexpr std::int32_t kBlackWord = static_cast<std::int32_t>(test::kEmfBlack);

/// A wide-character text record: its reference point, its options and rectangle, and its characters, two to a word.
std::vector<std::int32_t> textRecord(std::array<std::int32_t, 2> reference, std::int32_t options,
                                     std::array<std::int32_t, 4> box, std::vector<std::int32_t> characters = {},
                                     std::int32_t count = 0) {
    constexpr std::int32_t kStringAt = 76;
    std::vector<std::int32_t> words{0, 0, 0, 0, 1, 0, 0, reference[0], reference[1], count, kStringAt, options};
    words.insert(words.end(), box.begin(), box.end());
    words.push_back(0); // no advances
    words.insert(words.end(), characters.begin(), characters.end());
    return words;
}

TEST(MetaTextTest, AnOpaqueTextRecordPaintsItsRectangleInTheBackgroundColourWithOrWithoutText) {
    const struct {
        const char* name;
        std::int32_t options;
        std::int32_t backgroundMode;
        const char* drawn;
    } cases[] = {
        {"opaque", kOpaque, 2, ".####...|.####...|.####...|........|"},
        // The background mode governs what lies behind letters, not the rectangle.
        {"opaque, transparent mode", kOpaque, kTransparent, ".####...|.####...|.####...|........|"},
        {"not opaque", 0, 2, "........|........|........|........|"},
        {"clipped only", kClipped, 2, "........|........|........|........|"},
    };
    for (const auto& [name, options, mode, drawn] : cases) {
        Emf emf;
        emf.add(EmrType::SetBkColor, {kBlackWord}).add(EmrType::SetBkMode, {mode});
        EXPECT_EQ(emf.add(EmrType::ExtTextOutW, textRecord({0, 0}, options, {1, 0, 5, 3})).drawn(), drawn) << name;
    }
    // Behind text too; the rectangle is in logical units, as the text's place is.
    Emf withText;
    withText.font(1, -12).add(EmrType::SetTextColor, {static_cast<std::int32_t>(test::kEmfRed)});
    withText.add(EmrType::SetBkColor, {kBlackWord}).add(EmrType::SetWindowOrgEx, {10, 0});
    withText.add(EmrType::ExtTextOutW, textRecord({12, 2}, kOpaque, {10, 0, 40, 20}, {0x00480048}, 2));
    const gfx::Image image = withText.played({40, 20}).toImage();
    EXPECT_EQ(test::inkBounds(image), (gfx::Rect{0, 0, 30, 20}));
    EXPECT_THAT(test::sketch(image), testing::HasSubstr("+"));
}

TEST(MetaTextTest, ClippedTextStaysInsideItsRectangle) {
    // "HH" 20 points high, its top at (2, 2): its letters reach below 14 unless they are clipped.
    const auto ink = [](std::int32_t options) {
        Emf emf;
        emf.font(1, -20).add(EmrType::ExtTextOutW, textRecord({2, 2}, options, {0, 0, 40, 14}, {0x00480048}, 2));
        return test::inkBounds(emf.played({40, 24}).toImage());
    };
    const gfx::Rect clipped = ink(kClipped), whole = ink(0);
    EXPECT_GT(whole.bottom, 16) << testing::PrintToString(whole);
    EXPECT_FALSE(clipped.isEmpty());
    EXPECT_EQ(clipped.bottom, 14) << testing::PrintToString(clipped);
}

TEST(MetaTextTest, TextTurnsWithTheWorldAndStaysReadableInAMirror) {
    // "HHHH" 12 points high, its baseline from (20, 30); every transform takes that point to (40, 30), except the
    // quarter turn, which takes it to (30, 40).
    constexpr std::int32_t kBaseline = 24, kRight = 2;
    using Records = std::vector<std::pair<EmrType, std::vector<std::int32_t>>>;
    const auto inkUnder = [](const Records& mapping, std::int32_t alignment = 0) {
        Emf emf;
        emf.font(1, -12).add(EmrType::SetTextAlign, {kBaseline | alignment});
        for (const auto& [type, words] : mapping) emf.add(type, words);
        emf.add(EmrType::ExtTextOutW, textRecord({20, 30}, 0, {0, 0, 0, 0}, {0x00480048, 0x00480048}, 4));
        return test::inkBounds(emf.played({90, 90}).toImage());
    };
    const auto ink = [&](std::vector<std::int32_t> world, std::int32_t alignment = 0) {
        return inkUnder({{EmrType::SetWorldTransform, world}}, alignment);
    };
    const gfx::Rect upright = ink(test::emfTransform(1, 0, 0, 1, 20, 0));
    ASSERT_GT(upright.width(), 2 * upright.height()) << testing::PrintToString(upright);
    EXPECT_THAT(upright.left, testing::AllOf(testing::Ge(40), testing::Le(42))) << testing::PrintToString(upright);
    EXPECT_EQ(upright.bottom, 30) << testing::PrintToString(upright);

    // A half turn: upside down, running leftwards from its point and hanging below its baseline; aligned right, it
    // lies to the right of its point.
    const auto halfTurn = test::emfTransform(-1, 0, 0, -1, 60, 60);
    const gfx::Rect turned = ink(halfTurn), turnedRight = ink(halfTurn, kRight);
    EXPECT_EQ(turned.size(), upright.size()) << testing::PrintToString(turned);
    EXPECT_THAT(turned.right, testing::AllOf(testing::Ge(38), testing::Le(40))) << testing::PrintToString(turned);
    EXPECT_EQ(turned.top, 30) << testing::PrintToString(turned);
    EXPECT_THAT(turnedRight.left, testing::AllOf(testing::Ge(40), testing::Le(42)))
        << testing::PrintToString(turnedRight);

    // One axis mirrored: the letters stay upright, in the place the mirrored text takes, to the left of its point.
    const gfx::Rect mirrored = ink(test::emfTransform(-1, 0, 0, 1, 60, 0));
    EXPECT_EQ(mirrored.size(), upright.size()) << testing::PrintToString(mirrored);
    EXPECT_THAT(mirrored.right, testing::AllOf(testing::Ge(38), testing::Le(41))) << testing::PrintToString(mirrored);
    EXPECT_EQ(mirrored.bottom, 30) << testing::PrintToString(mirrored);

    // A window whose axes both run backwards moves the text, and turns none.
    constexpr std::int32_t kAnisotropic = 8;
    const gfx::Rect windowed = inkUnder({{EmrType::SetMapMode, {kAnisotropic}},
                                         {EmrType::SetWindowOrgEx, {60, 60}},
                                         {EmrType::SetWindowExtEx, {-90, -90}},
                                         {EmrType::SetViewportExtEx, {90, 90}}});
    EXPECT_EQ(windowed, upright);

    // A quarter turn clockwise: reading downwards from (30, 40), the tops of its letters to the right.
    const gfx::Rect quarter = ink(test::emfTransform(0, 1, -1, 0, 60, 20));
    EXPECT_EQ(quarter.size(), (gfx::Size{upright.height(), upright.width()})) << testing::PrintToString(quarter);
    EXPECT_THAT(quarter.top, testing::AllOf(testing::Ge(40), testing::Le(42))) << testing::PrintToString(quarter);
    EXPECT_EQ(quarter.left, 30) << testing::PrintToString(quarter);
}

TEST(MetaTextTest, AFontsEscapementTurnsTextAsTheDeviceSeesItAfterTheMapping) {
    // "HHHH" 12 points high with its baseline from the middle of the picture, (45, 45) under every mapping; a
    // window whose y axis runs upwards turns text the other way, as a chart's axis title under such a window reads
    // upwards with an escapement of 270 degrees.
    enum Reading { Upwards, Downwards, Across };
    using Records = std::vector<std::pair<EmrType, std::vector<std::int32_t>>>;
    constexpr std::int32_t kBaseline = 24, kAnisotropic = 8;
    const Records yUp{{EmrType::SetMapMode, {kAnisotropic}},
                      {EmrType::SetWindowOrgEx, {0, 90}},
                      {EmrType::SetWindowExtEx, {90, -90}},
                      {EmrType::SetViewportExtEx, {90, 90}}};
    // A quarter turn clockwise, and a mirror of the y axis, each taking the middle to itself.
    const Records quarterTurn{{EmrType::SetWorldTransform, test::emfTransform(0, 1, -1, 0, 90, 0)}};
    const Records mirrorOfY{{EmrType::SetWorldTransform, test::emfTransform(1, 0, 0, -1, 0, 90)}};
    Records yUpTurned = yUp;
    yUpTurned.insert(yUpTurned.end(), quarterTurn.begin(), quarterTurn.end());
    const struct {
        const char* name;
        Records mapping;
        std::int32_t escapement;
        Reading reading;
    } cases[] = {
        {"y down, 90", {}, 900, Upwards},
        {"y down, 270", {}, 2700, Downwards},
        {"y up, 90", yUp, 900, Downwards},
        {"y up, 270", yUp, 2700, Upwards},
        {"y down, turned a quarter clockwise, 90", quarterTurn, 900, Across},
        {"y up, turned a quarter, 0", yUpTurned, 0, Upwards},
        {"y mirrored by the world, 90", mirrorOfY, 900, Downwards},
    };
    for (const auto& [name, mapping, escapement, reading] : cases) {
        Emf emf;
        emf.font(1, -12, escapement).add(EmrType::SetTextAlign, {kBaseline});
        for (const auto& [type, words] : mapping) emf.add(type, words);
        emf.add(EmrType::ExtTextOutW, textRecord({45, 45}, 0, {0, 0, 0, 0}, {0x00480048, 0x00480048}, 4));
        const gfx::Rect ink = test::inkBounds(emf.played({90, 90}).toImage());
        const auto nearMiddle = testing::AllOf(testing::Ge(44), testing::Le(46));
        switch (reading) {
        // From the middle up, the tops of the letters to the left.
        case Upwards:
            EXPECT_GT(ink.height(), 2 * ink.width()) << name << testing::PrintToString(ink);
            EXPECT_THAT(ink.bottom, nearMiddle) << name << testing::PrintToString(ink);
            EXPECT_THAT(ink.right, nearMiddle) << name << testing::PrintToString(ink);
            break;
        // From the middle down, the tops of the letters to the right.
        case Downwards:
            EXPECT_GT(ink.height(), 2 * ink.width()) << name << testing::PrintToString(ink);
            EXPECT_THAT(ink.top, nearMiddle) << name << testing::PrintToString(ink);
            EXPECT_THAT(ink.left, nearMiddle) << name << testing::PrintToString(ink);
            break;
        case Across:
            EXPECT_GT(ink.width(), 2 * ink.height()) << name << testing::PrintToString(ink);
            EXPECT_THAT(ink.left, nearMiddle) << name << testing::PrintToString(ink);
            EXPECT_THAT(ink.bottom, nearMiddle) << name << testing::PrintToString(ink);
            break;
        }
    }
}

TEST(MetaTextTest, StruckOutTextHasALineThroughItWhicheverWayItRuns) {
    // "II" 20 points high on a baseline from (10, 30), upright or turned to read upwards: the gap between its
    // letters is bare but for the line.
    constexpr std::int32_t kBaseline = 24, kStruckOut = 1 << 16;
    const auto drawn = [](std::int32_t flags, std::int32_t escapement) {
        Emf emf;
        emf.add(EmrType::ExtCreateFontIndirectW,
                {1, -20, 0, escapement, escapement, 400, flags, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        emf.select(1).add(EmrType::SetTextAlign, {kBaseline});
        emf.add(EmrType::ExtTextOutW, textRecord({10, 30}, 0, {0, 0, 0, 0}, {0x00490049}, 2));
        return emf.played({40, 40}).toImage();
    };
    const auto darkIn = [](const gfx::Image& image, const gfx::Rect& area) {
        return std::ranges::count(test::sketch(image.cropped(area)), '#');
    };
    // Across the gap between the letters: from the baseline to their tops upright, from their feet to their tops
    // turned.
    const gfx::Rect acrossGap{15, 12, 17, 30}, upGap{1, 23, 9, 26};
    EXPECT_EQ(darkIn(drawn(0, 0), acrossGap), 0);
    EXPECT_GE(darkIn(drawn(kStruckOut, 0), acrossGap), 2);
    EXPECT_EQ(darkIn(drawn(0, 900), upGap), 0);
    EXPECT_GE(darkIn(drawn(kStruckOut, 900), upGap), 2);
}

TEST(MetaTextTest, TheCodesOfAFontOfSymbolsStandForTheCharactersOfItsPublishedTable) {
    EXPECT_EQ(rtSymbolFontOf(u"WINGDINGS 2"), RtSymbolFont::Wingdings2);
    EXPECT_EQ(rtSymbolFontOf(u"Wingdings 4"), std::nullopt);
    EXPECT_EQ(rtSymbolFontOf(u"Arial"), std::nullopt);
    const struct {
        RtSymbolFont font;
        char32_t code, character;
    } cases[] = {
        {RtSymbolFont::Symbol, U'c', U'\u03C7'},
        {RtSymbolFont::Symbol, 0xF063, U'\u03C7'}, // the private form of the same code
        {RtSymbolFont::Symbol, 0xF03D, U'='},
        {RtSymbolFont::Symbol, 0xA5, U'\u221E'},
        {RtSymbolFont::Wingdings, U'J', U'\u263A'},
        {RtSymbolFont::Wingdings, 0xFC, U'\u2713'},
        {RtSymbolFont::Wingdings2, U'P', U'\U0001F5F8'},
        {RtSymbolFont::Wingdings3, U'p', U'\u25B2'},
        {RtSymbolFont::Webdings, U'!', U'\U0001F577'},
        // A code without a character keeps its private form; characters and controls stand for themselves.
        {RtSymbolFont::Wingdings3, 0xF5, 0xF0F5},
        {RtSymbolFont::Symbol, U'\u03B1', U'\u03B1'},
        {RtSymbolFont::Symbol, U'\n', U'\n'},
    };
    for (const auto& [font, code, character] : cases)
        EXPECT_EQ(std::uint32_t{rtSymbolCharacter(font, code)}, std::uint32_t{character})
            << static_cast<int>(font) << " " << std::hex << std::uint32_t{code};
}

/// The picture of one text record of `text` in `face` at 20 points, in wide characters or in bytes.
gfx::Image drawnIn(std::u16string_view face, std::u16string_view text, EmrType type = EmrType::ExtTextOutW) {
    const bool bytes = type == EmrType::ExtTextOutA;
    std::vector<std::int32_t> words((text.size() + (bytes ? 3 : 1)) / (bytes ? 4 : 2), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t perWord = bytes ? 4 : 2, width = bytes ? 8 : 16;
        const std::uint32_t unit = bytes ? text[i] & 0xFFU : text[i];
        words[i / perWord] |= static_cast<std::int32_t>(unit << (i % perWord * width));
    }
    Emf emf;
    emf.font(1, -20, 0, face);
    emf.add(type, textRecord({2, 2}, 0, {0, 0, 0, 0}, std::move(words), static_cast<std::int32_t>(text.size())));
    return emf.played({80, 30}).toImage();
}

TEST(MetaTextTest, TextInAFontOfSymbolsIsDrawnAsTheCharactersThatItsCodesShow) {
    const struct {
        std::u16string_view face, codes;
        EmrType type;
        std::u16string_view characters;
    } cases[] = {
        {u"Symbol", u"\uF063\uF03D", EmrType::ExtTextOutW, u"\u03C7="},
        // Bytes are the font's codes, not characters of the code page.
        {u"Symbol", u"\u00A5", EmrType::ExtTextOutA, u"\u221E"},
        {u"Wingdings", u"J", EmrType::ExtTextOutW, u"\u263A"},
        {u"Wingdings 2", u"PO", EmrType::ExtTextOutW, u"\U0001F5F8\U0001F5F4"},
        {u"Wingdings 3", u"p", EmrType::ExtTextOutW, u"\u25B2"},
        {u"Webdings", u"!", EmrType::ExtTextOutW, u"\U0001F577"},
    };
    for (const auto& [face, codes, type, characters] : cases) {
        const std::string name = toUtf8(face);
        const gfx::Image drawn = drawnIn(face, codes, type);
        EXPECT_FALSE(test::inkBounds(drawn).isEmpty()) << name;
        EXPECT_TRUE(test::sameImage(drawn, drawnIn(face, characters))) << name;
        EXPECT_FALSE(test::sameImage(drawn, drawnIn(u"Arial", codes, type))) << name << " as letters";
    }
}

TEST(MetaTextTest, ACharacterThatNoFontHasIsDrawnAsABoxAndLoggedOnceForThePicture) {
    const auto logged = [](const std::vector<std::int32_t>& codes, std::int32_t count) {
        const test::TempFolder folder;
        const std::string path = folder / "errors.log";
        {
            const ErrorLogScope log{MString::fromUtf8(path)};
            Emf emf;
            emf.font(1, -20, 0, u"Wingdings 3");
            for (int record = 0; record < 2; ++record)
                emf.add(EmrType::ExtTextOutW, textRecord({2, 2 + 20 * record}, 0, {0, 0, 0, 0}, codes, count));
            EXPECT_FALSE(test::inkBounds(emf.played({40, 50}).toImage()).isEmpty());
        }
        std::ifstream file{path};
        return std::string{std::istreambuf_iterator<char>{file}, {}};
    };
    // A code of the font that stands for no character, in each of two records.
    EXPECT_EQ(std::ranges::count(logged({0xF5}, 1), '\n'), 1);
    EXPECT_EQ(logged({'p'}, 1), "");
}

} // namespace
} // namespace quillet
