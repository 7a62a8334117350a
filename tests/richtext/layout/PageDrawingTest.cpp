/*
 * Lays out small texts, draws them through an image port or a recording draw procedure, and
 * compares pixels or recorded characters with what the layout promises. The fixture owns a 300 by
 * 300 port. The page test swaps in a style procedure that collects text instead of painting, while
 * the colour tests hand the port to the document, redraw or insert something, and then sample
 * single points. Sample points are taken from laid-out line rectangles where possible, so a text
 * must be drawn before its pixels are read.
 */
#include "platform/gfx/ImagePort.h"
#include "richtext/document/Areas.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/DrawPosition.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/editing/Edit.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/format/ParFormats.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/layout/query/PageSlice.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"
#include "support/RtLines.h"

#include <algorithm>

namespace quillet {
namespace {

using namespace test;

class PageDrawingTest : public RtFixture {
protected:
    gfx::Color colorAt(RtPoint point) const { return gfx::toColor(port.image().pixel(point.x, point.y)); }

    gfx::ImagePort port{{300, 300}};
};

TEST_F(PageDrawingTest, EveryLineOfALongTextIsDrawnOnExactlyOnePage) {
    static constexpr RtRect kPage{30, 40, 135, 140};
    // The draw procedure is a lambda without captures, so what it collects has to live in static
    // storage; clearing it first keeps a repeated run from starting with old text.
    static std::u16string drawn;
    drawn.clear();
    RtGlobals& globals = rtGetGlobals();
    globals.maxBlockLength = 300;
    globals.defaultStyle.procs.draw = [](RtDocument&, RtStyleWalker&, std::u16string_view text, std::int32_t index,
                                         std::int32_t count, RtDrawPosition& position, RtDrawMode) {
        drawn += text.substr(index, count);
        // The position is a point on the baseline, so the check spans ascent above it and descent
        // below it: a line cut by the page edge fails even if its baseline is inside.
        EXPECT_TRUE(
            kPage.contains({position.from.x, position.from.y - kAscent, position.from.x, position.from.y + kDescent}));
    };
    std::u16string text;
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) text += std::u16string(letter - u'a' + 20, letter) + u'\r';
    const auto doc = makeDocument(text, kPage.width());
    // Paragraph a takes offsets 0 to 20 and b takes 21 to 42, so the table goes in before c. Its
    // first row has cells at 43 and 44, its second starts at 45. The second row is filled first
    // because text put in at 43 would shift offset 45.
    rtInsertTable(*doc, 43, {.columnCount = 2}, 2);
    rtInsertText(*doc, std::u16string(60, u'2'), 45);
    rtInsertText(*doc, std::u16string(20, u'1'), 43);

    RtDevice paper;
    rtInitDevice(globals, &port, paper);
    std::vector<std::u16string> pages;
    RtOffset next = 0;
    // Each call returns the offset where the next page starts, and 0 once the text is finished.
    // The limit of 100 pages turns a layout that never finishes into a failed comparison rather
    // than a hang.
    do {
        next = rtDrawTextPage(*doc, &paper, next, kPage, RtDrawMode::Best);
        pages.push_back(std::exchange(drawn, {}));
    } while (next != 0 && pages.size() < 100);

    std::u16string printed;
    for (const std::u16string& page : pages) printed += page;
    text.insert(43, std::u16string(20, u'1') + std::u16string(60, u'2'));
    const auto isControl = [](char16_t unit) { return unit < u' '; };
    std::erase_if(text, isControl);
    std::erase_if(printed, isControl);
    EXPECT_EQ(printed, text);
    EXPECT_EQ(std::ranges::count(pages[1], u'1'), 20) << "a row that fits on a page is not split";
}

TEST_F(PageDrawingTest, PaintsAParagraphsBoxAndWhatSurroundsThePages) {
    constexpr gfx::Color kYellow{255, 255, 0};
    constexpr gfx::Color kGrey{128, 128, 128};
    const auto doc = makeDocument(u" \r \r ", 300, &port);
    paginate(*doc, {{20, 20, 200, 120}}, 30);
    doc->format.pageBackColor = kGrey.rgb();
    RtParMask mask = RtParMask::of({RtParField::DefaultFill});
    mask.tableBorder = RtParMask::kAllBits;
    // Colours in the document keep red in the lowest byte, so 0x00FFFF is the yellow that the port
    // reports as 255, 255, 0. Range 2 to 3 lies in the middle paragraph.
    rtSetParInfo(*doc, RtRange{2, 3}, {.table = {.tableBorder = rtUniformBorder(2), .defaultFill = 0x00FFFF}}, mask);
    rtRedraw(*doc, RtDrawMode::Erase);

    const RtRect boxed = linesOf(*doc)[1].rect;
    EXPECT_EQ(boxed.height(), kLineHeight + 4);
    EXPECT_EQ(colorAt({100, boxed.top}), gfx::kBlack);
    EXPECT_EQ(colorAt({100, boxed.center().y}), kYellow);
    // Four pixels above the box is the first paragraph, still on the page. The next two points
    // miss the page: x 10 is left of its edge at 20, and y 135 falls in the gap from 120 to 150.
    EXPECT_EQ(colorAt({100, boxed.top - 4}), gfx::kWhite);
    EXPECT_EQ(colorAt({10, 50}), kGrey);
    EXPECT_EQ(colorAt({100, 135}), kGrey);
}

TEST_F(PageDrawingTest, TheBoxOfATextOfOneParagraphIsPaintedToo) {
    constexpr gfx::Color kYellow{255, 255, 0};
    const auto doc = makeDocument(u" ", 300, &port);
    RtParMask mask = RtParMask::of({RtParField::DefaultFill});
    mask.tableBorder = RtParMask::kAllBits;
    rtSetParInfo(*doc, RtRange{0, 1}, {.table = {.tableBorder = rtUniformBorder(2), .defaultFill = 0x00FFFF}}, mask);
    rtRedraw(*doc, RtDrawMode::Erase);

    const RtRect boxed = linesOf(*doc)[0].rect;
    EXPECT_EQ(colorAt({100, boxed.top}), gfx::kBlack);
    EXPECT_EQ(colorAt({100, boxed.center().y}), kYellow);
}

TEST_F(PageDrawingTest, AWrapObjectIsDrawnAndLetsGoOfItsEmbedWhenRemoved) {
    const auto doc = makeDocument(u"text", 300, &port);
    const RtEmbedRef embed = rtNewEmbedRef(RtEmbedType::Rectangle, RtRect{0, 0, 20, 20});
    rtInsertWrapObject(*doc,
                       {.flags = RtWrapFlag::Centred,
                        .color = 0x0000FF,
                        .frameRect = {10, 10, 30, 30},
                        .wrapRect = {0, 0, 40, 40},
                        .embed = embed},
                       nullptr, RtDrawMode::Best);
    // Centring the 40 wide wrap rectangle in 300 puts it at x 130 to 170. Point 133 is in the
    // margin round the frame and shows the object's colour; the frame starts 10 further in, so 140
    // hits the rectangle's outline.
    EXPECT_EQ(colorAt({133, 3}), (gfx::Color{255, 0, 0}));
    EXPECT_EQ(colorAt({140, 20}), gfx::kBlack);
    rtRemoveExclusion(*doc, 1, RtDrawMode::Best);
    EXPECT_EQ(colorAt({133, 3}), gfx::kWhite);
    // The local reference must be the sole one left, which shows that removal released the
    // document's share.
    EXPECT_EQ(embed.use_count(), 1);
}

} // namespace
} // namespace quillet
