#include "export/document/RtfBaseline.h"

#include "platform/gfx/Image.h"
#include "translate/CRtfTranslator.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::HasSubstr;

/// A picture of 10 x 10 points, as the translator writes one.
MString picture() {
    return rtfJpegPicture(gfx::Image{{20, 20}, gfx::makePixel(0, 0, 0)}, {10, 10});
}

TEST(RtfBaselineTest, TheTextIsRaisedByTheDeepestLoweringAndEachPictureStandsOnTheLine) {
    const MString body = "\\plain\\f0 x{\\up6 2} {\\dn8 " + picture() + "} and {\\dn4 " + picture() + "} " + picture();
    EXPECT_EQ(rtfDeepestLowering(body), 8);
    const MString set = rtfOnTheBaseline(body, rtfDeepestLowering(body));
    // Everything is 4 points higher, and a superscript as much higher again.
    EXPECT_TRUE(set.view().starts_with(u"\\up8\\plain\\up8\\f0 x{\\up14 2} "));
    EXPECT_EQ(set.view().find(u"\\dn"), std::u16string_view::npos);
    // The most lowered picture keeps its size; the others gain what their descent falls short of 4 points.
    for (const char* height : {"\\pichgoal200\\", "\\pichgoal240\\", "\\pichgoal280\\"})
        EXPECT_THAT(set.toUtf8(), HasSubstr(height));
    EXPECT_EQ(rtfOnTheBaseline(body, 0), body);
    EXPECT_EQ(rtfDeepestLowering("\\plain {\\dn8 x}"), 0);
}

} // namespace
} // namespace quillet
