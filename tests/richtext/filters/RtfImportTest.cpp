/*
 * Reads RTF into a fresh document and checks the text, fonts, formats, tables and pictures that
 * come of it. The read helper wraps each body in an RTF group, imports it without error and
 * returns the text; the style and paragraph helpers then look into that document by offset. Some
 * cases write the document out with the export filter and read it again, to show that nothing is
 * lost on the way. RTF measures in twentieths of a point and font sizes in half points, so
 * expected values are the source's numbers divided by 20 or 2.
 */
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/Picture.h"
#include "platform/os/Fixed.h"
#include "richtext/document/Blocks.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/filters/RtfExportFilter.h"
#include "richtext/filters/rtf/RtfImportFilter.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/selection/Links.h"
#include "richtext/table/Tables.h"
#include "support/ImportChecks.h"
#include "support/Pixels.h"

namespace quillet::test {
namespace {

class RtfImportTest : public RtFixture {
protected:
    std::u16string read(std::string_view body, std::uint32_t flags = RtFilterFlag::DefaultImport) {
        doc = makeDocument({}, 500);
        RtfImportFilter filter;
        // The group's head and closing brace are added here, so a body holds just what lies
        // between them. It must not begin with a digit, which would extend the 1 of \rtf1.
        EXPECT_EQ(importBytes(filter, *doc, asBytes("{\\rtf1" + std::string(body) + "}"), flags), 0);
        EXPECT_TRUE(isConsistent(*doc));
        return rtGetText(*doc);
    }

    void exportAndReadAgain() {
        RtBytes bytes;
        RtMemoryMedium medium{bytes};
        ASSERT_EQ(RtfExportFilter{}.exportDocument(*doc, medium, {}), 0);
        // The first six characters are "{\rtf1", which read puts in front again. The export must
        // be complete by then, because read replaces the document.
        read(asText(bytes).substr(6));
    }

    const RtStyleInfo& style(RtOffset offset) { return rtGetStyleAtOffset(*doc, offset); }
    const RtParInfo& paragraph(RtOffset offset) { return rtGetParInfoAtOffset(*doc, offset); }

