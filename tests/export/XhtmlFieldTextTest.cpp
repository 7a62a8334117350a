/*
 * Converts formatted question text and its embedded markup to XHTML and checks the result. The
 * test of a floating picture parses the output, since there the nesting matters, and also compares
 * the stored text before and after to show that converting changes nothing. The other tests
 * compare strings for variables, underlined blanks and pictures in markup.
 */
#include "export/fields/XhtmlFieldText.h"
#include "export/fields/FieldText.h"
#include "export/testbank/CTestbankExport.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicRef.h"
#include "model/sets/MBook.h"
#include "platform/gfx/ImageFile.h"
#include "translate/TranslateFixture.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

namespace quillet::test {
namespace {

class XhtmlFieldTextTest : public TranslateFixture {
protected:
    // Copies the bytes, because the span only refers to storage owned elsewhere and could not
    // serve as a snapshot.
    Bytes stored() {
        const ByteSpan bytes = text->getStoredBytes();
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(XhtmlFieldTextTest, AFloatingPictureTravelsWithItsLineAndTheQuestionStaysAsItWas) {
    type(u"one\rtwo\rthree");
    rtLeaveAllSubrefs(*doc);
    GraphicRef graphic{bank.document->getResourceManager(), {}};
    graphic.setImageData(gfx::writeImage(gfx::Image{{8, 4}, gfx::kBlackPixel}, gfx::ImageEncoding::Png), {72, 72});
    EmbedRefList placed{*text};
    placed.appendEntry(graphic.getName());
    // The text has three lines of like height, so a third of the total plus one falls just inside
    // the second. A height of 36 would give 13, where that line starts at 12.
    const std::int32_t lineTwo = text->getDocumentHeight(360) / 3 + 1;
    placed.setPosition(0, {30, lineTwo});
    // Taken after the picture is placed, so that any difference later comes from the conversion
    // alone.
    const Bytes before = stored();

    const MString xhtml = convertFieldText(text.get(), field_flag::kMathML);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(EmbedRefList{*text}.count(), 1);

    // The line and the picture over it are one block, apart from the lines around it.
    const std::string page = "<p xmlns:xhtml=\"x\" xmlns:mathml=\"m\">" + xhtml.toUtf8() + "</p>";
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(page.c_str()), tinyxml2::XML_SUCCESS) << page;
    const auto* block = xml.RootElement()->FirstChildElement("xhtml:div");
    ASSERT_NE(block, nullptr) << page;
    // The block holds the picture in its first inner div and the words of the line in its last.
    // The 30 in the style is the horizontal position set above.
    const auto* picture = block->FirstChildElement("xhtml:div")->FirstChildElement("xhtml:img");
    ASSERT_NE(picture, nullptr) << page;
    EXPECT_THAT(picture->Attribute("style"), testing::HasSubstr("left:30"));
    EXPECT_THAT(block->LastChildElement("xhtml:div")->GetText(), testing::HasSubstr("two"));
    EXPECT_THAT(xhtml.toUtf8(), testing::StartsWith("one"));
    EXPECT_THAT(xhtml.toUtf8(), testing::EndsWith("three"));
}

TEST_F(XhtmlFieldTextTest, MarkupSegmentsBecomeVariablesAndBlankUnderlinesBecomeUnderscores) {
    // The segment becomes an element without its end, and the slash and bracket that follow it in
    // the input close it.
    EXPECT_EQ(convertEmbeddedMarkup(R"(x = <qlml>\v\o1\v</qlml>/>)").toUtf8(),
              R"(x = <variable name="numerics" indexvar="1"/>)");
    // Each underlined blank becomes two underscores, so three give six. An underline that holds a
    // letter stays as it is, and an empty one disappears.
    EXPECT_EQ(underlinedBlanksToUnderscores("a <xhtml:u>   </xhtml:u> b <u> x </u><U></U>").toUtf8(),
              "a ______ b <u> x </u>");
}

TEST_F(XhtmlFieldTextTest, MarkupPicturesBecomeFilesWithTheirSize) {
    GraphicRef graphic{bank.document->getResourceManager(), {}};
    graphic.setImageData(gfx::writeImage(gfx::Image{{40, 20}, gfx::kBlackPixel}, gfx::ImageEncoding::Png), {72, 72});
    const CTestbankExport command{*bank.book, nullptr};
    const std::string xhtml =
        convertToXhtml(MString::concat("\\g\\o", graphic.getName(), "\\g and \\g\\ogone\\g"), false).toUtf8();
    // The height must be exactly 20, while any width from 30 to 49 passes. The source ends in jpg
    // although the picture was stored as PNG.
    EXPECT_THAT(xhtml, testing::ContainsRegex(
                           R"(^<xhtml:img align="middle" height="20" width="[34][0-9]" src="[^"]+[.]jpg"/>)"));
    EXPECT_THAT(xhtml, testing::Not(testing::HasSubstr(graphic.getName().toUtf8() + "\"")));
    // A picture that is gone still loses its name for what the image writer gives.
    EXPECT_THAT(xhtml, testing::HasSubstr(R"(<xhtml:img align="middle" height="0" width="0" src=""/>)")) << xhtml;
}

} // namespace
} // namespace quillet::test
