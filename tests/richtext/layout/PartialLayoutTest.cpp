/*
 * Compares incremental layout and drawing with the same work done from scratch, and counts how
 * many lines an edit costs. A seeded editor changes a document step by step under several page
 * settings; after each round the lines or pixels are kept, the whole text is invalidated, and the
 * fresh result must be identical. The document is never reset between rounds, so errors left by
 * one edit can surface later. The work tests hook into line building to show that the incremental
 * path really does less.
 */
#include "platform/gfx/ImagePort.h"
#include "platform/os/Fixed.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/BlockLayout.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"
#include "support/RtLines.h"

#include <random>

namespace quillet {
namespace {

using namespace test;

/// Edits a document at random, the same way on every run.
class RandomEditor {
public:
    explicit RandomEditor(unsigned seed) : random_(seed) {}

    // Gives 0 to limit, both included. Taking the remainder directly, instead of using a standard
    // distribution, keeps the sequence the same with every standard library.
    int upTo(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit + 1)); }

    std::u16string words(int count) {
        constexpr std::u16string_view kWords[] = {
            u"i ", u"the ", u"Which ", u"of ",     u"following ", u"x\t",          u"  ",
            u"W",  u"\r",   u"is ",    u"true?\r", u"\n",         u"al\x1Fgebra ", u"illimitably"};
        std::u16string text;
        while (count-- > 0) text += kWords[upTo(std::size(kWords) - 1)];
        return text;
    }

    void edit(RtDocument& doc, RtDrawMode drawMode = RtDrawMode::None) {
        const RtOffset at = upTo(doc.textSize);
        // The nested draw makes short ranges more frequent than long ones, with at most 31
        // characters. At the end of the text the range comes out empty, so edits must cope with
        // that as well.
        const RtRange range{at, std::min(at + 1 + upTo(upTo(30)), doc.textSize)};
        // Of 16 equally likely values, 8 insert one or two pieces, 6 delete, and one each changes
        // the point size or the paragraph format. Inserting more often than deleting helps keep
        // the text from running dry.
        const int choice = upTo(15);
        if (choice < 8)
            rtInsertText(doc, words(1 + upTo(1)), at, RtInsertMode::Plain, 0, drawMode);
        else if (choice < 14)
            rtDeleteText(doc, range, drawMode);
        else if (choice == 14)
            rtSetStyleInfo(doc, range, {.pointSize = toFixed(8 + upTo(10))}, RtStyleMask::of(RtStyleField::PointSize),
                           drawMode);
        else
            formatParagraphs(doc, range, drawMode);
    }

private:
    void formatParagraphs(RtDocument& doc, RtRange range, RtDrawMode drawMode) {
        using enum RtParField;
        // Initializers in braces are evaluated from left to right, so these random draws happen in
        // a fixed order and the run stays repeatable.
        setParagraph(doc, range,
                     {.justification = static_cast<RtJustification>(upTo(3)),
                      .firstIndent = upTo(20),
                      .spaceBefore = upTo(5),
                      .spaceAfter = upTo(5)},
                     {Justification, FirstIndent, SpaceBefore, SpaceAfter});
        // Setting the paragraph takes no draw mode, unlike the other edits, so the result has to
        // be drawn separately.
        rtRedraw(doc, drawMode);
    }

    std::mt19937 random_;
};

struct Setting {
    const char* name;
    // A plain function pointer, so the settings below can be constants as long as their lambdas
    // capture nothing.
    void (*apply)(RtDocument&);
};

// The test framework finds this by name and builds the test names from it, so a setting's name
// must be made of letters and digits and be unique.
void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.name;
}

