/*
 * Collects pieces of text with their formats in a batch and joins them to the document when the
 * batch ends. Until then the document's text keeps its size, while places inside the batch are
 * counted from the batch's own start. Batches form a stack, and pieces go to the innermost one.
 * Later tests cover the cutting of long paragraphs into blocks and the tie between named styles
 * and paragraph sheets.
 */
#include "richtext/editing/Batch.h"
#include "richtext/document/Blocks.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subrefs.h"
#include "support/RtFixture.h"

namespace quillet::test {
namespace {

using BatchTest = RtFixture;

TEST_F(BatchTest, PiecesJoinATextThatIsAlreadyThere) {
    const auto doc = makeDocument(u"head\rtail");
    RtFilterBuffers format = rtInitFilterBuffers(doc->globals);
    format.style.item(RtStyleItem::Bold) = kRtItemOn;
    format.paragraph.leftIndent = 20;
    format.font.name = u"Arial";

    rtBeginBatch(*doc, 5);
    rtBatchInsertText(*doc, u"plain\r");
    rtBatchInsertText(*doc, u"bo", {.font = &format.font, .style = &format.style});
    // No font is given, so this piece goes on in the font of the last one; offset 14 below is its
    // d, still in Arial.
    rtBatchInsertText(*doc, u"ld", {.style = &format.style});
    // The sub-document is made while the batch is open, before the \a that will anchor it arrives
    // in the next piece.
    rtInsertSubref(*doc, rtNewSubref(), kRtSelection, false, {u"x"});
    rtBatchInsertText(*doc, u"\a\r\r", {.paragraph = &format.paragraph});
    // The last unit is a return, not an x, so this call removes nothing. The next one matches and
    // takes one of the two returns.
    rtBatchRemoveLastUnit(*doc, u'x');
    rtBatchRemoveLastUnit(*doc, u'\r');
    doc->batchStack->parMode = RtBatchParMode::AtParStart;
    // "plain\r" fills batch offsets 0 to 5, so "bold" begins at 6. The empty piece below then
    // changes that paragraph's indent from 20 to 30 without adding text.
    doc->batchStack->parStart = 6;
    format.paragraph.leftIndent = 30;
    rtBatchInsertText(*doc, u"", {.paragraph = &format.paragraph});
    // An empty target at batch offset 7, document offset 12, grows to the whole paragraph around
    // it, 11 to 17.
    doc->batchStack->targets.push_back({.begin = 7, .end = 7, .id = 4});
    EXPECT_EQ(doc->textSize, 9);
    rtEndBatch(*doc, false);

    EXPECT_EQ(rtGetText(*doc), u"head\rplain\rbold\a\rtail");
    // The second and last entries take values from the list itself, so this checks the offsets:
    // the new style starts at 11 and the old one returns at 17.
    EXPECT_EQ(doc->styleRuns, (RtRunList{{0, 0}, {11, doc->styleRuns[1].index}, {17, 0}, doc->styleRuns.back()}));
    EXPECT_EQ(rtGetFontRecord(*doc, rtGetStyleAtOffset(*doc, 14).fontIndex).name, u"Arial");
    EXPECT_EQ(doc->parRuns, (RtRunList{{0, 0}, {11, doc->parRuns[1].index}, {17, 0}, doc->parRuns.back()}));
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 11).leftIndent, 30);
    EXPECT_EQ(rtGetSubrefText(*doc, *rtGetSubrefAtOffset(*doc, 15)), u"x");
    EXPECT_EQ((RtRange{doc->linkTargets[0].begin, doc->linkTargets[0].end}), (RtRange{11, 17}));
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{17, 17}));
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(BatchTest, AnInnerBatchSurvivesTheOuterOneAndAnEmptyOneChangesNothing) {
    const auto doc = makeDocument(u"[]");
    rtBeginBatch(*doc, 0);
    rtEndBatch(*doc, true);
    EXPECT_EQ(doc->changeCount, 0);
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{2, 2}));

    rtBeginBatch(*doc, 1);
    rtBatchInsertText(*doc, u"outer");
    rtBeginBatch(*doc, 0);
    rtBatchInsertText(*doc, u"inner");
    rtEndBatch(*doc, true);
    rtEndBatch(*doc, true);
    // The inner batch ends first and puts five units at offset 0. The outer one must move its
    // place from 1 to 6 to land between the brackets.
    EXPECT_EQ(rtGetText(*doc), u"inner[outer]");
}

TEST_F(BatchTest, AVeryLongParagraphIsCutIntoBlocksThatLinesCanDescribe) {
    const auto doc = makeDocument();
    rtBeginBatch(*doc, 0);
    for (int i = 0; i < 20000; ++i) rtBatchInsertText(*doc, u"word ");
    rtEndBatch(*doc, true);
    EXPECT_EQ(doc->textSize, 100000);
    for (const RtTextBlock& block : doc->textBlocks) {
        EXPECT_LE(block.length(), doc->globals.maxBlockLength);
        // The text is one paragraph without returns, so cuts have to fall inside it; each comes
        // after a blank, never within a word.
        EXPECT_EQ(block.text.back(), u' ');
    }
}

TEST_F(BatchTest, AParagraphThatBeginsInANamedStyleIsTiedToItsSheet) {
    const auto doc = makeDocument(u"title\rbody");
    RtStyleInfo heading = doc->globals.defaultStyle;
    heading.item(RtStyleItem::Bold) = kRtItemOn;
    const std::int32_t named = rtDefineNamedStyle(*doc, u"Heading", &heading, nullptr, nullptr);
    // Only the first three letters get the style, yet the paragraph is tied to the sheet because
    // it begins in it.
    rtApplyNamedStyle(*doc, RtRange{0, 3}, named);
    rtApplyNamedParagraphs(*doc);

    const std::int32_t sheet = rtGetNamedStyle(*doc, named)->parSheet;
    ASSERT_GT(sheet, 0);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 0).sheetNumber, -sheet);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 6).sheetNumber, 0);
}

} // namespace
} // namespace quillet::test
