/*
 * Checks how a part's font and colour numbers are fitted to another document's tables, and how
 * control words are read. A document is split into header and body, its header is merged, and then
 * the body's references are rewritten.
 */
#include "export/document/RtfHeader.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace quillet {
namespace {

TEST(RtfHeaderTest, APartTakesTheDocumentsNumbersWordByWord) {
    RtfHeader document{{{0, "\\froman Times;"}, {1, "\\fswiss Arial;"}}, {"\\red0", "\\red12"}};
    MString colours;
    for (int red = 0; red <= 12; ++red) colours += MString::concat("\\red", MString{red}, red == 6 ? "\r;" : ";");
    const RtfPart part = splitRtfDocument(MString::concat(
        "{\\rtf1\\mac\\deff0 {\\fonttbl{\\f0\\fswiss\rArial;}\r{\\f3\\fnil A\\}B;}}{\\colortbl", colours,
        "}{\\stylesheet{\\s0\\f0 Normal;}}\\margl20\\pard\\f0\\fs24\\cf1 a\\cf12\\f3 b \\\\cf1 "
        "\\clcbpat12\\b\rc\\par}"));

    // Merging comes first, so that the part's new font and colours have numbers to map to.
    mergeRtfHeader(document, part.header);

    // Arial is already the document's font 1, so \f0 becomes \f1, and the new \f3 becomes \f2. Red
    // 12 is already colour 1; red 1 is appended as 2. After an escaped backslash, cf1 is plain
    // text and stays.
    EXPECT_EQ(remapReferences(part, document), "\\pard\\f1\\fs24\\cf2 a\\cf1\\f2 b \\\\cf1 \\clcbpat1\\b\rc{}");
    EXPECT_EQ(document.fonts.size(), 3U);
    EXPECT_EQ(document.fonts[2], "\\fnil A\\}B;");
    EXPECT_EQ(document.colours.size(), 13U);
}

TEST(RtfHeaderTest, AWordsNumberMayBeNegativeAndIsCutToTheRangeOfAnInt) {
    struct Case {
        const char* rtf;
        const char16_t* name;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"\\fi-360 x", u"fi", -360},           {"\\li0\\par", u"li", 0},
        {"\\par- x", u"par", std::nullopt},    {"\\f99999999999999999999 ", u"f", INT32_MAX},
        {"\\f-99999999999 ", u"f", INT32_MIN},
    };
    for (const Case& each : cases) {
        std::vector<RtfControlWord> words;
        const MString rtf = each.rtf;
        // An empty optional leaves the word as written, so even an overlong number comes back
        // digit for digit.
        EXPECT_EQ(rewriteControlWords(rtf,
                                      [&](const RtfControlWord& word) {
                                          words.push_back(word);
                                          return std::optional<MString>{};
                                      }),
                  rtf);
        ASSERT_FALSE(words.empty()) << each.rtf;
        EXPECT_EQ(words[0].name, each.name) << each.rtf;
        EXPECT_EQ(words[0].value, each.value) << each.rtf;
    }
}

} // namespace
} // namespace quillet