    RtDocumentPtr doc;
};

TEST_F(RtfImportTest, EveryCharacterIsDecodedOnce) {
    const std::pair<std::string_view, std::u16string_view> cases[] = {
        {R"(\mac \'8e\u233?\emdash\lquote)", u"éé—‘"},
        {R"(\ansi \'e9\u233?\emdash\'80)", u"éé—€"},
        {R"(\endash\emspace\enspace\qmspace.)", u"–\u2003\u2002\u2005."},
        {R"(\ansi{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset161 A;}{\f2\fcharset134 B;}}\'d9\f1\'d9\f2\'d9\f9 a)",
         u"ÙΩ_a"},
        // A symbol font's Unicode characters are its bytes in the private range.
        {R"(\ansi{\fonttbl{\f0 A;}{\f1\fcharset2 Symbol;}}\f1\u-3999\'61\u-3913?\f0\u-3999?)", u"α•\uF061"},
        {R"(\uc2\u-10179\'3f\'3f\uc0\u-8704 a{\uc1\u945}b)", u"😀aαb"},
        {R"(a{\upr{b?}{\*\ud{\u1046?}}}c\upr d{\upr{\*\ud{\u1046?}}})", u"aЖcdЖ"},
        {R"( a\\\{\}\:\-b\~c\line d\tab e\'07\u7?)", u"a\\{}:b\u00A0c\nd\te"},
        {R"({\*\generator {X};}{\footer 1\par}{\info{\company C}}{\*\x\bin2 }}}a\unknown7 b)", u"ab"},
        {R"( cut {\b off\)", u"cut off}"},
        // A field shows its result, whether or not its instructions are marked as optional.
        {R"({\field{\fldinst HYPERLINK "http://a"}{\fldrslt one}} {\field{\*\fldinst{ PAGE }}{\fldrslt{2}}})",
         u"one 2"},
    };
    for (const auto& [body, text] : cases) EXPECT_EQ(read(body), text) << body;
    // Without the flag for hidden text, what \v marks is left out.
    EXPECT_EQ(read(R"( a{\v b}c)", RtFilterFlag::DefaultImport & ~RtFilterFlag::HiddenText), u"ac");
}

TEST_F(RtfImportTest, TheEndOfASectionEndsItsParagraph) {
    // A \sect right after \par adds no second line end: b\par\sect gives one mark, just as a\sect
    // does.
    EXPECT_EQ(read(R"(a\sect\sectd b\par\sect c\sect)"), u"a\rb\rc\r");
}

TEST_F(RtfImportTest, BytesAreReadInTheCodePageOfTheirFontOrOfTheFile) {
    // The charset of the font decides first. Where the font has none, the file's \ansicpg does, as
    // in the 1251 and 936 cases. A space after \'c4 is text and not a delimiter, so the last case
    // shows it after the underscore.
    const std::pair<std::string_view, std::u16string_view> cases[] = {
        {R"(\ansi{\fonttbl{\f0\fcharset134 S;}}\f0 \'c4\'e3\'ba\'c3)", u"你好"},
        {R"(\ansi{\fonttbl{\f0\fcharset136 M;}}\f0 \'a4\'a4\'a4\'e5)", u"中文"},
        // A second byte may be a letter of its own.
        {R"(\ansi{\fonttbl{\f0\fcharset128 M;}}\f0 \'93\'fa\'96\'7b\'83A)", u"日本ア"},
        {R"(\ansi{\fonttbl{\f0\fcharset129 G;}}\f0 \'c7\'d1\'b1\'b9)", u"한국"},
        {R"(\ansi{\fonttbl{\f0\fcharset222 T;}}\f0 \'a1\'d2)", u"กา"},
        {R"(\ansi\ansicpg1251 \'c0\'e1)", u"Аб"},
        {R"(\ansi\ansicpg936{\fonttbl{\f0 S;}}\f0 \'c4\'e3)", u"你"},
        {R"(\mac\ansicpg10001{\fonttbl{\f0\fcharset78 H;}}\f0 \'93\'fa)", u"日"},
        // Bytes that no code page reads: a first byte without its second, one that ends nothing, and one cut off.
        {R"(\ansi{\fonttbl{\f0\fcharset134 S;}}\f0 \'c4 a\'ff\'c4\'e3\'c4)", u"_ a_你_"},
    };
    for (const auto& [body, text] : cases) EXPECT_EQ(read(body), text) << body;
}

TEST_F(RtfImportTest, NamesAreReadInTheCodePageOfTheFontOrOfTheFile) {
    // Each name is spelled in another encoding: the first two fonts by their charset, the third
    // font and the style by the file's code page 1251.
    read(
        R"(\ansi\ansicpg1251{\stylesheet{\s1 \'c7\'e0\'e3;}}{\fonttbl{\f0\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;}{\f1\fcharset134 \'cb\'ce\'cc\'e5;})"
        R"({\f2\'c0\'f0\'e8\'e0\'eb;}{\f3\fcharset2 Symbol;}}\f0 a\f1 b\f2 c\f3 d)");
    // Our own files keep them as they were read.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again);
        if (again) exportAndReadAgain();
        // The letters a to d are at offsets 0 to 3, one in each font, so a font is found through
        // the style of its letter.
        for (RtOffset at = 0; const std::u16string_view name : {u"ＭＳ 明朝", u"宋体", u"Ариал", u"Symbol"})
            EXPECT_EQ(rtGetFontRecord(*doc, style(at++).fontIndex).name, name) << at;
        EXPECT_NE(rtFindNamedStyle(*doc, u"Заг"), 0);
    }
}

TEST_F(RtfImportTest, FormatsEndWithTheirGroupOrTheirOppositeWord) {
    // The letters a to f test one change each. The b in its group has Arial at 12.5 points and c
    // is back in Times; \fs2000 would be 1000 points and is held to 799. Superscript takes d from
    // 12 points to 9 and raises it by 3, \nosupersub undoes both, and \plain ends the italic. The
    // @ before a font's name is dropped, as is the group nested in its entry.
    read(R"(\deff1{\fonttbl{\f0 Arial;}{\f1{\*\panose 0}@Times;}}\b\i a\b0{\f0\fs25 b}\fs2000\ul c\ulnone\fs24\super d)"
         R"(\nosupersub e\plain f{\xe g;})");
    EXPECT_TRUE(style(0).has(RtStyleItem::Bold));
    EXPECT_FALSE(style(1).has(RtStyleItem::Bold));
    for (RtOffset at = 0; const int points : {12, 12, 799, 9, 12, 12}) {
        EXPECT_EQ(style(at).pointSize, toFixed(points)) << at;
        EXPECT_EQ(rtGetFontRecord(*doc, style(at).fontIndex).name, at == 1 ? u"Arial" : u"Times") << at;
        EXPECT_EQ(style(at).has(RtStyleItem::Underline), at == 2) << at;
        EXPECT_EQ(style(at).item(RtStyleItem::Superscript), at == 3 ? 3 : 0) << at;
        EXPECT_EQ(style(at).has(RtStyleItem::Italic), at != 5) << at;
        ++at;
    }
    // The index entry becomes a link target named after its text.
    EXPECT_TRUE(rtFindLink(*doc, RtLinkList::Targets, {.name = u"g"}));
}

TEST_F(RtfImportTest, EveryKindOfUnderlineUnderlinesAndItsColourDoesNot) {
    read(R"(\ul a\ulnone b\ulth c\ulwave d\uldash e\ulthd f\ululdbwave g\ul0 h\ulc1 i)");
    // Single, dotted or double for each letter, or none.
    const std::string_view lines = "s-sssd2--";
    for (RtOffset at = 0; const char line : lines) {
        EXPECT_EQ(style(at).has(RtStyleItem::Underline), line == 's') << at;
        EXPECT_EQ(style(at).has(RtStyleItem::DottedUnderline), line == 'd') << at;
        EXPECT_EQ(style(at).has(RtStyleItem::DoubleUnderline), line == '2') << at;
        ++at;
    }
}

TEST_F(RtfImportTest, ANamedStyleTakesFromItsBaseWhatItDoesNotSet) {
    read(R"({\stylesheet{\s1\li400\qc One;}{\s2\qr\sbasedon1\b Two;}}\s2 a)");
    const RtNamedStyleParts two = rtGetNamedStyleParts(*doc, rtFindNamedStyle(*doc, u"Two"));
    // The indent comes from the base style, 400 twentieths being 20 points. The alignment is set
    // in both styles, and the derived one wins.
    EXPECT_EQ(two.format.leftIndent, 20);
    EXPECT_EQ(two.format.justification, RtJustification::Right);
    EXPECT_TRUE(two.style.has(RtStyleItem::Bold));
    EXPECT_EQ(style(0).namedStyle, rtFindNamedStyle(*doc, u"Two"));
}

TEST_F(RtfImportTest, WhatWasReadIsTheSameAfterGoingOutAndInAgain) {
    const Bytes pict = gfx::Picture{gfx::Image{{30, 20}, gfx::kBlackPixel}}.pictBytes();
    // The second row has one cell and no \trowd of its own, so it takes the first row's definition
    // and its missing cell is left empty. A \par inside a cell becomes a line break, since a
    // paragraph end would end the row. The picture's raw bytes follow \bin with their exact count.
    const std::string source =
        R"(\ansi{\colortbl;\red200\green0\blue0;}\li720\fi-360\tqr\tldot\tx4000{\b\cf1\'e9}\u945?\line\tab x\par)"
        R"(\pard\trowd\clbrdrt\brdrw40\cellx2000\clcbpat1\cellx5000\pard\intbl a\par b\cell\pard\intbl\qc c\cell\row)"
        R"(\pard\intbl d\cell\row\pard{\pict\macpict\picwgoal1200\pichgoal800\picscalex50\bin)" +
        std::to_string(pict.size()) + " " + std::string(asText(pict)) + "}";
    const std::u16string text = u"éα\n\tx\ra\nb\tc\rd\t\r[]";
    EXPECT_EQ(read(source), text);
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again);
        if (again) exportAndReadAgain();
        // The export ends its last paragraph with \par, so the second reading has one more line
        // end.
        ASSERT_EQ(rtGetText(*doc), again ? text + u"\r" : text);
        EXPECT_TRUE(style(0).has(RtStyleItem::Bold));
        EXPECT_EQ(style(0).textColor, (RtColor{200, 0, 0}));
        EXPECT_EQ(style(1).textColor, gfx::kBlack);
        EXPECT_EQ(paragraph(0).leftIndent, 36);
        EXPECT_EQ(paragraph(0).firstIndent, -18);
        EXPECT_EQ(paragraph(0).tab(0), (RtTab{static_cast<int>(RtTabKind::Right), 200, u'.'}));
        EXPECT_EQ(rtGetTableRange(*doc, 6), (RtRange{6, 15}));
        EXPECT_EQ(rtBorderSideByte(paragraph(6).tab(0).cellBorder(), RtBorderSide::Top), 2);
        // The second cell's width is the distance between the edges, (5000 - 2000) / 20 = 150. Its
        // fill is the 200 of the red in colour 1; entry 0 of the table is the empty one before the
        // first semicolon.
        EXPECT_EQ(paragraph(6).tab(1), (RtTab{static_cast<int>(RtTabKind::Center), 150, rtUniformBorder(1), 200}));
        const RtEmbedRef picture = style(15).embedRef;
        ASSERT_TRUE(picture);
        EXPECT_TRUE(std::ranges::equal(picture->data, pict));
        // The goal width of 1200 is 60 points, halved by \picscalex50; the height of 800 is 40
        // points and is not scaled.
        EXPECT_EQ((gfx::Size{picture->width, picture->height}), (gfx::Size{30, 40}));
    }
    // The first 15 units run up to the end of the table, and the picture after them is gone.
    EXPECT_EQ(read(source, RtFilterFlag::DefaultImport & ~RtFilterFlag::Pictures), text.substr(0, 15));
}

