/*
 * Saves documents to a stream, reads them into fresh ones and compares text, formats, layout and
 * embedded objects. Most tests go through two fixture helpers: one saves a document and its embeds
 * into a byte buffer, the other registers the embed readers and reads such a buffer into a new
 * document. A shared filler builds a document that uses many features at fixed offsets, and a
 * shared comparison checks two documents offset by offset in whichever text is currently entered.
 * The other tests disturb the path: they cut the stream, fail its writes, omit records, lend
 * records between documents or save over the file that text is still being loaded from.
 */
#include "platform/gfx/Image.h"
#include "platform/gfx/Picture.h"
#include "platform/os/FileSystem.h"
#include "richtext/control/Control.h"
#include "richtext/control/Messages.h"
#include "richtext/control/messages/Files.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/embeds/EmbedImages.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Masks.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/SubdocWalker.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/Stream.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/FailingDisk.h"
#include "support/FailureCode.h"
#include "support/RtFixture.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

constexpr std::int32_t kWidth = 240;

// The masks limit the change to size and font name, so whatever else the range's style holds is
// kept.
void setFont(RtDocument& doc, RtRange range, const std::u16string& name, std::int32_t points) {
    rtSetStyleAndFont(doc, range, {.pointSize = toFixed(points)}, RtStyleMask::of(RtStyleField::PointSize),
                      {.name = name}, {RtFontField::Name});
}

/// Three fonts, tabs, a link, a picture, sub-documents two deep and a table.
void fillWithEverything(RtDocument& doc) {
    // Later offsets count on this text: 6 to 11 is "angle", 12 is the alpha, 21 to 28 is "largest"
    // and 55 to 61 is "figure". The paragraphs are 47 and 16 characters long, return included,
    // which makes 63.
    rtInsertText(doc, u"Which\tangle α is the largest in this triangle?\rSee the figure.\r");
    setFont(doc, {6, 11}, u"Arial", 14);
    setFont(doc, {12, 13}, u"Courier New", 18);
    test::setStyleItem(doc, {21, 28}, RtStyleItem::Bold);
    rtApplyParInfo(doc, RtRange{0, 1}, [](RtParInfo& par) {
        par.tabCount = 1;
        par.tab(0) = RtTab::at(90);
        par.justification = RtJustification::Full;
        par.spaceAfter = 6;
    });
    rtNewLink(doc, {.range = RtRange{55, 61}, .text = u"figure 3", .refCon = 8, .id = 7});

    // From here on the insertions go from back to front, at 63, 51 and 14, so none of them moves
    // an offset that a later one uses.
    rtInsertTable(doc, doc.textSize, {.columnCount = 2, .tableBorder = rtUniformBorder(1)}, 2);
    rtInsertText(doc, u"cell", 63);

    const Bytes picture = gfx::Picture{gfx::Image{{30, 20}, gfx::kBlackPixel}}.pictBytes();
    rtInsertEmbedRef(doc, rtNewEmbedRef(RtEmbedType::Picture, ByteSpan{picture}), 51, {.userValue = 5});

    // The new sub-document is entered as it is inserted, so the next insertion, at 2, falls inside
    // "x+\r2", and the italic below falls on the "y" of the inner one. Tests that enter these
    // sub-documents again rely on the offsets 14 and 2.
    RtSubref& fraction = rtInsertSubref(doc, rtNewSubref(), 14, true, {u"x+\r2"});
    fraction.item().kind = 12;
    rtInsertSubref(doc, rtNewSubref(), 2, true, {u"yz"});
    test::setStyleItem(doc, {0, 1}, RtStyleItem::Italic);
    // Back to the main text, since calls that take offsets work on the text that is entered.
    rtLeaveAllSubrefs(doc);
    rtSetSelection(doc, 0, 0);
}

/// The name of the named style that a record names; empty for none.
std::u16string nameOfNamedStyle(RtDocument& doc, std::int32_t index) {
    const std::optional<RtNamedStyle> named = rtGetNamedStyle(doc, index);
    return named ? named->name : std::u16string{};
}

