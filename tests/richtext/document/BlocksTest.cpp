/*
 * Checks how a document's text is divided into blocks, and what splitting, merging and purging
 * them does to the text, its sub-documents and its table rows. Tests build a document under the
 * normal limit and then force one division with a low limit, so that a few characters are enough.
 * The block list is then inspected directly, while reading the text back shows that nothing was
 * lost.
 */
#include "richtext/document/Blocks.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/Edit.h"
#include "richtext/stream/Medium.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

namespace quillet::test {
namespace {

using BlocksTest = RtFixture;

// The low limit holds for this one pass. Afterwards the engine's default is put back, not the
// value found before, so later edits in a test run under the normal limit.
void limitBlocks(RtDocument& doc, RtOffset length) {
    doc.globals.maxBlockLength = length;
    rtNormalizeTextBlocks(doc);
    doc.globals.maxBlockLength = RtEngineSettings{}.maxBlockLength;
}

TEST_F(BlocksTest, AnOverlongBlockIsCutAtTheBestPlaceNearItsMiddle) {
    // With 16 units the middle is 8. A nearby paragraph break wins over a closer space, so the
    // second text is cut at 11 and the third at 5. In the fourth, the breaks lie too far out and
    // the space at 9 gives 10. Without either, the cut falls at 8, or at 9 where 8 would split a
    // surrogate pair or a CR LF.
    const struct {
        std::u16string_view text;
        RtOffset cut;
    } cases[] = {
        {u"exactly fifteen", 15},    {u"aaaaaa b c\rddddd", 11}, {u"aaaa\rbb cc ddddd", 5},
        {u"a\raaaaaaa bbbb\rc", 10}, {u"aaaaaaaabbbbbbbb", 8},   {u"aaaaaaa\U0001D465bbbbbbb", 9},
        {u"aaaaaaa\r\nbbbbbbb", 9},
    };
    for (const auto& c : cases) {
        const auto doc = makeDocument(c.text);
        limitBlocks(*doc, 15);
        EXPECT_EQ(doc->textBlocks.front().end, c.cut);
        EXPECT_EQ(rtGetText(*doc), c.text);
    }
}

TEST_F(BlocksTest, ATableRowIsNotCutAtAWord) {
    const auto doc = makeDocument();
    rtInsertTable(*doc, 0, {.columnCount = 1}, 2);
    rtInsertText(*doc, u"aa bb cc dd ee ff gg", 0);
    limitBlocks(*doc, 15);
    // The cell text has spaces near the middle, yet the cut falls on the exact half.
    EXPECT_EQ(doc->textBlocks.front().end, doc->textSize / 2);
}

TEST_F(BlocksTest, SubdocumentsFollowTheirAnchorsThroughSplitsAndMerges) {
    const auto doc = makeDocument(u"aaaaaa\rbbbbbb");
    // Inserted from back to front, so that no insertion shifts an offset still to be used. The
    // three anchors end up at 1, 9 and 14, in 16 units of text.
    const RtSubref* last = &rtInsertSubref(*doc, rtNewSubref(), 12, false);
    const RtSubref* middle = &rtInsertSubref(*doc, rtNewSubref(), 8, false);
    const RtSubref* first = &rtInsertSubref(*doc, rtNewSubref(), 1, false);
    limitBlocks(*doc, 15);
    ASSERT_EQ(doc->textBlocks.count(), 2);
    EXPECT_EQ(rtGetSubrefAtOffset(*doc, 9), middle);

    // Removes five units, among them the paragraph break and the middle anchor. The last anchor
    // moves from 14 to 9, and the remaining 11 units fit in one block.
    rtDeleteText(*doc, RtRange{5, 10});
    EXPECT_EQ(doc->textBlocks.count(), 1);
    EXPECT_EQ(rtGetSubrefAtOffset(*doc, 1), first);
    EXPECT_EQ(rtGetSubrefAtOffset(*doc, 9), last);
}

TEST_F(BlocksTest, APurgeDropsOnlyTextThatTheFileStillHolds) {
    const auto doc = makeDocument(u"aaaaaaa\rbbbbbbb\r");
    limitBlocks(*doc, 15);
    RtBytes file{0};
    for (RtTextBlock& block : doc->textBlocks) {
        // The position is taken before the block's bytes are appended, so it points at their
        // start.
        block.filePosition = file.count();
        block.loadFlags = RtLoadFlag::StoredAsUnicode;
        file.append(rtMarkedBytes(block.view()));
    }
    doc->sourceFile = std::make_shared<RtMemoryMedium>(file);
    doc->globals.openDocuments.push_back(doc.get());

    // The insertion makes the first block differ from its stored bytes, so it has to stay in
    // memory. The second is unchanged and can be read again, which the last check does.
    rtInsertText(*doc, u"+", 0);
    EXPECT_TRUE(rtPurgeMemory(1));
    EXPECT_FALSE(doc->textBlocks[0].deferred);
    EXPECT_TRUE(doc->textBlocks[1].text.empty());
    EXPECT_EQ(rtGetText(*doc), u"+aaaaaaa\rbbbbbbb\r");
}

} // namespace
} // namespace quillet::test