constexpr Setting kSettings[] = {
    {"Continuous", [](RtDocument&) {}},
    {"Columns",
     [](RtDocument& doc) {
         paginate(doc, {{0, 0, 150, 100}, {170, 0, 320, 100}}, 20);
     }},
    {"LeastLines",
     [](RtDocument& doc) {
         paginate(doc, {{0, 0, 150, 100}}, 20);
         doc.format.pageLayout = {2, 2};
     }},
    {"KeptTogether",
     [](RtDocument& doc) {
         paginate(doc, {{0, 0, 150, 100}}, 20);
         // Marks six stretches of 70 characters, starting at 0, 150 and so on up to 750, so that
         // kept and ordinary paragraphs can alternate.
         for (RtOffset at = 0; at < 900; at += 150)
             setParagraph(doc, {at, at + 70}, {.flags = RtParFlag::KeepTogether}, {RtParField::Flags});
     }},
    {"HiddenText",
     [](RtDocument& doc) {
         rtSetAttributes(doc, RtAttr::HideHiddenText);
         setStyleItem(doc, {100, 500}, RtStyleItem::Hidden);
     }},
    {"Exclusions",
     [](RtDocument& doc) {
         rtInsertExclusion(doc, {50, 100, 90, 300}, 0, {}, RtDrawMode::None);
         rtInsertExclusion(doc, {0, 0, 60, 70}, 1, {}, RtDrawMode::None);
         rtAnchorExclusion(doc, 500, 2, RtDrawMode::None);
     }},
    {"Table",
     [](RtDocument& doc) { rtInsertTable(doc, 300, {.columnCount = 2, .tableBorder = rtUniformBorder(1)}, 8); }},
};

class PartialLayoutTest : public testing::TestWithParam<Setting> {
    RtEngine engine_{RtEngine::Fonts::Real};
};

TEST_P(PartialLayoutTest, EqualsAFreshLayoutAfterAnyEdit) {
    // Set before the document is made, so its text is split into small blocks and edits often
    // reach across a block boundary.
    rtGetGlobals().maxBlockLength = 200;
    RandomEditor editor{3};
    const auto doc = RtEngine::makeDocument(editor.words(200), 150);
    ASSERT_GT(doc->textBlocks.size(), 3U);
    GetParam().apply(*doc);
    for (int round = 0; round < 300; ++round) {
        // One to three edits a round, because the loop also runs for zero. About half of them are
        // followed by a layout up to a random offset, so the next edit meets a document that is
        // partly laid out.
        for (int edits = editor.upTo(2); edits >= 0; --edits) {
            editor.edit(*doc);
            if (editor.upTo(1)) rtLayoutToOffset(*doc, editor.upTo(doc->textSize));
        }
        const auto partial = linesOf(*doc);
        rtInvalidateRange(*doc, 0, doc->textSize);
        const auto fresh = linesOf(*doc);
        // Lines are compared before their number, so a failure points at the first line that
        // differs.
        for (std::size_t i = 0; i < std::min(partial.size(), fresh.size()); ++i)
            ASSERT_EQ(partial[i], fresh[i]) << "round " << round;
        ASSERT_EQ(partial.size(), fresh.size());
    }
}