/// Records may stand elsewhere in `b`: the fonts and named styles that they name are compared by name.
void expectSameText(RtDocument& a, RtDocument& b) {
    ASSERT_EQ(rtGetText(a), rtGetText(b));
    // These fields are left out of the comparison because their values may differ between
    // equal-looking documents. Font and named style are compared by name below instead.
    RtStyleMask looks = RtStyleMask::all();
    for (const RtStyleField field : {RtStyleField::EmbedRef, RtStyleField::EmbedProc, RtStyleField::FontIndex,
                                     RtStyleField::NamedStyle, RtStyleField::SmallCapsStyle})
        looks.set(field, false);
    // Includes the offset just past the last character, which makes the loop run once even for an
    // empty text.
    for (RtOffset offset = 0; offset <= a.textSize; ++offset) {
        const RtStyleInfo& style = rtGetStyleAtOffset(a, offset);
        const RtStyleInfo& copied = rtGetStyleAtOffset(b, offset);
        EXPECT_TRUE(rtMaskedEqual(style, copied, looks)) << offset;
        EXPECT_EQ(a.fonts[style.fontIndex].name, b.fonts[copied.fontIndex].name) << offset;
        EXPECT_EQ(nameOfNamedStyle(a, style.namedStyle), nameOfNamedStyle(b, copied.namedStyle)) << offset;
        // A copy, unlike its counterpart: its named style index is overwritten below with the
        // other document's, once their names have been compared, so that the remaining fields can
        // be compared as a whole.
        RtParInfo format = rtGetParInfoAtOffset(a, offset);
        const RtParInfo& copiedFormat = rtGetParInfoAtOffset(b, offset);
        EXPECT_EQ(nameOfNamedStyle(a, format.namedStyle), nameOfNamedStyle(b, copiedFormat.namedStyle)) << offset;
        format.namedStyle = copiedFormat.namedStyle;
        EXPECT_TRUE(rtSameFormat(format, copiedFormat)) << offset;
        EXPECT_EQ(rtGetCharRect(a, offset).rect, rtGetCharRect(b, offset).rect) << offset;
    }
    EXPECT_EQ(a.linkSources, b.linkSources);
    EXPECT_TRUE(test::isConsistent(b));
}

class RoundTripTest : public test::RtFixture {
protected:
    // Gives source and copy the same width and the same view, so that heights and character
    // rectangles can be compared directly.
    static RtDocumentPtr controlledDocument() {
        RtDocumentPtr doc = makeDocument({}, kWidth);
        RtControl& control = rtAttachControl(*doc);
        control.pageRect = control.viewRect = {0, 0, kWidth, 1000};
        rtApplyControlOptions(control, 0);
        rtApplyControlAreas(control);
        return doc;
    }

    static RtBytes saved(RtDocument& doc) {
        RtBytes bytes;
        RtMemoryMedium medium{bytes};
        // The inner call runs first and returns the end of the document's records, which is where
        // the embed records then start. Saving without this second step leaves the embeds out, as
        // the wrap object test does on purpose.
        rtWriteEmbeds(doc, medium, rtSaveDocument(doc, medium));
        return bytes;
    }

    // Takes the bytes by value, as the medium needs a buffer it may change, and the caller's
    // buffer stays as it was. The readers must be registered before the read, or the embed records
    // would find no one to take them.
    static RtDocumentPtr readBack(RtBytes bytes, RtEmbedProc proc = nullptr) {
        RtMemoryMedium medium{bytes};
        RtDocumentPtr doc = makeDocument();
        rtRegisterEmbedReaders(proc);
        rtReadDocument(*doc, medium);
        return doc;
    }
};

