/*
 * Applies a long run of random edits to text with nested tables and sub-documents, and checks
 * after each step that the layout kept up to date equals one made from scratch. A step picks a
 * text and a caret, makes one edit, returns to the root and surveys the whole document. The survey
 * records piece rectangles and style uses in the order it visits them, so two surveys of the same
 * text can be compared directly.
 */
#include "platform/os/Fixed.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/Tables.h"
#include "support/TableFixture.h"

#include <algorithm>
#include <random>

namespace quillet::test {
namespace {

constexpr std::u16string_view kKeys[] = {u"word ", u"a\tb", u"\b\b", u"\r"};

class NestedEditingTest : public TableFixture {
protected:
    // Gives 0 to limit - 1, so the limit must be above zero. The engine's numbers are fixed by the
    // C++ standard, unlike those of its distributions, so taking the remainder gives the same
    // edits with any standard library.
    int below(int limit) { return static_cast<int>(random_() % static_cast<unsigned>(limit)); }

    void moveSomewhere() {
        rtSelectInSubref(*doc, nullptr, 0, 0);
        // Goes one level deeper on an even chance for as long as the current text has anchors.
        // They are fetched again after each entry because they belong to the text just entered.
        for (auto anchors = rtAnchorsInRange(*doc, {0, doc->textSize}); !anchors.empty() && below(2) == 0;
             anchors = rtAnchorsInRange(*doc, {0, doc->textSize}))
            rtSelectInSubref(*doc, anchors[below(std::ssize(anchors))].subref, 0, 0);
        rtPlaceCaret(*doc, below(doc->textSize + 1));
    }

    void editSomehow() {
        const RtOffset at = below(doc->textSize + 1);
        // Up to five characters, cut off at the end of the text; the range may be empty.
        const RtRange some{at, std::min(at + below(6), doc->textSize)};
        // Eight of the twelve draws name an edit, and the other four, a third of them, type keys.
        switch (below(12)) {
        case 0: return rtInsertTable(*doc, kRtSelection, {.columnCount = 1 + below(3), .tableBorder = 0x81818181}, 2);
        // The caret may be outside a table and the index past its rows; the table calls have to
        // cope with both.
        case 1: return rtInsertTableRow(*doc, kRtSelection, below(3));
        case 2: return rtInsertTableColumn(*doc, kRtSelection, below(3), RtTab::at(40));
        case 3: return rtDeleteTableRow(*doc, kRtSelection, below(3));
        case 4: return rtDeleteTableColumn(*doc, kRtSelection, below(3));
        case 5: rtInsertSubref(*doc, rtNewSubref(), kRtSelection, false, {u"n"}); return;
        case 6: return rtDeleteText(*doc, some);
        case 7:
            return rtSetStyleInfo(*doc, some, {.pointSize = toFixed(10 + 10 * below(2))},
                                  RtStyleMask::of(RtStyleField::PointSize));
        default:
            for (const char16_t key : kKeys[below(4)])
                rtInsertText(*doc, {&key, 1}, kRtSelection, RtInsertMode::Flushed);
        }
    }

    /// What can be seen of the current text and all that is nested in it.
    struct Survey {
        std::vector<RtRect> pieces;
        std::vector<std::int32_t> styleUses;
    };

    // Calls itself for nested texts and adds to the same result, so style uses are summed over the
    // whole document.
    void survey(Survey& result) {
        EXPECT_TRUE(isConsistent(*doc));
        for (const RtTextBlock& block : doc->textBlocks)
            for (const RtLineRecord& piece : block.lines)
                if (!piece.isTerminator()) result.pieces.push_back(piece.rect);
        // The last run is left out: it closes the list and uses no style.
        for (std::int32_t i = 0; i + 1 < doc->styleRuns.count(); ++i) ++result.styleUses[doc->styleRuns[i].index];

        for (RtOffset at = 0; at < doc->textSize; ++at) {
            // Cells end in a tab and rows in a carriage return, so a return inside a table must
            // stand in the last column.
            if (rtGetCharAt(*doc, at) == u'\r' && rtIsInTable(*doc, at)) {
                EXPECT_EQ(rtGetTableColumn(*doc, at) + 1, rtGetTableColumnCount(*doc, at)) << shown(*doc);
            }
            if (rtGetCharAt(*doc, at) != kRtSubrefChar) continue;
            // The sub-document is entered for the life of this object, so the loop condition reads
            // the size of the outer text again.
            const RtSubrefScope inside(*doc, *rtGetSubrefAtOffset(*doc, at));
            survey(result);
        }
    }

    Survey layOutAndSurvey() {
        static_cast<void>(rtGetDocHeight(*doc));
        Survey result{{}, std::vector<std::int32_t>(doc->styles.size())};
        survey(result);
        return result;
    }

private:
    // The fixed seed makes a failing step number lead to the same edits on the next run.
    std::mt19937 random_{11};
};

TEST_F(NestedEditingTest, RandomEditsKeepTablesWholeAndLayOutAsAFreshLayoutWould) {
    // Stops at the first failure, since later steps would build on a damaged document.
    for (int step = 0; step < 1000 && !HasFailure(); ++step) {
        SCOPED_TRACE(step);
        if (step % 50 == 0) doc = makeDocument(u"some text\rmore", 400);
        moveSomewhere();
        editSomehow();

        // The survey starts from the current text, so the root has to be current for it to reach
        // everything.
        rtLeaveAllSubrefs(*doc);
        const Survey edited = layOutAndSurvey();
        // A use count below zero is compared as no use, and style 0 is left out.
        for (std::int32_t i = 1; i < doc->styles.count(); ++i)
            EXPECT_EQ(std::max(doc->styles[i].useCount, 0), edited.styleUses[i]);

        // Nested boxes and the root's lines are both discarded, so the second survey sees nothing
        // carried over from the edit.
        rtInvalidateNestedSubrefs(*doc, {0, doc->textSize});
        rtInvalidateRange(*doc, 0, doc->textSize);
        EXPECT_TRUE(layOutAndSurvey().pieces == edited.pieces) << shown(*doc);
    }
}

} // namespace
} // namespace quillet::test
