/*
 * Follows style sheets and named styles from definition through text, paragraphs, redefinition,
 * deletion and pasting. A sheet is made first, then applied to a range, and later changes to it
 * must show in the text that refers to it. Text refers to its sheet by the negated sheet number,
 * while a named style has a number of its own that leads to its sheet. The tests look styles up
 * again after each change, because numbers and records can shift.
 */
#include "richtext/format/StyleSheets.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/selection/Selection.h"
#include "richtext/table/TableEditing.h"
#include "richtext/table/Tables.h"
#include "support/RtFixture.h"

namespace quillet::test {
namespace {

class StyleSheetsTest : public RtFixture {
protected:
    // Starting from the default style gives the sheet a value for the other fields too, so a test
    // varies the size alone.
    static RtStyleInfo sized(int points) {
        RtStyleInfo style = rtGetGlobals().defaultStyle;
        style.pointSize = toFixed(points);
        return style;
    }

    // Returns the number of the named style, which callers pass straight to the apply call. No
    // font is given; an indent of 0 still goes along as part of the paragraph format.
    static std::int32_t define(RtDocument& doc, std::u16string_view name, int points, int indent = 0) {
        const RtStyleInfo style = sized(points);
        const RtParInfo format{.leftIndent = indent};
        return rtDefineNamedStyle(doc, name, &style, nullptr, &format);
    }
};

TEST_F(StyleSheetsTest, AChangedSheetFlowsIntoWhatTheTextHasNotOverridden) {
    const auto doc = makeDocument(u"plain based changed");
    const std::int32_t sheet = rtNewStyleSheet(*doc, sized(20));
    rtApplyStyleSheet(*doc, RtRange{6, 19}, sheet);
    // Bold is set on top of the sheet for "changed" only, which makes it an override that the
    // later sheet change has to keep.
    setStyleItem(*doc, {12, 19}, RtStyleItem::Bold);
    EXPECT_EQ(rtGetStyleAtOffset(*doc, 6).sheetNumber, -sheet);
    EXPECT_EQ(rtSheetRange(*doc, RtRunKind::Style, sheet), (RtRange{6, 19}));
    // The sheet's 20 points are twice the plain 10, so the single line is two line heights tall.
    EXPECT_EQ(rtGetDocHeight(*doc), 2 * kLineHeight);

    RtStyleInfo larger = sized(30);
    // The item holds a percentage: the small capitals of a 30 point style come out at 15 points.
    larger.item(RtStyleItem::SmallCaps) = 50;
    rtChangeStyleSheet(*doc, sheet, larger);

    const RtStyleInfo& changed = rtGetStyleAtOffset(*doc, 12);
    EXPECT_EQ(changed.pointSize, toFixed(30));
    EXPECT_TRUE(changed.has(RtStyleItem::Bold));
    EXPECT_EQ(doc->styles[changed.smallCapsStyle].pointSize, toFixed(15));
    // Only the bold run uses this smaller style, since the run before it is not bold and needs a
    // different one.
    EXPECT_EQ(doc->styles[changed.smallCapsStyle].useCount, 1);
    EXPECT_EQ(rtGetStyleAtOffset(*doc, 0).pointSize, toFixed(10));
    EXPECT_EQ(rtGetDocHeight(*doc), 3 * kLineHeight);
    // The sheet was changed in place, so the new style is found under the old number.
    EXPECT_EQ(rtFindStyleSheet(*doc, larger), sheet);
}

TEST_F(StyleSheetsTest, ASheetLaidOverAStyleTogglesItemsAndOverridesWhatItSets) {
    const auto doc = makeDocument();
    // The point size is left at zero, meaning that the sheet doesn't set it; the style's 10 points
    // must come through the merge.
    RtStyleInfo sheet{.textColor = {0, 0, 255}};
    sheet.item(RtStyleItem::Bold) = sheet.item(RtStyleItem::Underline) = kRtItemOn;
    RtStyleInfo style = doc->styles[0];
    style.item(RtStyleItem::Bold) = style.item(RtStyleItem::Italic) = kRtItemOn;

    rtMergeStyleSheet(*doc, style, rtNewStyleSheet(*doc, sheet));
    // Bold is on in both and so goes off. Italic comes from the style alone and underline from the
    // sheet alone, and both end up on.
    EXPECT_FALSE(style.has(RtStyleItem::Bold));
    EXPECT_TRUE(style.has(RtStyleItem::Italic) && style.has(RtStyleItem::Underline));
    EXPECT_EQ(style.textColor, sheet.textColor);
    EXPECT_EQ(style.pointSize, toFixed(10));
}

TEST_F(StyleSheetsTest, ANamedStyleDestroysNeitherObjectsNorTables) {
    const auto doc = makeDocument();
    rtInsertTable(*doc, 0, {.columnCount = 2}, 1);
    rtInsertEmbedRef(*doc, rtNewEmbedRef(RtEmbedType::Rectangle), 0);
    // The range covers the object and both cells, so replacing whole style and paragraph records
    // would lose the object's reference and the columns.
    rtApplyNamedStyle(*doc, RtRange{0, doc->textSize}, define(*doc, u"Heading", 20, 30));

    EXPECT_NE(rtGetStyleAtOffset(*doc, 0).embedRef, nullptr);
    EXPECT_EQ(rtGetTableColumnCount(*doc, 0), 2);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 0).leftIndent, 30);
}