TEST_F(RoundTripTest, ARichQuestionKeepsItsFormatsAndLayoutThroughTheMemoryMessages) {
    const RtDocumentPtr source = controlledDocument();
    fillWithEverything(*source);
    RtBytes bytes;
    // The message returns the end of the stream, which for a buffer that began empty equals its
    // size. Reading has to stop at the same place.
    const std::intptr_t end = rtSendMessage(*source, RtMsg::SaveToMemory, 0, &bytes);
    ASSERT_EQ(end, bytes.count());
    EXPECT_TRUE(asText(bytes).starts_with("0000"));
    // The edits made by the filler had been counted; saving sets the count back, and a document
    // just read starts without changes as well.
    EXPECT_EQ(source->changeCount, 0);

    const RtDocumentPtr copy = controlledDocument();
    ASSERT_EQ(rtSendMessage(*copy, RtMsg::ReadFromMemory, 0, &bytes), end);
    EXPECT_EQ(copy->changeCount, 0);
    EXPECT_EQ(rtGetDocHeight(*copy), rtGetDocHeight(*source));

    // Embeds and sub-documents are numbered from 1 here.
    const auto picture = rtGetNthEmbedRef(*copy, {}, 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->embed->data, rtGetNthEmbedRef(*source, {}, 1)->embed->data);
    EXPECT_EQ(picture->style->embedRefCon, 5);
    EXPECT_EQ(rtGetNthSubref(*copy, 1)->item().kind, 12);

    int texts = 0;
    RtSubdocWalker sourceWalk{*source};
    RtSubdocWalker copyWalk{*copy};
    // Compares before stepping, so the main text is included. The loop ends when either walk does,
    // and the count catches a copy that ends early: main text, fraction and the sub-document
    // inside it make 3.
    do {
        expectSameText(*source, *copy);
        ++texts;
    } while (sourceWalk.next() && copyWalk.next());
    EXPECT_EQ(texts, 3);
}

TEST_F(RoundTripTest, AStreamCutOffAnywhereLeavesASoundDocument) {
    const RtDocumentPtr source = makeDocument({}, kWidth);
    fillWithEverything(*source);
    const RtBytes whole = saved(*source);
    rtRegisterEmbedReaders();
    // Steps of 7 let the cuts fall at many different places within headers and bodies. Whether a
    // shortened stream is reported or accepted is left open; either way the document must stay
    // consistent and still be able to lay itself out.
    for (std::int32_t length = 1; length < whole.count(); length += 7) {
        RtBytes bytes(whole.begin(), whole.begin() + length);
        RtMemoryMedium medium{bytes};
        const RtDocumentPtr doc = makeDocument();
        const std::int32_t code = test::failureCodeOf([&] { rtReadDocument(*doc, medium); });
        EXPECT_TRUE(code == RtError::BadStream || code == 0) << length;
        ASSERT_TRUE(test::isConsistent(*doc)) << length;
        EXPECT_GT(rtGetDocHeight(*doc), 0) << length;
    }
}

TEST_F(RoundTripTest, RecordsMarkedNotSavedDoNotShiftTheLaterOnes) {
    const RtDocumentPtr source = makeDocument(u"abc");
    setFont(*source, {1, 2}, u"Arial", 20);
    setFont(*source, {2, 3}, u"Courier New", 30);
    // A reference to the document's own record, so setting the flag here marks the stored style
    // itself. Its font is marked as well, which leaves a gap in both lists.
    RtStyleInfo& dropped = rtGetStyleAtOffset(*source, 1);
    dropped.styleFlags |= RtStyleFlag::NotSaved;
    source->fonts[dropped.fontIndex].fontFlags |= RtFontFlag::NotSaved;

    const RtDocumentPtr copy = readBack(saved(*source));
    // The run whose style was dropped falls back to 10 points instead of 20. The run after it must
    // still find its own style and font, though both have moved up by one place in the saved
    // lists; with unadjusted indexes it would not read as 30 points in Courier New.
    EXPECT_EQ(rtGetStyleAtOffset(*copy, 1).pointSize, toFixed(10));
    const RtStyleInfo& last = rtGetStyleAtOffset(*copy, 2);
    EXPECT_EQ(last.pointSize, toFixed(30));
    EXPECT_EQ(copy->fonts[last.fontIndex].name, u"Courier New");
}

