/*
 * Sends small documents through the export and import filters and compares the resulting bytes or
 * text with exact expectations. The helpers keep the data in memory: one collects an export in a
 * string, one cuts an HTML export down to its body, and one feeds a string to a filter and hands
 * back the result code, so that failures can be tested too. Cases build text, styles, links or
 * tables in the fixture's document first, and the offsets they use count UTF-16 units of that
 * text.
 */
#include "platform/os/FileSystem.h"
#include "richtext/document/Errors.h"
#include "richtext/filters/HtmlExportFilter.h"
#include "richtext/filters/NativeFilters.h"
#include "richtext/filters/RtfExportFilter.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/TextStyles.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "support/FailingDisk.h"
#include "support/ImportChecks.h"
#include "support/TableFixture.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using namespace std::string_literals;
using testing::EndsWith;
using testing::HasSubstr;

class FilterTest : public TableFixture {
protected:
    template <class Filter>
    static std::string exported(RtDocument& source, const RtExportRequest& request = {}) {
        RtBytes bytes;
        RtMemoryMedium medium{bytes};
        EXPECT_EQ(Filter{}.exportDocument(source, medium, request), 0);
        return {bytes.begin(), bytes.end()};
    }

    static int import(RtImportFilter&& filter, RtDocument& target, const std::string& input) {
        return importBytes(filter, target, asBytes(input));
    }

    // The search for '>' starts at "<body", so the tag's attributes are skipped as well: <body
    // x=1>ab</body> gives ab.
    static std::string htmlBody(RtDocument& source) {
        std::string page = exported<HtmlExportFilter>(source, {.flags = RtFilterFlag::Links});
        std::erase(page, '\r');
        const std::size_t start = page.find('>', page.find("<body")) + 1;
        return page.substr(start, page.find("</body>") - start);
    }

    void centre(RtRange range) {
        // The mask names the one field to change, so the default values in the rest of the struct
        // are not applied.
        rtSetParInfo(*doc, range, {.justification = RtJustification::Center},
                     RtParMask::of({RtParField::Justification}));
    }
};

TEST_F(FilterTest, PlainTextIsWrittenInTheFormThatTheFlagsAskFor) {
    paste(u"\u00E9\r\u03B1b");
    // The bold range covers both letters of the second line, yet plain text shows no trace of it.
    // Alpha has no single-byte form here and comes out as an underscore.
    setStyleItem(*doc, {2, 4}, RtStyleItem::Bold);
    EXPECT_EQ(exported<RtExportFilter>(*doc), "\xE9\r_b");
    EXPECT_EQ(exported<RtExportFilter>(*doc, {.flags = RtFilterFlag::AddLineFeeds}), "\xE9\r\n_b");
    // After the mark FF FE each unit has its high byte first: 03 B1, then 00 62. The s suffix
    // keeps the zero byte, at which a plain literal would end.
    EXPECT_EQ(exported<RtExportFilter>(*doc, {.flags = RtFilterFlag::Unicode, .range = RtRange{2, 4}}),
              "\xFF\xFE\x03\xB1\0b"s);
    EXPECT_EQ(exported<RtExportFilter>(*doc, {.flags = RtFilterFlag::Unicode, .range = RtRange{1, 1}}), "");
}

TEST_F(FilterTest, AnyFailureOnTheWayFailsTheExport) {
    paste(std::u16string(20000, u'x'));
    const TempFolder folder;
    // Each round fails one write later than the last, on a fresh disk whose failure is armed once
    // the file is open. The loop ends at the first n that the export finishes without reaching.
    for (int n = 1;; ++n) {
        FailingDisk disk;
        const auto file = disk.open(folder / "out.rtf", os::OpenMode::Create);
        disk.arm(fillDiskAtWrite(n));
        RtFileMedium medium{*file};
        const int result = RtfExportFilter{}.exportDocument(*doc, medium);
        ASSERT_EQ(result, disk.failed() ? RtError::DiskFull : 0) << n;
        if (result == 0) break;
    }

    // The exception thrown inside the filter must come back as an error code and not leave
    // exportDocument.
    struct OutOfMemory : RtExportFilter {
        bool writeText() override { throw std::bad_alloc{}; }
    };
    RtBytes bytes;
    RtMemoryMedium medium{bytes};
    EXPECT_EQ(OutOfMemory{}.exportDocument(*doc, medium), RtError::OutOfMemory);
}