/// The bytes in hexadecimal, as RTF writes a picture's data.
std::string hexOf(ByteSpan bytes) {
    std::string hex;
    // The high half of the byte comes first: 0xA5 gives "a5".
    for (const std::uint8_t byte : bytes) hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
    return hex;
}

TEST_F(RtfImportTest, APictureKeepsItsPlaceAndTheTextAroundIt) {
    const std::string png = hexOf(gfx::writeImage(gfx::Image{{4, 2}, gfx::kBlackPixel}, gfx::ImageEncoding::Png));
    // A picture may start the text, or a paragraph, in plain text or in bold.
    const std::pair<std::string, std::u16string_view> cases[] = {
        {R"(\ansi {\pict\pngblip )" + png + R"(}E\par F\par)", u"[]E\rF\r"},
        {R"(\ansi {\pict\pngblip 00}E\par F\par)", u"[]E\rF\r"},
        {R"(\ansi x\par{\pict\pngblip 00}E\par F)", u"x\r[]E\rF"},
        {R"(\ansi \b{\pict\pngblip 00}E\par F)", u"[]E\rF"},
        {R"(a{\pict\pngblip 00}E)", u"a[]E"},
    };
    for (const auto& [body, text] : cases) {
        const std::u16string got = read(body);
        EXPECT_EQ(got, text) << body;
        // Without the expected text, the offset worked out below could lie outside what was read.
        if (got != text) continue;
        const RtOffset at = static_cast<RtOffset>(text.find(u'['));
        EXPECT_TRUE(style(at).embedRef) << body;
        // A picture takes two units, so the text after it starts at at + 2 and must not carry the
        // picture along.
        EXPECT_FALSE(style(at + 2).embedRef) << body;
    }
}

