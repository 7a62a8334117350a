/*
 * Reads HTML pages into a fresh document and checks the text, formats, links, images and tables
 * that result. Each read replaces the fixture's document and its list of notes, so the style and
 * paragraph helpers speak of the page read last, by offset in its text. Expected strings use the
 * document's own marks: a carriage return ends a paragraph or table row, a tab ends a cell that
 * another follows, a pair of brackets is an image and \a holds the place of a nested table. Every
 * page read this way must also import without error and leave a consistent document.
 */
#include "platform/os/Fixed.h"
#include "richtext/document/Blocks.h"
#include "richtext/embeds/Embed.h"
#include "richtext/filters/HtmlExportFilter.h"
#include "richtext/filters/html/HtmlImportFilter.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/TextStyles.h"
#include "richtext/selection/Links.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/Tables.h"
#include "support/ImportChecks.h"

namespace quillet::test {
namespace {

class HtmlImportTest : public RtFixture {
protected:
    std::u16string read(std::string_view page) {
        doc = makeDocument({}, 404);
        HtmlImportFilter filter;
        EXPECT_EQ(importBytes(filter, *doc, asBytes(page)), 0);
        EXPECT_TRUE(isConsistent(*doc));
        notes.clear();
        // The filter goes away at the end of this method, so the kinds of its records are copied
        // out for the tests to compare.
        for (const RtFilterItem& record : filter.nameRecords()) notes.push_back(record.kind);
        return rtGetText(*doc);
    }

    const RtStyleInfo& style(RtOffset offset) { return rtGetStyleAtOffset(*doc, offset); }
    const RtParInfo& paragraph(RtOffset offset) { return rtGetParInfoAtOffset(*doc, offset); }