TEST_F(RoundTripTest, ASaveOfTheRecordsInUseKeepsTheLookAndTheNamedStylesThatTheTextUses) {
    const RtDocumentPtr source = controlledDocument();
    fillWithEverything(*source);
    const RtHtmlStyles html = rtMakeHTMLStyles(*source, u"Palatino");
    const auto named = [&](RtHtmlKind kind) { return html[static_cast<std::size_t>(kind)]; };
    rtApplyNamedStyle(*source, RtRange{0, 5}, named(RtHtmlKind::Heading2));
    // Underlines only part of the heading, so some of its text has a look of its own on top of the
    // named style.
    test::setStyleItem(*source, {0, 2}, RtStyleItem::Underline);
    // Only the paragraph sheet of this one is used, and only by text in a sub-document.
    const auto enterFraction = [](RtDocument& doc) { rtEnterSubref(doc, *rtGetSubrefAtOffset(doc, 14)); };
    enterFraction(*source);
    rtApplyParSheet(*source, RtRange{0, 1}, rtGetNamedStyle(*source, named(RtHtmlKind::Blockquote))->parSheet);
    // Leaves the fraction before saving, so that both saves start from the main text. The
    // blockquote is now reachable only through a paragraph in the sub-document, which a search of
    // the main text alone would miss.
    rtLeaveAllSubrefs(*source);
    const RtBytes whole = saved(*source);

    // Set only after the full save, which serves as the yardstick for the size below.
    source->saveOmitFlags |= RtOmit::UnusedRecords;
    const RtBytes inUse = saved(*source);
    const RtDocumentPtr copy = readBack(inUse);
    expectSameText(*source, *copy);
    EXPECT_LT(inUse.size(), whole.size() * 2 / 3);
    // Of all the HTML styles made above, only the heading and the blockquote are used, so exactly
    // these two may arrive.
    ASSERT_EQ(rtCountNamedStyles(*copy), 2);
    for (const RtHtmlKind kind : {RtHtmlKind::Heading2, RtHtmlKind::Blockquote}) {
        const std::u16string name = rtGetNamedStyle(*source, named(kind))->name;
        const RtNamedStyleParts before = rtGetNamedStyleParts(*source, named(kind));
        // Looked up by name, as the index in the copy need not be the one in the source.
        const RtNamedStyleParts after = rtGetNamedStyleParts(*copy, rtFindNamedStyle(*copy, name));
        EXPECT_TRUE(rtMaskedEqual(before.style, after.style, RtStyleMask::of(RtStyleField::PointSize)))
            << static_cast<int>(kind);
        EXPECT_EQ(before.font.name, after.font.name) << static_cast<int>(kind);
        EXPECT_EQ(before.format.leftIndent, after.format.leftIndent) << static_cast<int>(kind);
    }
    // Both documents have to enter the same sub-document, because the comparison works on the
    // entered text. The second loop goes one level deeper, starting from inside the fraction.
    for (RtDocument* doc : {source.get(), copy.get()}) enterFraction(*doc);
    expectSameText(*source, *copy);
    EXPECT_EQ(nameOfNamedStyle(*copy, rtGetParInfoAtOffset(*copy, 0).namedStyle), u"HTML Blockquote");
    for (RtDocument* doc : {source.get(), copy.get()}) rtEnterSubref(*doc, *rtGetSubrefAtOffset(*doc, 2));
    expectSameText(*source, *copy);
    EXPECT_TRUE(rtGetStyleAtOffset(*copy, 0).has(RtStyleItem::Italic));
}

TEST_F(RoundTripTest, TextsThatDifferOnlyInTheirStylesAndFontsEachSaveTheirOwn) {
    const auto styled = [](std::int32_t points, const std::u16string& font) {
        RtDocumentPtr doc = makeDocument(u"abc");
        setFont(*doc, {1, 2}, font, points);
        return doc;
    };
    const RtDocumentPtr first = styled(20, u"Arial");
    const RtBytes firstBytes = saved(*first);
    // Each variant differs from the first document in one thing only, the size or the font name.
    // If one document's saved records were handed to another, the copy would show 20 points or
    // Arial where it shouldn't. Saving the first again afterwards must give its bytes unchanged,
    // so the other saves may not affect it either.
    for (const auto& [points, font] : {std::pair{21, u"Arial"}, std::pair{20, u"Courier New"}}) {
        const RtDocumentPtr other = styled(points, font);
        const RtDocumentPtr copy = readBack(saved(*other));
        const RtStyleInfo& style = rtGetStyleAtOffset(*copy, 1);
        EXPECT_EQ(style.pointSize, toFixed(points));
        EXPECT_EQ(copy->fonts[style.fontIndex].name, font);
        EXPECT_EQ(saved(*first), firstBytes);
    }
}