/// An enhanced metafile that fills the square from (0, 0) to (2, 2) black, in hexadecimal as RTF writes it.
std::string blackSquareMetafile() {
    Bytes bytes;
    // Puts type and size in front of the words and writes each word low byte first. The size
    // covers those two as well: a rectangle of four words has 8 + 16 = 24 bytes. It is computed
    // before the insertion, while words still holds the data alone.
    const auto record = [&](std::uint32_t type, std::vector<std::uint32_t> words) {
        words.insert(words.begin(), {type, static_cast<std::uint32_t>(8 + 4 * words.size())});
        for (const std::uint32_t word : words)
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    };
    constexpr std::uint32_t kHeader = 1, kEof = 14, kSelectObject = 37, kCreateBrush = 39, kRectangle = 43;
    std::vector<std::uint32_t> header(25, 0);
    header[8] = 0x464D4520; // the signature, 40 bytes into the record
    header[9] = 0x10000;
    header[12] = 2; // handles
    record(kHeader, header);
    // This makes handle 1 a solid black brush. It has to exist before the next record can select
    // it, and be selected before the rectangle is drawn.
    record(kCreateBrush, {1, 0, 0, 0});
    record(kSelectObject, {1});
    record(kRectangle, {0, 0, 2, 2});
    record(kEof, {0, 0, 0});
    return hexOf(bytes);
}

