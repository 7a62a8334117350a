/*
 * Checks how far the text around a picture is lowered, taking the largest \dn value.
 */
#include "export/document/RtfBaseline.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

TEST(RtfBaselineTest, TheDeepestLoweringIsThatOfTheMostLoweredPicture) {
    const MString picture = "{\\*\\shppict{\\pict\\picwgoal200\\pichgoal200\\jpegblip }}";
    EXPECT_EQ(rtfDeepestLowering("\\plain x{\\up6 2} {\\dn8 " + picture + "} and {\\dn4 " + picture + "} " + picture),
              8);
    // Lowered text is no picture.
    EXPECT_EQ(rtfDeepestLowering("\\plain {\\dn8 x} " + picture), 0);
}

} // namespace
} // namespace quillet
