/*
 * Checks copying, cutting and pasting through the clipboard in its several forms: the engine's own
 * format, RTF, plain text and pictures. A test puts data on the clipboard or copies it from the
 * document, sets the translator or hook it needs, and then looks at the text, its formats and the
 * clipboard. The clipboard outlives a single step, so tests clear it where an older form could be
 * chosen.
 */
#include "richtext/control/Scrap.h"

#include "platform/gfx/Clipboard.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Picture.h"
#include "platform/os/Failure.h"
#include "richtext/control/Control.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Blocks.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Selection.h"
#include "support/RtFixture.h"

namespace quillet {
namespace {

namespace clipboard = gfx::clipboard;

class ScrapTest : public test::RtFixture {
protected:
    ScrapTest() {
        clipboard::clear();
        // Bold on "one" alone tells whether pasted text brought its own format or took that of its
        // place.
        test::setStyleItem(doc, {0, 3}, RtStyleItem::Bold);
    }
    bool isBoldAt(RtOffset offset) { return rtGetStyleAtOffset(doc, offset).has(RtStyleItem::Bold); }

    RtDocumentPtr owned = makeDocument(u"one two");
    RtDocument& doc = *owned;
};

TEST_F(ScrapTest, OurOwnCopyKeepsItsFormatAndForeignTextTakesThatOfItsPlace) {
    EXPECT_FALSE(rtmsg::canPaste(doc));
    rtSetSelection(doc, 0, 3);
    rtmsg::copy(doc);
    EXPECT_EQ(clipboard::text(), u"one");
    rtSetSelection(doc, 7, 7);
    rtmsg::paste(doc);
    // The paste follows "two", which is not bold, so the bold must have come with the copy.
    EXPECT_TRUE(isBoldAt(7));

    clipboard::clear();
    // The length is given because the text would otherwise end at its zero. Of the three
    // characters α alone is inserted; the control characters are dropped.
    clipboard::putText(std::u16string_view(u"α\7\0", 3));
    rtSetSelection(doc, 1, 1);
    rtmsg::paste(doc);
    EXPECT_EQ(rtGetText(doc), u"oαne twoone");
    EXPECT_TRUE(isBoldAt(1));
}

TEST_F(ScrapTest, AnotherProgramsLinesArePastedAsParagraphs) {
    clipboard::putText(u"first\nsecond\r\nthird");
    const RtDocumentPtr target = makeDocument();
    rtmsg::paste(*target);
    EXPECT_EQ(rtGetText(*target), u"first\rsecond\rthird");
    // "first" and its return take 0 to 6, so offset 8 is in "second", whose range up to 13
    // includes the return.
    EXPECT_EQ(rtGetParagraphRange(*target, 8), (RtRange{6, 13}));
}

TEST_F(ScrapTest, TheTranslatorsSeeTheOwnerAndRtfWinsOverText) {
    RtOwner owner;
    rtmsg::setOwner(doc, &owner);
    rtSetScrapTranslators({
        .exportRtf =
            [&](RtDocument& scrap) {
                // The exporter is given a scrap document instead of the source. The braces reach
                // the clipboard only if that scrap carries the same owner.
                return scrap.control->owner == &owner ? Bytes{'{', '}'} : Bytes{};
            },
        .importRtf = [](RtDocument& empty, ByteSpan) { rtInsertText(empty, u"rich"); },
    });
    rtmsg::selectAll(doc);
    rtmsg::copy(doc);
    const Bytes rtf = clipboard::rtf();
    EXPECT_EQ(asText(rtf), "{}");

    // The copy also left the engine's own form, so the clipboard is emptied to leave the choice
    // between RTF and text.
    clipboard::clear();
    clipboard::putText(u"plain");
    clipboard::putRtf(rtf);
    rtmsg::paste(doc);
    EXPECT_EQ(rtGetText(doc), u"rich");
}

TEST_F(ScrapTest, APictureGoesToTheHookFirstAndIsCopiedAsAPicture) {
    clipboard::putPicture(gfx::Picture(gfx::Image(gfx::Size{20, 30})));
    for (const bool taken : {true, false}) {
        // The hook stays set after the turn of the loop, so it holds its own copy of the answer.
        rtSetPicturePasteHook([taken](RtDocument&, ByteSpan) { return taken; });
        rtmsg::paste(doc);
        // When the hook takes the picture the text stays at 7; otherwise the paste goes on and
        // adds two characters.
        EXPECT_EQ(doc.textSize, taken ? 7 : 9);
    }
    EXPECT_EQ(rtmsg::nthObject(doc, 1).value().height, 30);
    // The selection covers exactly what the picture added, so the copy is a picture and has no
    // text form.
    rtSetSelection(doc, 7, 9);
    rtmsg::copy(doc);
    EXPECT_TRUE(clipboard::hasPicture());
    EXPECT_FALSE(clipboard::hasText());
}

TEST_F(ScrapTest, AFailedCutOrPasteIsReportedAndChangesNothing) {
    std::vector<std::int32_t> codes;
    rtSetNotifyHook([&](RtDocument&, const RtNotification& notification) {
        if (notification.id == RtNotice::Failed) codes.push_back(notification.as<RtNotification::Number>().value);
        return 0;
    });
    rtSetScrapTranslators({.exportRtf = [](RtDocument&) -> Bytes { throw Failure(os::OutOfMemory); }});
    // The cut fails in the exporter, and the paste then has to meet these bytes, so the failed cut
    // must leave the clipboard as it was.
    clipboard::putPrivate(kRtScrapType, asBytes("this is no stream at all"));
    rtmsg::selectAll(doc);
    rtmsg::cut(doc);
    rtmsg::paste(doc);
    // One code for each failure, in order: the cut's own from the exporter, then the paste's for
    // bytes that cannot be read as a stream.
    EXPECT_EQ(codes, (std::vector<std::int32_t>{os::OutOfMemory, 769}));
    EXPECT_EQ(rtGetText(doc), u"one two");
    EXPECT_FALSE(rtmsg::canUndo(doc));
}

} // namespace
} // namespace quillet
