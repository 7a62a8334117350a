#include "richtext/metafile/MetaStream.h"
#include "support/Metafiles.h"
#include "support/Pixels.h"

#include <gmock/gmock.h>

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

} // namespace
} // namespace quillet
