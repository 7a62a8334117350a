/*
 * Checks embedded objects from their creation to their place in a text, copying, sharing, clicks
 * and drawing. In the text an object takes two units, "[]", and the line gives a box its width and
 * 2 more, while a character is 10 wide. Many expected places are sums of these: two characters and
 * a box of 40 end at 62. References are counted, so some tests let go of their own to see what
 * still holds the object.
 */
#include "richtext/embeds/Embeds.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/Picture.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/embeds/EmbedImages.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/selection/Tracking.h"
#include "support/FailureCode.h"
#include "support/RtFixture.h"

namespace quillet {
namespace {

RtEmbedRef box(std::int32_t width, std::int32_t height, const RtEmbedSettings& settings = {}) {
    return rtNewEmbedRef(RtEmbedType::Rectangle, RtRect{0, 0, width, height}, settings);
}

RtEmbedRef picture(gfx::Pixel color, const RtEmbedSettings& settings = {}) {
    const Bytes bytes = gfx::Picture{gfx::Image{{20, 20}, color}}.pictBytes();
    return rtNewEmbedRef(RtEmbedType::Picture, ByteSpan{bytes}, settings);
}

RtRect placeOf(RtDocument& doc, RtOffset offset) {
    return rtGetCharRect(doc, offset).rect;
}

using EmbedsTest = test::RtFixture;

TEST_F(EmbedsTest, ANewObjectTakesItsBoxFromItsData) {
    // A vertical of 25 puts a quarter of the height 40 below the line, 10; a negative one gives
    // the depth itself.
    EXPECT_EQ(box(10, 40, {.vertical = toFixed(25)})->descent, 10);
    EXPECT_EQ(box(10, 40, {.vertical = toFixed(-3)})->descent, 3);
    EXPECT_EQ(rtNewEmbedRef(RtEmbedType::Metafile, RtMetafileData{})->width, 32);

    const Bytes pict = ByteWriter{}.i16(0).i16(10).i16(20).i16(110).i16(220).take();
    // The frame is stored as top, left, bottom and right. Its width, 220 - 20, comes back with the
    // sign turned as -200 and its height, 110 - 10, as 100.
    const RtPictureHeader header = rtNewEmbedRef(RtEmbedType::Picture, ByteSpan{pict})->pictureHeader();
    EXPECT_EQ(header.frame, (RtRect{20, 10, 220, 110}));
    EXPECT_EQ(std::pair(header.values[4], header.values[5]), std::pair(-200, 100));

    // A label of 42 units leaves data empty and one of 43 fills it, but text() has to give the
    // full length both times.
    for (const std::size_t length : {42U, 43U}) {
        const RtEmbedRef label = rtNewEmbedRef(RtEmbedType::Text, std::u16string(length, u'x'));
        EXPECT_EQ(label->text().size(), length);
        EXPECT_EQ(label->data.empty(), length == 42);
    }

    Bytes bitmap = ByteWriter{}.zeros(28).i16(2).i16(1).i16(4).i16(2).zeros(8).u8(0x01).zeros(3).take();
    const Bytes colors = ByteWriter{}.u64(0xFFFF000000000000).u64(0x00000000FFFF0000).take();
    const gfx::Image image = rtBitmapImage(bitmap, colors);
    EXPECT_EQ(std::pair(image.pixel(0, 0), image.pixel(1, 0)), std::pair(0xFFFF0000U, 0xFF0000FFU));
    // One byte less than the image just read makes the data too short, which must be reported as a
    // bad stream.
    bitmap.pop_back();
    EXPECT_EQ(test::failureCodeOf([&] { (void)rtNewEmbedRef(RtEmbedType::Bitmap, ByteSpan{bitmap}); }),
              RtError::BadStream);
}

TEST_F(EmbedsTest, AnObjectReplacesTheSelectionAndIsOneCharacterToWhatIsTypedNext) {
    const RtDocumentPtr doc = makeDocument(u"a old");
    rtSetSelection(*doc, 2, 5);
    RtEmbedRef embed = box(40, 8);
    const std::weak_ptr<RtEmbed> watch = embed;
    // The test gives its own reference away, or the weak pointer could not expire once the text
    // drops the object.
    ASSERT_TRUE(rtInsertEmbedRef(*doc, std::move(embed)));
    rtInsertText(*doc, u"b", kRtSelection, RtInsertMode::Typed);
    EXPECT_EQ(rtGetText(*doc), u"a []b");
    EXPECT_EQ(rtGetNthEmbedRef(*doc, {}, 1).value().range, (RtRange{2, 4}));
    EXPECT_EQ(placeOf(*doc, 4), (RtRect{62, 0, 72, kLineHeight}));

    rtInsertText(*doc, u"\b", kRtSelection, RtInsertMode::Typed);
    rtInsertText(*doc, u"\b", kRtSelection, RtInsertMode::Typed);
    EXPECT_EQ(rtGetText(*doc), u"a ");
    EXPECT_TRUE(watch.expired());
}

TEST_F(EmbedsTest, ResizingChangesTheLinesHeightAndWhereItWraps) {
    const RtDocumentPtr doc = makeDocument(u"ab  cd", 100);
    rtInsertEmbedRef(*doc, box(20, 8), 3);
    EXPECT_EQ(placeOf(*doc, 6), (RtRect{62, 0, 72, kLineHeight}));

    // Three characters, the wider box and the space behind it take 30 + 62 + 10 = 102 of 100, so
    // "cd" moves to the next line.
    rtSetEmbedSize(*doc, 1, {}, gfx::Size{60, 30}, 5);
    EXPECT_EQ(placeOf(*doc, 0).height(), 32);
    EXPECT_EQ(placeOf(*doc, 6).topLeft(), (RtPoint{0, 32}));
    EXPECT_EQ(rtGetEmbedBounds(*doc, 1).value().box, (RtRect{31, 2, 91, 30}));
}

TEST_F(EmbedsTest, ACopyOutlivesItsSourceAndSharesOnlyWhenAllowedTo) {
    for (const std::uint32_t flags : {0U, RtEmbedFlag::DuplicateOnCopy}) {
        RtDocumentPtr source = makeDocument();
        RtEmbedRef embed = picture(gfx::kBlackPixel, {.flags = flags});
        embed->next = box(1, 1);
        const RtBytes data = embed->data;
        rtInsertEmbedRef(*source, embed);

        const RtDocumentPtr target = makeDocument(u"xy");
        rtPasteDocument(*target, *rtCopyRange(*source, RtRange{0, 2}), 1);
        const RtEmbedRef pasted = rtGetNthEmbedRef(*target, RtRange{0, 4}, 1).value().embed;
        // Without the flag the paste shares the object; with it both the object and the one
        // chained behind it are new.
        EXPECT_EQ(pasted == embed, flags == 0);
        EXPECT_EQ(pasted->next == embed->next, flags == 0);

        // With the test's own reference and the source gone, one use is left, that of the target.
        embed.reset();
        source.reset();
        EXPECT_EQ(pasted->data, data);
        EXPECT_EQ(pasted->useCount, 1);
        EXPECT_EQ(placeOf(*target, 3).left, kCharWidth + 22);
    }
}

TEST_F(EmbedsTest, OnlyWhatIsReallyTheSameIsShared) {
    const RtDocumentPtr doc = makeDocument();
    for (const gfx::Pixel color : {gfx::kBlackPixel, gfx::kWhitePixel, gfx::kBlackPixel})
        rtInsertEmbedRef(*doc, picture(color, {.flags = RtEmbedFlag::Share}));
    const auto nth = [&](std::int32_t n) { return rtGetNthEmbedRef(*doc, {}, n).value().embed; };
    // Each picture is made as a new object, so equal pointers for the first and third show that
    // inserting the third found the equal one and used it.
    EXPECT_NE(nth(1), nth(2));
    EXPECT_EQ(nth(1), nth(3));

    // The long folder makes the two names equal for their first 101 units, so a comparison of
    // beginnings would confuse them.
    const std::u16string folder(100, u'f');
    const auto first = rtGetSharedEmbedItem(*doc, {.source = folder + u"/1.gif"});
    rtInsertEmbedRef(*doc, rtNewEmbedRef(RtEmbedType::SharedImage, first));
    EXPECT_EQ(rtGetSharedEmbedItem(*doc, {.source = folder + u"/1.gif"}), first);
    EXPECT_NE(rtGetSharedEmbedItem(*doc, {.source = folder + u"/2.gif"}), first);
}

TEST_F(EmbedsTest, AnObjectOverARangeAndALabelAreMeasuredAsOneBox) {
    const RtDocumentPtr doc = makeDocument(u"abcdefg");
    rtSetEmbedRange(*doc, box(21, 8), RtRange{1, 6}, {.userValue = 0x12});
    // The object covers five characters but is measured as one box: 21 + 2 behind the "a".
    EXPECT_EQ(placeOf(*doc, 6).left, kCharWidth + 23);
    rtInsertEmbedRef(*doc, rtNewEmbedRef(RtEmbedType::Text, u"label"), 0, {.userValue = 0x21});
    EXPECT_EQ(placeOf(*doc, 2).left, 5 * kCharWidth);
    // Under the mask 0xF the label's 0x21 gives 1 and the object's 0x12 gives 2, so the search
    // passes the label, whose two units moved {1, 6} to {3, 8}.
    EXPECT_EQ(rtFindEmbedRef(*doc, 0, 0x2, 0xF).value().range, (RtRange{3, 8}));
}

TEST_F(EmbedsTest, AClickOnTheBoxSelectsTheObjectAndOneAboveItDoesNot) {
    const RtDocumentPtr doc = makeDocument(u"ab");
    // Inserted from the back, so that the first does not shift the offset of the second. The tall
    // box makes the line high enough to leave room above the low one.
    rtInsertEmbedRef(*doc, box(10, 40), 2);
    rtInsertEmbedRef(*doc, box(30, 10), 1);
    // The low box takes x 10 to 42, so the points lie in its left and right halves; both must
    // select the whole object, wherever the drag then leads.
    for (const RtPoint point : {RtPoint{15, 35}, RtPoint{38, 35}}) {
        EXPECT_EQ(rtEmbedRefAtPoint(*doc, point).value().range, (RtRange{1, 3}));
        EXPECT_NE(rtTrackClick(*doc, point, RtTrackPhase::Press), 0);
        EXPECT_NE(rtTrackClick(*doc, {200, 35}, RtTrackPhase::Drag), 0);
        rtTrackClick(*doc, {200, 35}, RtTrackPhase::Release);
        EXPECT_EQ(rtGetSelection(*doc), (RtRange{1, 3}));
    }
    EXPECT_FALSE(rtEmbedRefAtPoint(*doc, {15, 5}));
    EXPECT_EQ(rtTrackClick(*doc, {15, 5}, RtTrackPhase::Press), 0);
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{1, 1}));
}

TEST_F(EmbedsTest, EachOfTwoEqualPicturesIsDrawnInItsOwnBox) {
    constexpr gfx::Pixel kRed = 0xFFFF0000;
    gfx::ImagePort port{{60, 30}};
    const RtDocumentPtr doc = makeDocument({}, 60, &port);
    const RtEmbedRef embed = picture(kRed);
    rtInsertEmbedRef(*doc, embed);
    // The same object is used twice, and drawing here has to show it in both places. The boxes
    // cover x 1 to 20 and 23 to 42, with white between them.
    rtInsertEmbedRef(*doc, embed, kRtSelection, {}, RtDrawMode::Best);

    const gfx::Image image = port.image();
    for (const std::int32_t x : {1, 20, 23, 42}) {
        EXPECT_EQ(image.pixel(x, 1), kRed) << x;
        EXPECT_EQ(image.pixel(x, 20), kRed) << x;
        EXPECT_EQ(image.pixel(x, 21), gfx::kWhitePixel) << x;
    }
    EXPECT_EQ(image.pixel(21, 10), gfx::kWhitePixel);
}

} // namespace
} // namespace quillet