TEST_F(RoundTripTest, ABorrowingDocumentSavesRunsThatIndexTheLendersLists) {
    const RtDocumentPtr lender = makeDocument();
    RtDocumentPtr answer = makeDocument();
    // Borrowing comes before any text or style, so the bold style is recorded in the lender's
    // lists and the answer's runs merely index them. Its stream therefore starts with 0001, where
    // a document with its own records starts with 0000.
    rtBorrowRecords(*answer, *lender);
    rtInsertText(*answer, u"ab");
    test::setStyleItem(*answer, {1, 2}, RtStyleItem::Bold);
    RtBytes bytes = saved(*answer);
    EXPECT_TRUE(asText(bytes).starts_with("0001"));

    // Its own text uses none of the records, yet they are all kept.
    lender->saveOmitFlags |= RtOmit::UnusedRecords;
    const RtDocumentPtr newLender = readBack(saved(*lender));
    // The new document must borrow before it reads, since the stream carries indexes but not the
    // styles they stand for. It works only if the new lender has kept its records in the old
    // order.
    answer = makeDocument();
    rtBorrowRecords(*answer, *newLender);
    RtMemoryMedium medium{bytes};
    rtReadDocument(*answer, medium);
    EXPECT_TRUE(rtGetStyleAtOffset(*answer, 1).has(RtStyleItem::Bold));
}

// Hands out one byte, 42, when an embed is saved and puts it into emptyWidth when the embed is
// read, where the test can see it. Every call, these two included, then goes on to the default
// procedure.
std::int32_t keepsExtraData(RtDocument* doc, RtEmbed& embed, const RtEmbedCall& call) {
    if (const auto* out = std::get_if<RtEmbedCall::ExtraOut>(&call.detail)) out->bytes = {42};
    if (const auto* in = std::get_if<RtEmbedCall::ExtraIn>(&call.detail)) embed.emptyWidth = in->bytes.front();
    return rtDefaultEmbedProc(doc, embed, call);
}

TEST_F(RoundTripTest, EveryKindOfObjectKeepsItsData) {
    RtBytes bitmap(RtBitmapHead::kSize + 2);
    bitmap[29] = bitmap[31] = bitmap[33] = 1;
    bitmap[35] = 2;
    const RtBytes lines = rtLineDrawingBytes({{10, 10}, {{0, 1}, {9, 8}}});
    const std::u16string longLabel(50, u'é');
    // Two of the embeds below share this item. The copy has to share one item between them too,
    // not hold two equal ones.
    const auto item =
        std::make_shared<RtSharedEmbedItem>(RtSharedEmbedItem{.source = u"a.gif", .width = 9, .height = 9});
    using enum RtEmbedType;
    const std::vector<RtEmbedRef> embeds = {
        rtNewEmbedRef(Oval, RtRect{1, 2, 30, 40}),
        rtNewEmbedRef(Bitmap, ByteSpan{bitmap}),
        rtNewEmbedRef(LineDrawing, ByteSpan{lines}),
        rtNewEmbedRef(Object, 77),
        rtNewEmbedRef(Metafile, RtMetafileData{asBytes("wmf"), 9, 100, 200}),
        rtNewEmbedRef(Text, u"short"),
        rtNewEmbedRef(Text, longLabel),
        rtNewEmbedRef(RawData, asBytes("odd")),
        rtNewEmbedRef(FirstField, -3),
        rtNewEmbedRef(SharedImage, item),
        rtNewEmbedRef(SharedImage, item, {.userValue = 1}),
    };
    // Fills the parts that the constructor calls left out: a colour table, second data and an
    // embed chained behind the first. This has to happen before insertion and saving.
    embeds[1]->colorTable = {1, 2, 3, 4, 5, 6, 7, 8};
    embeds[7]->data2 = {9, 9};
    embeds[0]->next = rtNewEmbedRef(Object, 78);
    const RtDocumentPtr source = makeDocument();
    // Inserting at the selection puts each embed after the one before, so the nth embed of the
    // copy belongs to the nth entry of the list.
    for (const RtEmbedRef& embed : embeds) rtInsertEmbedRef(*source, embed, kRtSelection, {.proc = keepsExtraData});

    // The procedure is passed again for the read, since it is what takes the extra byte back.
    const RtDocumentPtr copy = readBack(saved(*source), keepsExtraData);
    ASSERT_EQ(rtCountEmbedRefs(*copy), std::ssize(embeds));
    const auto nth = [&](std::int32_t n) { return rtGetNthEmbedRef(*copy, {}, n)->embed; };
    // Leaves out emptyWidth, which the extra byte changes on reading, as well as the item and the
    // chained embed, which are checked separately below.
    const auto content = [](const RtEmbed& e) {
        return std::tie(e.type, e.flags, e.width, e.height, e.modifier, e.data, e.data2, e.colorTable, e.value,
                        e.inlineArea);
    };
    // n goes up inside the first check and is used by the second, so their order matters.
    for (std::int32_t n = 0; const RtEmbedRef& embed : embeds) {
        EXPECT_TRUE(content(*nth(++n)) == content(*embed)) << n;
        EXPECT_EQ(nth(n)->emptyWidth, 42) << n;
    }
    EXPECT_EQ(nth(1)->next->value, 78);
    EXPECT_EQ(nth(10)->item->source, u"a.gif");
    EXPECT_EQ(nth(10)->item, nth(11)->item);
}

