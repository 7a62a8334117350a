#include "export/document/RtfHeader.h"

#include <gtest/gtest.h>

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

    mergeRtfHeader(document, part.header);

    EXPECT_EQ(remapReferences(part, document), "\\pard\\f1\\fs24\\cf2 a\\cf1\\f2 b \\\\cf1 \\clcbpat1\\b\rc{}");
    EXPECT_EQ(document.fonts.size(), 3U);
    EXPECT_EQ(document.fonts[2], "\\fnil A\\}B;");
    EXPECT_EQ(document.colours.size(), 13U);
}

} // namespace
} // namespace quillet