TEST_P(PartialLayoutTest, WhatIsDrawnEditByEditEqualsAFullRedraw) {
    rtGetGlobals().maxBlockLength = 200;
    RandomEditor editor{2};
    gfx::ImagePort port{{150, 1000}};
    const auto doc = RtEngine::makeDocument(editor.words(120), 150, &port);
    GetParam().apply(*doc);
    rtRedraw(*doc, RtDrawMode::Erase);
    for (int round = 0; round < 60; ++round) {
        editor.edit(*doc, RtDrawMode::Best);
        // The caret is taken away before both pictures are compared, as its blinking state would
        // otherwise count as a difference.
        rtEraseCaret(*doc);
        const gfx::Image drawn = port.image();
        // Starting from an empty port shows up leftovers of the incremental drawing that a redraw
        // on top might hide.
        port.erase(port.bounds());
        rtInvalidateRange(*doc, 0, doc->textSize);
        rtRedraw(*doc, RtDrawMode::Erase);
        rtEraseCaret(*doc);
        // A plain truth check keeps the framework from printing two whole images on failure.
        ASSERT_TRUE(drawn == port.image()) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(, PartialLayoutTest, testing::ValuesIn(kSettings), testing::PrintToStringParamName());

class LayoutWorkTest : public RtFixture {
protected:
    static std::u16string paragraphs(int count) {
        // At a width of 105 each paragraph takes 19 characters on two lines, of 8 and 11
        // characters.
        std::u16string text;
        while (count-- > 0) text += u"one two three four\r";
        return text;
    }

    /// Counts the lines that are built from now on.
    static void countLines(RtDocument& doc) {
        linesBuilt = 0;
        // The hook is called as lines are built and returns the length unchanged, so it counts
        // without altering the layout.
        doc.procs.edit().pieceLength = [](RtDocument&, RtLayoutState&, RtOffset, RtOffset length) {
            ++linesBuilt;
            return length;
        };
    }
    static inline int linesBuilt = 0;
};

TEST_F(LayoutWorkTest, AnEditRebuildsOnlyTheLinesAroundItAndMovesLaterBlocks) {
    rtGetGlobals().maxBlockLength = 200;
    const auto doc = makeDocument(paragraphs(100), 105);
    rtBalanceTextBlocks(*doc);
    // Asking for the height completes the layout before counting starts, so that later counts stem
    // from the edits.
    const std::int32_t height = rtGetDocHeight(*doc);
    countLines(*doc);

    // Offset 38 starts the third paragraph. Its first line grows from 8 to 9 characters and does
    // not rewrap, so the changed range is 38 to 47. Three lines are built to find that out, but
    // the report counts one.
    rtInsertText(*doc, u"x", 38);
    RtLayoutReport report;
    rtLayoutBlocks(*doc, doc->textBlocks.front(), &report);
    EXPECT_EQ(report.linesRebuilt, 1);
    EXPECT_EQ((RtRange{report.changedBegin, report.changedEnd}), (RtRange{38, 47}));
    EXPECT_EQ(linesBuilt, 3);

    rtInsertText(*doc, u"\r", 38);
    EXPECT_EQ(rtGetDocHeight(*doc), height + kLineHeight);
    // The count still includes the three from before, so the second edit must take fewer lines
    // than its block holds. The blocks after it merely move down by one line.
    EXPECT_LT(linesBuilt, 3 + doc->textBlocks.front().lineCount);
}

TEST_F(LayoutWorkTest, AMeasurementTakenStaysAsItWasWhileOtherTextsTakeOverTheSharedSlots) {
    const auto first = makeDocument(u"one two");
    // The measurement is held across the loop while 40 other documents are measured and kept
    // alive; its positions must not be overwritten by theirs.
    const RtMeasure held = rtMeasureBlock(*first, first->textBlocks.front());
    const std::vector<RtPosition> before = held->positions;

    std::vector<RtDocumentPtr> others;
    for (int i = 0; i < 40; ++i) {
        others.push_back(makeDocument(u"a longer text than the first one"));
        // 32 characters have 33 positions, as the end of the last one counts too.
        EXPECT_EQ(rtMeasureBlock(*others.back(), others.back()->textBlocks.front())->positions.size(), 33);
    }
    EXPECT_EQ(held->positions, before);
    EXPECT_EQ(rtMeasureBlock(*first, first->textBlocks.front())->positions, before);
}

TEST_F(LayoutWorkTest, TextThatDoesNotWrapGetsEstimatedHeightsAboveTheBlockInUse) {
    rtGetGlobals().maxBlockLength = 200;
    const auto doc = makeDocument(paragraphs(100), 105);
    rtSetAttributes(*doc, RtAttr::NoWrap);
    countLines(*doc);
    // The text ends in a return, so its end is on an empty line below the 100 paragraphs. Finding
    // it may build no more than the last block's lines and one other; heights above come from an
    // estimate.
    EXPECT_EQ(rtGetCharRect(*doc, doc->textSize).rect.top, 100 * kLineHeight);
    EXPECT_EQ(linesBuilt, doc->textBlocks.back().lineCount + 1);
    EXPECT_EQ(linesOf(*doc)[50].rect.top, 50 * kLineHeight);
}

TEST_F(LayoutWorkTest, AParagraphLongerThanABlockCarriesOnInTheSameLine) {
    rtGetGlobals().maxBlockLength = 20;
    // Four words of three characters fit on a line, but a block holds at most 20 characters, so
    // block ends fall inside lines. Word 5, at offset 15, must still be at x 30 on the second
    // line.
    const auto doc = makeDocument(u"aa bb cc dd ee ff gg hh ii jj kk ll mm nn", 125);
    ASSERT_GT(doc->textBlocks.size(), 1U);
    for (RtOffset word = 0; word < 14; ++word)
        EXPECT_EQ(rtGetCharRect(*doc, 3 * word).rect.topLeft(), (RtPoint{30 * (word % 4), kLineHeight * (word / 4)}));
}

} // namespace
} // namespace quillet