TEST_F(FilterTest, PlainTextIsReadInEitherByteOrderWithItsLineEndsFolded) {
    // The marks match the export: FF FE is followed by the high byte, FE FF by the low one. The
    // long case puts the CR at offset 4095 and the LF at 4096, so the pair straddles a 4096-byte
    // boundary and must still fold into one line end.
    const std::pair<std::string, std::u16string> cases[] = {
        {"a\r\nb\nc\rd", u"a\rb\rc\rd"},
        {"\xFF\xFE\0\xE9\x03\xB1"s, u"\u00E9\u03B1"},
        {"\xFE\xFF\xE9\0\n\0"s, u"\u00E9\r"},
        {std::string(4095, 'x') + "\r\ny", std::u16string(4095, u'x') + u"\ry"},
        {"", u""},
    };
    for (const auto& [input, text] : cases) {
        const RtDocumentPtr target = makeDocument();
        EXPECT_EQ(import(RtImportFilter{}, *target, input), 0);
        EXPECT_EQ(rtGetText(*target), text);
        EXPECT_TRUE(isConsistent(*target));
    }
}

TEST_F(FilterTest, ARangeOfTheNativeStreamIsInsertedAtTheSelectionAndACutOneChangesNothing) {
    paste(u"one two");
    setStyleItem(*doc, {4, 7}, RtStyleItem::Bold);
    const std::string stream = exported<RtNativeExportFilter>(*doc, {.range = RtRange{3, 7}});

    const RtDocumentPtr target = makeDocument(u"<>");
    rtSetSelection(*target, 1, 1);
    // The cut stream is tried first, so anything it left behind would show in the text checked at
    // the end. An empty stream counts as success and inserts nothing.
    EXPECT_EQ(import(RtNativeImportFilter{}, *target, stream.substr(0, stream.size() / 2)), RtError::BadStream);
    EXPECT_EQ(import(RtNativeImportFilter{}, *target, ""), 0);
    EXPECT_EQ(import(RtNativeImportFilter{}, *target, stream), 0);
    EXPECT_EQ(shown(*target), "< two>");
    EXPECT_TRUE(rtGetStyleAtOffset(*target, 2).has(RtStyleItem::Bold));
    EXPECT_TRUE(isConsistent(*target));
}

TEST_F(FilterTest, RtfEscapesItsTextAndWritesFormatsWhereTheyChange) {
    paste(u"a{\\}: \u00E9\u03B1\nbold\tx2\rnext");
    // The bold run is "bold", the tab and x; the italic run is the x alone. The indent is set on
    // one letter but applies to its whole paragraph, and 36 points become \li720 at 20 units to
    // the point.
    setStyleItem(*doc, {9, 15}, RtStyleItem::Bold);
    setStyleItem(*doc, {14, 15}, RtStyleItem::Italic);
    setLeftIndent(*doc, {18, 19}, 36);
    std::string rtf = exported<RtfExportFilter>(*doc);
    std::erase(rtf, '\r');
    EXPECT_THAT(rtf, testing::StartsWith(R"({\rtf1\mac\deff0 \uc1 {\fonttbl{\f0)"));
    EXPECT_THAT(rtf, EndsWith(R"(\pard\plain\f0\fs20\cf0 a\{\\\}: \'8e\u945 _\line \b bold\tab \i x)"
                              R"(\plain\f0\fs20\cf0 2\par \pard\li720 next\par})"));
}