    RtDocumentPtr doc;
    std::vector<std::int32_t> notes;
};

TEST_F(HtmlImportTest, TextIsDecodedAndBrokenAsABrowserShowsIt) {
    // The cases cover entities, white space, line breaks and text that is not shown. Numbers such
    // as &#150; are taken as Windows characters, here an en dash, and unknown entities stay as
    // typed. Runs of spaces shrink to one even across tags, while <pre> keeps them. An empty <p>
    // adds no further blank line. In the script case, a '>' in a comment or a quoted attribute
    // ends nothing, and the unfinished tag at the end is dropped.
    const std::pair<std::string_view, std::u16string_view> cases[] = {
        {"\xE9&eacute;&#233;&Iacute;&#150;\x80&AMP;&#945;&#128512;", u"éééÍ–€&α😀"},
        {"a & b < c &nosuch; &#7;d", u"a & b < c &nosuch; d"},
        {"l&rsquo;&Alpha;&omega; &le;&sup2;&hellip;&#x3A9;&#X1F600;&#x;&#xZ;", u"l’Αω ≤²…Ω😀&#x;&#xZ;"},
        {" a  \n <b> b</b><BR/> c", u"a b\rc"},
        {"<p>a<p><p>b</p>c", u"a\r\rb\rc"},
        {"a<pre> b  \r\n\nc\a</pre>d", u"a\r b  \r\rc \rd"},
        {"<listing><b>&lt;</listing>", u"<b>&lt;\r"},
        {"<script>a</h2>b</SCRIPT><style>p{}</style><!-- <x> > -->c<!doctype><x y='>'>d<b", u"cd"},
        {"a<h1>b</h1>c<hr>d", u"a\r\rb\r\rc\r-\rd"},
    };
    for (const auto& [page, text] : cases) EXPECT_EQ(read(page), text) << page;

    // The unknown entity stays in the text and is also noted. The notes are compared in order, so
    // they must follow the page: form, colour, entity.
    EXPECT_EQ(read("<title>T&amp;</title><form><font color=nosuch>&x;"), u"&x;");
    EXPECT_EQ(rtDocumentTitle(*doc), u"T&");
    EXPECT_EQ(notes, (std::vector{RtNameRecord::Form, RtNameRecord::Color, RtNameRecord::Entity}));
}

TEST_F(HtmlImportTest, ClosingTagsRestoreWhatWasInForce) {
    // The first </b> closes the inner bold alone, so the second letter is still bold. The </font>
    // arrives while a <b> opened later is still open: f goes back to 10 points and black but stays
    // bold.
    read("<b><b>a</b>b</b><big>c</big>d<font size=+2 color='Teal'><b>e</font>f</b><sup>g</sup>h");
    for (RtOffset at = 0; const int points : {10, 10, 12, 10, 14, 10, 7, 10}) {
        EXPECT_EQ(fixedFloor(style(at).pointSize), points) << at;
        EXPECT_EQ(style(at).has(RtStyleItem::Bold), at < 2 || at == 4 || at == 5) << at;
        EXPECT_EQ(style(at).textColor, RtColor::fromRgb(at == 4 ? 0x008080 : 0)) << at;
        ++at;
    }
    read("<p align=right>a<p>b<center>c</center>d");
    using enum RtJustification;
    // A <p> without align does not inherit the alignment of the one before it, and </center>
    // returns to left. The offsets skip the line ends: "a", two marks, "b" at 3, "c" at 5, "d" at
    // 7.
    for (const auto& [at, alignment] : {std::pair{0, Right}, {3, Left}, {5, Center}, {7, Left}})
        EXPECT_EQ(paragraph(at).justification, alignment) << at;
}

TEST_F(HtmlImportTest, OurOwnPagesComeBackInTheSizesTheyWereWrittenIn) {
    doc = makeDocument(u"abcdefg", 404);
    // Each letter gets a size of its own, so the export has to write seven different sizes and the
    // import must map each back to the same points.
    for (RtOffset at = 0; const int points : {9, 10, 12, 14, 18, 24, 32}) {
        rtSetStyleInfo(*doc, RtRange{at, at + 1}, {.pointSize = toFixed(points)},
                       RtStyleMask::of(RtStyleField::PointSize));
        ++at;
    }
    RtBytes page;
    RtMemoryMedium medium{page};
    ASSERT_EQ(HtmlExportFilter{}.exportDocument(*doc, medium, {}), 0);
    // This replaces the document that was exported, so the sizes below come from the page alone.
    read(std::string{page.begin(), page.end()});
    for (RtOffset at = 0; const int points : {9, 10, 12, 14, 18, 24, 32})
        EXPECT_EQ(fixedFloor(style(at++).pointSize), points) << at;
    // Sizes that count from a base size given to the page.
    read("<basefont size=3><font size=+2>a</font><font size=-1>b</font><font size=2>c</font>");
    // From a base of 3, +2 gives size 5, which is 18 points, and -1 gives size 2, which is 10. The
    // plain size=2 does not count from the base and gives 10 as well.
    for (RtOffset at = 0; const int points : {18, 10, 10}) EXPECT_EQ(fixedFloor(style(at++).pointSize), points) << at;
}

TEST_F(HtmlImportTest, AStyledSpanFormatsItsTextUntilItCloses) {
    // The spans also test crossing tags: <u> opens inside a span and closes after it, so g keeps
    // the underline but loses the span's bold and italic. The c turns bold off within a <b>, and d
    // must get it back, along with the black text colour.
    read("<span style='text-decoration: underline;'>a</span>b<b><span style='font-weight: normal; color: rgb(224, "
         "62, 45)'>c</span>d</b><span style='FONT-WEIGHT:700;font-style:italic'>e<u>f</span>g</u>"
         "<span style='text-decoration: line-through; color: #0000ff'>h</span><span style='vertical-align: "
         "super'>i</span><span lang='fr'>j</span>");
    ASSERT_EQ(rtGetText(*doc), u"abcdefghij");
    // The lambda goes through the fixture's current document, so it also serves the second page
    // read further down.
    const auto has = [&](RtOffset at, RtStyleItem item) { return style(at).has(item); };
    for (RtOffset at = 0; at < 10; ++at) {
        EXPECT_EQ(has(at, RtStyleItem::Underline), at == 0 || at == 5 || at == 6) << at;
        EXPECT_EQ(has(at, RtStyleItem::Bold), at == 3 || at == 4 || at == 5) << at;
        EXPECT_EQ(has(at, RtStyleItem::Italic), at == 4 || at == 5) << at;
        EXPECT_EQ(has(at, RtStyleItem::Strikeout), at == 7) << at;
        EXPECT_EQ(has(at, RtStyleItem::Superscript), at == 8) << at;
    }
    EXPECT_EQ(style(2).textColor, RtColor::fromRgb(0xE03E2D));
    EXPECT_EQ(style(3).textColor, RtColor::fromRgb(0));
    EXPECT_EQ(style(7).textColor, RtColor::fromRgb(0x0000FF));

    // An element's own style may take its look away, as copies from online word processors do around all of a text.
    read("<b style='font-weight:normal;' id='docs-internal-guid-1'>a<b>b</b>c</b><strong style='font-weight:700'>d"
         "</strong><b style='color:red'>e</b>");
    // The inner <b> is bold again inside the one whose weight is normal, and its end returns c to
    // normal. A style that sets just a colour leaves the element's bold alone.
    for (RtOffset at = 0; at < 5; ++at) EXPECT_EQ(has(at, RtStyleItem::Bold), at == 1 || at == 3 || at == 4) << at;
}

TEST_F(HtmlImportTest, TheTextAlignOfAStyleAlignsAsAlignDoesAndWinsOverIt) {
    ASSERT_EQ(read("<p style='color: red; TEXT-ALIGN : Center'>a<p align=left style='text-align:right !important'>b"
                   "<p style='margin: 0'>c<h2 style='text-align: center'>d</h2>e<p style='text-align: justify'>f"),
              u"a\r\rb\r\rc\r\rd\r\re\r\rf");
    using enum RtJustification;
    // Blank lines put the letters three apart. The second paragraph has both align=left and a
    // right-aligned style, and the style wins. Justified text is read as left-aligned, as is the
    // text after the heading.
    for (const auto& [at, alignment] :
         {std::pair{0, Center}, {3, Right}, {6, Left}, {9, Center}, {12, Left}, {15, Left}})
        EXPECT_EQ(paragraph(at).justification, alignment) << at;

    read("x<table><tr style='text-align: center'><td>a<td style='text-align: right'>b</table>");
    // A cell's format is kept in the tab of that number in the row's paragraph. The first cell
    // takes its alignment from the row, the second from its own style.
    EXPECT_EQ(paragraph(2).tab(0).cellJustification(), Center);
    EXPECT_EQ(paragraph(2).tab(1).cellJustification(), Right);
}

TEST_F(HtmlImportTest, ListItemsAreBulletedAndIndentedByTheirDepth) {
    ASSERT_EQ(read("<ul><li><p>a<br>b<ul><li>c<ol><li>d</ol></ul><li>e</ul>f"), u"a\rb\rc\rd\re\r\rf");
    // Each entry holds an offset, a left indent and a bullet level, 0 meaning no bullet. The line
    // after <br> keeps the item's indent without a bullet. The second level still has an indent of
    // 36, and the third has 72.
    const std::tuple<RtOffset, int, int> lines[] = {{0, 36, 1}, {2, 36, 0}, {4, 36, 2},
                                                    {6, 72, 3}, {8, 36, 1}, {11, 0, 0}};
    for (const auto& [at, indent, bullet] : lines) {
        EXPECT_EQ(paragraph(at).leftIndent, indent) << at;
        // The level counts only when the paragraph is flagged as bulleted; otherwise 0 is
        // compared.
        EXPECT_EQ((paragraph(at).flags & RtParFlag::Bulleted) != 0 ? paragraph(at).level : 0, bullet) << at;
    }
}

TEST_F(HtmlImportTest, LinksAndImagesKeepTheirAddresses) {
    ASSERT_EQ(read(R"(a<a href="X?p&amp;q&copy=1" name=n>b<i>c</i></a><img src="a%20b.jpeg" alt="it's" width=50% )"
                   R"(height=20 align=middle> <img src="a b.jpeg"><img alt=none>)"),
              u"abc[] []");
    const std::optional<RtLink> link = rtGetLinkInfo(*doc, 1);
    ASSERT_TRUE(link);
    // &amp; is decoded in an address, but &copy followed by an equals sign is part of the query
    // and stays.
    EXPECT_EQ(link->text(), u"X?p&q&copy=1");
    EXPECT_EQ((RtRange{link->begin, link->end}), (RtRange{1, 3}));
    EXPECT_TRUE(rtFindLink(*doc, RtLinkList::Targets, {.name = u"n"}));

    const RtEmbedRef image = style(3).embedRef;
    ASSERT_TRUE(image && style(6).embedRef);
    EXPECT_EQ(image->item->alternateText, u"it's");
    EXPECT_EQ(image->width, 208);
    EXPECT_TRUE(image->has(RtEmbedFlag::Centred));
    // "a%20b.jpeg" and "a b.jpeg" are the same address once decoded, so both images share one
    // item. The image without a source leaves nothing in the text.
    EXPECT_EQ(style(6).embedRef->item, image->item);
}

TEST_F(HtmlImportTest, ATableInACellBecomesATableOfItsOwn) {
    ASSERT_EQ(
        read("x<table border=2><th align=right bgcolor=red>a<td><i>b<br><table><tr><td>long cell<td>d<td>e</table>"
             "</tr>dropped<tr><td>f</table>y"),
        u"x\ra\tb\n\a\rf\t\ry");
    // The table starts at a, offset 2, and ends after the row mark at 10. Text between the rows is
    // dropped, and the short second row is filled up with an empty cell.
    EXPECT_EQ(rtGetTableRange(*doc, 2), (RtRange{2, 11}));
    EXPECT_EQ(paragraph(2).tab(0).cellJustification(), RtJustification::Right);
    EXPECT_EQ(paragraph(2).tab(0).cellFill(), 0xFFU);
    EXPECT_EQ(paragraph(8).tab(1).cellBorder(), rtUniformBorder(10));
    EXPECT_TRUE(style(2).has(RtStyleItem::Bold));
    // The bold of the header cell and the unclosed <i> both end with their cells.
    EXPECT_FALSE(style(4).has(RtStyleItem::Bold) || style(8).has(RtStyleItem::Italic));
    // The width is read now because, inside the scope below, paragraph() looks at the nested
    // table's text.
    const std::int32_t room = paragraph(2).tab(1).cellWidth();

    const RtSubrefScope nested{*doc, *rtGetSubrefAtOffset(*doc, 6)};
    EXPECT_EQ(rtGetText(*doc), u"long cell\td\te\r");
    EXPECT_EQ(rtGetTableColumnCount(*doc, 0), 3);
    // The columns share the room by content: "long cell" gets more than the single letter beside
    // it.
    EXPECT_GT(paragraph(0).tab(0).cellWidth(), paragraph(0).tab(1).cellWidth());
    EXPECT_LE(paragraph(0).table.tableWidth, room);
}

TEST_F(HtmlImportTest, EndlessNestingIsFlattenedWithoutLosingText) {
    std::string page;
    for (int i = 0; i < 40; ++i) page += "<table><td>a";
    read(page);
    EXPECT_GT(rtGetDocHeight(*doc), 0);
    std::ptrdiff_t letters = 0;
    // Each round counts the letters of one level and then enters the first nested text, until
    // there is none. The sum must be 40 however many levels the import kept, since text from
    // flattened tables lands in a level above.
    for (RtSubref* nested = nullptr;; rtEnterSubref(*doc, *nested)) {
        letters += std::ranges::count(rtGetText(*doc), u'a');
        if (!(nested = rtGetNthSubref(*doc, 1))) break;
    }
    // The document is brought back to its outermost text before the test ends.
    rtLeaveAllSubrefs(*doc);
    EXPECT_EQ(letters, 40);
}

} // namespace
} // namespace quillet::test