TEST_F(StyleSheetsTest, NamesAreReboundInPlaceAndRenumberedWhenOneGoes) {
    const auto doc = makeDocument(u"a\rb\rc");
    const std::u16string longName(70, u'n');
    // The offset is declared once for the whole loop and moves by 2, over a letter and its return:
    // 0, 2, 4. Only the letter gets the text style.
    for (RtOffset at = 0; const std::u16string& name : {std::u16string(u"First"), longName, std::u16string(u"Third")}) {
        rtApplyNamedStyle(*doc, RtRange{at, at + 1}, define(*doc, name, 12));
        at += 2;
    }
    // Names are cut to 63 characters, and the full 70 character name still has to find the style
    // further down.
    EXPECT_EQ(rtGetNamedStyle(*doc, 2)->name.size(), 63U);

    // Defining a known name again keeps its number, and after the cleanup no fourth sheet is left
    // behind.
    EXPECT_EQ(define(*doc, u"First", 14), 1);
    rtCleanRuns(*doc);
    EXPECT_EQ(rtCountSheets(*doc).count, 3);
    EXPECT_EQ(rtGetNamedStyleParts(*doc, 1).style.pointSize, toFixed(14));

    rtDeleteNamedStyle(*doc, rtFindNamedStyle(*doc, longName));
    EXPECT_EQ(rtGetStyleAtOffset(*doc, 2).namedStyle, 0);
    rtSetSelection(*doc, 4, 5);
    // With the second style gone, "Third" moves from number 3 to 2.
    EXPECT_EQ(rtFindNamedStyle(*doc), 2);
    // The return at offset 1 never received the text style, so this selection holds two styles.
    rtSetSelection(*doc, 0, 2);
    EXPECT_EQ(rtFindNamedStyle(*doc), 1) << "by the paragraph, as the text is mixed";
}

TEST_F(StyleSheetsTest, PastedTextFindsItsNamedStyleByName) {
    const auto source = makeDocument(u"title\r");
    rtApplyNamedStyle(*source, RtRange{0, 6}, define(*source, u"Title", 24));
    const auto target = makeDocument();
    // "Other" takes number 1 in the target, the number "Title" has in the source. Copying the
    // number unchanged would turn the title into "Other".
    define(*target, u"Other", 8);

    // The second paste must reuse the style that the first one brought. Offset 7 lies beyond the
    // first copy's six characters.
    for (int i = 0; i < 2; ++i) rtPasteDocument(*target, *rtCopyRange(*source, RtRange{0, 6}));
    const RtStyleInfo& pasted = rtGetStyleAtOffset(*target, 7);
    EXPECT_EQ(rtCountNamedStyles(*target), 2);
    EXPECT_EQ(pasted.namedStyle, rtFindNamedStyle(*target, u"Title"));
    EXPECT_EQ(-pasted.sheetNumber, rtGetNamedStyle(*target, pasted.namedStyle)->styleSheet);
}

TEST_F(StyleSheetsTest, HtmlStylesAreMadeOnce) {
    const auto doc = makeDocument();
    const RtHtmlStyles styles = rtMakeHTMLStyles(*doc, u"Arial");
    // The second call finds the styles by then present and returns the same numbers, which keeps
    // the count at 15.
    EXPECT_EQ(rtMakeHTMLStyles(*doc, u"Arial"), styles);
    EXPECT_EQ(rtCountNamedStyles(*doc), 15);

    const auto partsOf = [&](RtHtmlKind kind) {
        return rtGetNamedStyleParts(*doc, styles[static_cast<std::size_t>(kind)]);
    };
    // Code has its own font, whatever font name the caller passes for the rest.
    EXPECT_TRUE(partsOf(RtHtmlKind::Code).font.name == u"Monaco");
    EXPECT_EQ(partsOf(RtHtmlKind::Blockquote).format.leftIndent, 36);
    EXPECT_EQ(partsOf(RtHtmlKind::Heading2).style.pointSize, toFixed(18));
}

} // namespace
} // namespace quillet::test