TEST_F(FilterTest, RtfWritesUnicodeAboveTheSignedRangeAsTheNegativeNumbersThatItsReadersExpect) {
    paste(u"\uD55C\U0001F600");
    const std::string rtf = exported<RtfExportFilter>(*doc);
    // Each UTF-16 unit above 32767 has 65536 taken off: 0xD55C is 54620 and gives -10916. The
    // emoji is written as its two surrogates, each with its own fallback.
    EXPECT_THAT(rtf, testing::HasSubstr(R"(\u-10916 _\u-10179 _\u-8704 _)"));
}

TEST_F(FilterTest, RtfDefinesEachRowOfATableAndClosesTheLast) {
    addTable({.columnCount = 2, .defaultColumnWidth = 50, .tableBorder = rtUniformBorder(1)}, 2, u"a\tb\rc\td");
    // The range stops before the end mark of the second row, yet that row must still be closed.
    // The \cellx values are right edges, not widths: two columns of 50 points end at 1000 and
    // 2000.
    std::string rtf = exported<RtfExportFilter>(*doc, {.range = RtRange{0, 7}});
    std::erase(rtf, '\r');
    EXPECT_THAT(rtf, testing::ContainsRegex(R"(trowd .*clbrdrl.brdrs.*cellx1000 .*cellx2000 .intbl .*a.cell .*b.cell )"
                                            R"(.row\}.pard.trowd .*c.cell .*d.cell .row\}.pard.par\}$)"));
    EXPECT_EQ(std::ranges::count(rtf, '{'), std::ranges::count(rtf, '}'));
}

TEST_F(FilterTest, HtmlNestsOverlappingStylesLinksAndParagraphs) {
    paste(u"abcd\rmid\r\rend");
    setStyleItem(*doc, {0, 2}, RtStyleItem::Bold);
    setStyleItem(*doc, {1, 7}, RtStyleItem::Italic);
    rtNewLink(*doc, {.range = RtRange{3, 6}, .text = u"page.txt#top"});
    centre({5, 6});
    // Bold ends while the italic inside it goes on, so the italic is closed and opened again. The
    // link over d, the line end and m is likewise split at the paragraph, and the .txt address
    // becomes .html.
    EXPECT_EQ(htmlBody(*doc), R"(<b>a<i>b</i></b><i>c<a href="page.html#top">d</a></i><p align="center">)"
                              R"(<a href="page.html#top"><i>m</i></a><i>i</i>d</p><br/>end)");
}

TEST_F(FilterTest, HtmlEscapesTextTitlesAndAddresses) {
    paste(u"<a/\u00E9\u2014\U0001D465&");
    rtSetDocumentTitle(*doc, u"</title><script>");
    rtNewLink(*doc, {.range = RtRange{1, 2}, .text = u"x:\"><script>"});
    // The letter outside the 16-bit range is a surrogate pair in the document but a single number
    // here. The quote in the address is escaped too, since it would otherwise end the attribute.
    EXPECT_EQ(htmlBody(*doc), R"(&lt;<a href="x:&quot;&gt;&lt;script&gt;">a</a>&#47;&#233;&#8212;&#119909;&amp;)");
    EXPECT_THAT(exported<HtmlExportFilter>(*doc), HasSubstr("<title>&lt;/title&gt;&lt;script&gt;</title>"));
}

TEST_F(FilterTest, HtmlClosesATableBeforeTheTextThatFollowsIt) {
    addTable({.columnCount = 2, .tableBorder = rtUniformBorder(1)}, 1, u"a");
    // The three units are a, the cell's tab and the row's end, so bold runs across the cells and
    // has to be closed and reopened in each. The pasted text may be bold or not; the pattern
    // accepts both.
    setStyleItem(*doc, {0, 3}, RtStyleItem::Bold);
    rtSetSelection(*doc, doc->textSize, doc->textSize);
    paste(u"after");
    EXPECT_THAT(htmlBody(*doc), testing::MatchesRegex(R"(<table border="1"><tr><td[^>]*><b>a</b></td>)"
                                                      R"(<td[^>]*><b></b></td></tr></table>(<b>)?after(</b>)?)"));
}

} // namespace
} // namespace quillet::test