TEST_F(RtfImportTest, AMetafileIsShownAsThePictureItDrawsAndOneThatCannotBePlayedLeavesNothing) {
    // Newer writers mark an enhanced metafile as such; older ones call every metafile a Windows one.
    for (const std::string_view kind : {"wmetafile8", "emfblip"}) {
        EXPECT_EQ(read("a{\\pict\\" + std::string{kind} + R"(\picw106\pich106\picwgoal60\pichgoal40 )" +
                       blackSquareMetafile() + "}b"),
                  u"a[]b")
            << kind;
        const RtEmbedRef picture = style(1).embedRef;
        ASSERT_TRUE(picture) << kind;
        // The goals of 60 and 40 are 3 and 2 points. The square covers two of the three columns,
        // so the sketch has a white column on the right.
        EXPECT_EQ((gfx::Size{picture->width, picture->height}), (gfx::Size{3, 2})) << kind;
        EXPECT_EQ(sketch(gfx::Picture::readPict(picture->data).toImage()), "##.|##.|") << kind;
    }

    // A 16-bit metafile cut short after its first words is not played.
    EXPECT_EQ(read(R"(a{\pict\wmetafile8\picwgoal60\pichgoal40 010009000003}b)"), u"ab");
}

TEST_F(RtfImportTest, ABitmapIsShownUprightAtTheSizeItIsGiven) {
    // Two by two pixels of 24 bits, the bottom row first: black and white under two whites.
    Bytes bitmap(40, 0);
    // The header fields are its own size, width, height, planes and bits per pixel. They are
    // stored low byte first and are all below 256, so setting one byte of each is enough.
    for (const auto& [at, value] : {std::pair{0, 40}, {4, 2}, {8, 2}, {12, 1}, {14, 24}})
        bitmap[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
    // Two pixels take 6 bytes, and each row is filled up to a multiple of 4 with two zeros. The
    // first row here is the bottom one, so black must end up at the lower left.
    for (const int byte : {0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0})
        bitmap.push_back(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(read(R"(a{\pict\dibitmap0\picw2\pich2\picwgoal60\pichgoal40 )" + hexOf(bitmap) + "}b"), u"a[]b");
    const RtEmbedRef picture = style(1).embedRef;
    ASSERT_TRUE(picture);
    EXPECT_EQ((gfx::Size{picture->width, picture->height}), (gfx::Size{3, 2}));
    EXPECT_EQ(sketch(gfx::Picture::readPict(picture->data).toImage()), "..|#.|");

    // Thirty bytes end inside the 40-byte header, so there is no picture to show and nothing
    // stands in its place.
    bitmap.resize(30);
    EXPECT_EQ(read(R"(a{\pict\dibitmap0\picwgoal60\pichgoal40 )" + hexOf(bitmap) + "}b"), u"ab");
}

TEST_F(RtfImportTest, ATableInsideACellKeepsItsCellsApart) {
    // Readers that know nested tables skip the \nonesttables group; the \par in it would otherwise
    // add a line.
    const std::string nestedRow =
        R"(\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par})";
    read(R"(\trowd\cellx3000\cellx6000\pard\intbl\itap2 Coronar\nestcell arterie)" + nestedRow +
         R"(\pard\intbl\itap2 Calcium\nestcell Score)" + nestedRow + R"(\pard\intbl\itap1\cell X\cell\row)");
    EXPECT_EQ(rtGetText(*doc), u"Coronar\tarterie\rCalcium\tScore\r\tX\r");
    // The inner rows become rows of their own, at 0 and 16, with 50-point cells. The outer row
    // follows at 30 with its own 150-point cells, and its first cell is empty because its content
    // has moved out.
    for (const auto& [at, width] : {std::pair{0, 50}, {16, 50}, {30, 150}})
        EXPECT_EQ(paragraph(at).tab(1).cellWidth(), width) << at;
}

TEST_F(RtfImportTest, AnObjectKeepsAllItsBytesAndShowsItsResult) {
    // The data is nothing but closing braces, so a reader that did not go by the count of \bin
    // would end the group at once. The count also exceeds 65535.
    const std::string data(70000, '}');
    EXPECT_EQ(read(R"( a{\object h{\*\objdata\bin70000 )" + data +
                   R"(}{\result{\pict\macpict 0000 0000 0000 000a 000a 1101ff}}}b)"),
              u"a[]b");
    // The object comes first and the picture of its result is chained behind it, both on the same
    // two units of text. The picture's frame, from 0 to 000a, makes it 10 wide.
    ASSERT_TRUE(style(1).embedRef && style(1).embedRef->next);
    EXPECT_EQ(style(1).embedRef->data.size(), data.size());
    EXPECT_EQ(style(1).embedRef->next->width, 10);
    EXPECT_FALSE(style(3).embedRef);
}

TEST_F(RtfImportTest, TheNumberOfAListItemInACellStaysInItsCell) {
    // The number's group resets the paragraph format, for itself alone.
    read(
        R"(\trowd\cellx2000\cellx4000\pard\intbl{\listtext\pard\plain 1.\tab}a\cell{\listtext\pard\plain 2.\tab}b\cell)"
        R"(\row\pard c\tab d\par)");
    // The tab after the number becomes a space, because a tab in a table row would start another
    // cell. After the row, the tab between c and d stays an ordinary one.
    EXPECT_EQ(rtGetText(*doc), u"1. a\t2. b\rc\td\r");
    EXPECT_EQ(paragraph(0).tabCount, 2);
    EXPECT_FALSE(paragraph(11).isTable());
}

TEST_F(RtfImportTest, TextReadIntoOtherTextKeepsItsIndentsAndTables) {
    // The text has to go into a document that already has some, so this test does without read,
    // which begins with an empty one.
    doc = makeDocument(u"x\r", 500);
    RtfImportFilter filter;
    importBytes(filter, *doc, asBytes(R"({\rtf1\li720 a\par\pard\trowd\cellx2000\cellx4000 b\cell c\cell\row})"));
    EXPECT_EQ(rtGetText(*doc), u"x\ra\rb\tc\r");
    EXPECT_EQ(paragraph(2).leftIndent, 36);
    // The \pard before the row clears a's indent for b, and a keeps its own. The second cell is
    // (4000 - 2000) / 20 = 100 wide, and the paragraph after the row is outside the table.
    EXPECT_EQ(paragraph(4).tab(1).cellWidth(), 100);
    EXPECT_FALSE(paragraph(8).isTable());
}

} // namespace
} // namespace quillet::test