TEST_F(RoundTripTest, AWrapObjectFindsItsEmbedAgainOnlyThroughItsRecord) {
    const RtDocumentPtr source = makeDocument(u"text around a picture", kWidth);
    rtInsertWrapObject(*source,
                       {.name = u"figure",
                        .frameRect = {10, 10, 30, 30},
                        .wrapRect = {0, 0, 40, 40},
                        .embed = rtNewEmbedRef(RtEmbedType::Oval, RtRect{0, 0, 20, 20})},
                       nullptr, RtDrawMode::None);

    const RtDocumentPtr copy = readBack(saved(*source));
    const RtWrapObject* object = rtGetExclusionValue(*copy, 1).wrapObject.get();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->name, u"figure");
    EXPECT_EQ(object->wrapRect, (RtRect{0, 0, 40, 40}));
    ASSERT_TRUE(object->embed);
    EXPECT_EQ(object->embed->type, RtEmbedType::Oval);
    // The number by which the object refers to its embed has to stay within the count of the
    // source's styles.
    EXPECT_LT(object->embedID, source->styles.count() + 1);

    // Without the embed's own record the stored number names nothing.
    RtBytes withoutEmbeds;
    RtMemoryMedium medium{withoutEmbeds};
    // Saves without the step that writes embeds. The object itself must still arrive, with its
    // embed empty rather than pointing at something wrong.
    rtSaveDocument(*source, medium);
    const RtDocumentPtr bare = readBack(withoutEmbeds);
    ASSERT_TRUE(rtGetExclusionValue(*bare, 1).wrapObject);
    EXPECT_FALSE(rtGetExclusionValue(*bare, 1).wrapObject->embed);
}

TEST_F(RoundTripTest, EveryFailedWriteFailsTheSave) {
    const RtDocumentPtr doc = makeDocument(u"text");
    rtInsertEmbedRef(*doc, rtNewEmbedRef(RtEmbedType::SharedImage, std::make_shared<RtSharedEmbedItem>()));
    const test::TempFolder folder;
    test::FailingDisk disk;
    const auto file = os::fileSystem().open(folder / "text", os::OpenMode::Create);
    RtFileMedium medium{*file};
    // Fails the first write, then the second, and so on, until a save finishes before its turn
    // comes. That last round must return 0, and every earlier one an error. The same document is
    // saved each time, so a failed save must leave it fit for the next; the attribute checked
    // below has to be cleared on failure as well.
    for (int n = 1;; ++n) {
        disk.arm(test::failWrite(n));
        const std::int32_t code = test::failureCodeOf([&] { rtmsg::saveToFile(*doc, medium); });
        EXPECT_EQ(code, disk.failed() ? RtError::InputOutput : 0) << n;
        EXPECT_FALSE(doc->has(RtAttr::SavingWithoutLines));
        if (!disk.failed()) break;
    }
    // Cutting the file to the stream's end is a write like any other.
    disk.arm(test::fillDiskAtWrite(1));
    EXPECT_EQ(test::failureCodeOf([&] { medium.setSize(0); }), RtError::DiskFull);
}

TEST_F(RoundTripTest, DeferredTextSurvivesASaveIntoItsOwnFile) {
    // Line lengths vary with the text so far, so a piece put back in the wrong place would show up
    // in the comparison.
    std::u16string text;
    while (text.size() < 40000) text += u"Paragraph α" + std::u16string(text.size() % 50, u'x') + u"\r";
    RtBytes bytes = saved(*makeDocument(text));
    // Shared with the document, which goes on reading from it after the call returns. The buffer
    // is declared earlier and so outlives both.
    const auto medium = std::make_shared<RtMemoryMedium>(bytes);
    const RtDocumentPtr doc = makeDocument();
    rtReadDocumentAsBacking(*doc, medium);
    // Without text still waiting in the medium, the rest of the test would prove nothing.
    ASSERT_TRUE(doc->textBlocks.back().deferred);

    // The 300 characters in front push all later text towards the end of the stream, so the save
    // writes over places where deferred text still lies. That text has to be fetched before it is
    // overwritten. Afterwards the medium is cut to the end that the save returns.
    rtInsertText(*doc, std::u16string(300, u'!'), 0);
    medium->setSize(rtSaveDocumentAsBacking(*doc, medium));
    EXPECT_EQ(rtGetText(*readBack(bytes)), std::u16string(300, u'!') + text);
}

TEST_F(RoundTripTest, RegisteredKeysAreWrittenAndReadAndTheEndRecordStopsTheRead) {
    std::vector<std::int32_t> elements;
    rtRegisterKeyHandler(
        RtKey::FirstCustom,
        [&](RtDocument&, RtReadRecord& record) {
            elements.push_back(record.element);
            return true;
        },
        [](RtDocument&, RtWriteRecord& record) {
            record.packer.number(RtPackCode::Long, 1);
            // True tells the writer that this was the last record. The first call raises the
            // element to 1 and asks to be called again, the second reaches 2 and stops, so the
            // reader sees 1 and 2.
            return ++record.element == 2;
        });
    RtBytes bytes = saved(*makeDocument(u"a"));
    RtMemoryMedium medium{bytes};
    const std::int32_t end = rtWriteEndRecord(medium, medium.size());
    // These bytes are no valid record. The read may not touch them and has to return the position
    // right after the end record.
    medium.write(end, asBytes("something else"));

    EXPECT_EQ(rtReadDocument(*makeDocument(), medium), end);
    EXPECT_EQ(elements, (std::vector{1, 2}));
    // The reading handler refers to a local vector and must not stay registered once this test
    // returns.
    EXPECT_TRUE(rtRemoveKeyHandler(RtKey::FirstCustom));
}

TEST_F(RoundTripTest, ALongUnicodeTextFileIsInsertedWholeWithoutItsMark) {
    const std::u16string text = std::u16string(3000, u'α') + u"\rend";
    // FF FE is the byte order mark of little-endian UTF-16. The text is saved from offset 2,
    // behind the mark, and inserting the file has to consume every byte without the mark turning
    // up as a character.
    RtBytes bytes{0xFF, 0xFE};
    RtMemoryMedium medium{bytes};
    rtmsg::saveUnicodeText(*makeDocument(text), medium, 2);

    const RtDocumentPtr doc = controlledDocument();
    EXPECT_EQ(rtmsg::insertTextFile(*doc, medium), bytes.count());
    EXPECT_EQ(rtGetText(*doc), text);
}

} // namespace
} // namespace quillet
