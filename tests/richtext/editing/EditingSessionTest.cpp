/*
 * Drives one document, drawn into an image port, through a seeded random run of caret moves, key
 * presses, cuts, pastes, format changes and insertions. act() notes the text as it is, picks an
 * action and stores the undo record that is prepared before the change. After each action the
 * document must be consistent and the picture must equal that of a complete redraw. The stored
 * steps are then undone from the newest back, each against its noted text, and performed again
 * from the oldest on to reach the end result once more.
 */
#include "platform/gfx/ImagePort.h"
#include "platform/os/Fixed.h"
#include "richtext/document/Blocks.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/Undo.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

#include <random>
#include <sstream>
#include <vector>

namespace quillet::test {
namespace {

constexpr RtDrawMode kDraw = RtDrawMode::Best;

/// One line for each character, with all that hangs on it.
void describeText(RtDocument& doc, std::ostream& out) {
    for (RtOffset at = 0; at < doc.textSize; ++at) {
        const RtStyleInfo& style = rtGetStyleAtOffset(doc, at);
        const RtParInfo& paragraph = rtGetParInfoAtOffset(doc, at);
        out << int{rtGetCharAt(doc, at)} << " size " << style.pointSize << " object "
            << (style.embedRef ? style.embedRef->width : 0) << " align " << static_cast<int>(paragraph.justification)
            << " columns " << paragraph.table.columnCount << " link " << rtGetLinkInfo(doc, at).has_value() << '\n';
        if (RtSubref* subref = rtGetSubrefAtOffset(doc, at)) {
            // The recursion reads doc.textSize as the size of the sub-document's text, so the
            // scope must end before the loop tests its own bound again.
            const RtSubrefScope inside{doc, *subref};
            describeText(doc, out << "{\n");
            out << "}\n";
        }
    }
}

/// Someone typing, selecting, cutting and pasting in a window that shows text with a table, a link, pictures and
/// sub-documents.
class EditingSessionTest : public testing::TestWithParam<unsigned>, public RtEngine {
protected:
    EditingSessionTest() : RtEngine(Fonts::Real) {
        rtNewLink(*doc, {.range = RtRange{10, 25}});
        // The first sentence has 44 characters and two returns follow it, so 46 is where the
        // second sentence starts. The sub-document goes in at 30 afterwards, as an earlier
        // insertion there would shift that start.
        rtInsertTable(*doc, 46, {.columnCount = 2, .tableBorder = rtUniformBorder(1)}, 2);
        rtInsertText(*doc, u"cell");
        rtInsertSubref(*doc, rtNewSubref(), 30, false, {u"x+1"});
        rtSetSelection(*doc, 4, 4);
        rtRedraw(*doc, RtDrawMode::Erase);
    }

    std::string describe() {
        std::ostringstream out;
        // The caret may be in a sub-document; the root scope makes the description cover the whole
        // text, so that those of two steps can be compared.
        const RtTextScope root{*doc};
        describeText(*doc, out);
        return out.str();
    }

    testing::AssertionResult windowIsUpToDate() {
        const gfx::Image shown = port.image();
        {
            // Nested texts are invalidated too, or the redraw could repeat a stale line and hide
            // the difference. The inner block gives the caret's own text back before the redraw.
            const RtTextScope root{*doc};
            rtInvalidateNestedSubrefs(*doc, {0, doc->textSize});
            rtInvalidateText(*doc, 0, doc->textSize);
        }
        rtRedraw(*doc, RtDrawMode::Erase);
        return shown == port.image() ? testing::AssertionSuccess()
                                     : testing::AssertionFailure() << "a redraw changed the window";
    }

    /// Answers what was done.
    int act() {
        // One note serves the whole action: only the arrows of case 1 are pressed more than once,
        // and they change no text.
        before = describe();
        const int action = below(16);
        switch (action) {
        case 0: moveCaret(); break;
        case 1: moveCaret(), press(below(2) ? u'\x1C' : u'\x1D', RtUndoVerb::None, 1 + below(12)); break;
        case 2: press(u'\b', RtUndoVerb::Backspace); break;
        case 3: press(u'\x7F', RtUndoVerb::ForwardDelete); break;
        case 4: cutOrPaste(); break;
        case 5: format(); break;
        case 6: insertObject(); break;
        default: press(u"Wij fy,  \r\t"[below(11)], RtUndoVerb::Typing);
        }
        return action;
    }

    struct Step {
        RtUndoPtr record;
        std::string before;
    };
    // Declared before the document, which is given its address, so it is built first and destroyed
    // after it.
    gfx::ImagePort port{{240, 400}};
    RtDocumentPtr doc = makeDocument(
        u"Which of these is the square root of eighty?\r\rIt lies between eight and nine, as you can check.", 220,
        &port);
    std::vector<Step> steps;

private:
    // Answers 0 to limit - 1, so the limit must be above zero. The remainder is taken unsigned, as
    // large numbers from the generator would turn negative as an int.
    int below(int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); }

    void record(RtUndoPtr undo) {
        // A null record adds no step: a key that joins the run before it is covered by that run's
        // record and its earlier note.
        if (undo) steps.push_back({std::move(undo), before});
    }

    void moveCaret() {
        // Back to the root first, so that the sub-document is looked up there. With none left the
        // caret stays in the root; textSize below is that of the text just entered.
        rtEnterSubrefChain(*doc, nullptr, RtRange{}, kDraw);
        if (RtSubref* subref = below(4) == 0 ? rtGetNthSubref(*doc, 1) : nullptr)
            rtEnterSubrefChain(*doc, subref, RtRange{}, kDraw);
        const RtOffset at = below(doc->textSize + 1);
        rtSetSelection(*doc, at, at, 0, kDraw);
    }

    /// Without a verb the key is an arrow, pressed with Shift.
    void press(char16_t key, RtUndoVerb verb, int times = 1) {
        for (; times > 0; --times) {
            record(rtPrepareKeyUndo(*doc, verb, steps.empty() ? nullptr : steps.back().record.get()));
            rtInsertText(*doc, {&key, 1}, kRtSelection, RtInsertMode::Typed,
                         verb == RtUndoVerb::None ? RtSelect::Extend : 0, kDraw);
        }
    }

    void cutOrPaste() {
        // A cut needs a selection. Otherwise the last cut is pasted, and before the first cut
        // nothing happens.
        if (doc->selectCount > 0 && below(2)) {
            record(rtPrepareUndo(*doc, RtUndoVerb::Delete));
            clipboard = rtCutRange(*doc, std::nullopt, kDraw);
        } else if (clipboard) {
            record(rtPrepareUndo(*doc, RtUndoVerb::Paste, {.source = clipboard.get()}));
            rtPasteDocument(*doc, *clipboard, kRtSelection, false, kDraw);
        }
    }

    void format() {
        record(rtPrepareUndo(*doc, RtUndoVerb::Format));
        if (below(2))
            rtSetStyleInfo(*doc, std::nullopt, {.pointSize = toFixed(8 + below(10))},
                           RtStyleMask::of(RtStyleField::PointSize), kDraw);
        else
            rtSetParInfo(*doc, std::nullopt, {.justification = static_cast<RtJustification>(below(4))},
                         RtParMask::of({RtParField::Justification}), kDraw);
    }

    void insertObject() {
        // A sub-document goes in only at a bare caret and fills one place, hence length 1. A
        // rectangle, 5 to 34 wide, may also replace a selection.
        if (doc->selectCount == 0 && below(2)) {
            record(rtPrepareUndo(*doc, RtUndoVerb::Insert, {.length = 1}));
            rtInsertSubref(*doc, rtNewSubref(), kRtSelection, false, {u"ab"}, kDraw);
        } else {
            record(rtPrepareUndo(*doc, RtUndoVerb::InsertEmbed));
            rtInsertEmbedRef(*doc, rtNewEmbedRef(RtEmbedType::Rectangle, RtRect{0, 0, 5 + below(30), 18}), kRtSelection,
                             {}, kDraw);
        }
    }

    std::mt19937 random{GetParam()};
    RtDocumentPtr clipboard;
    std::string before;
};

TEST_P(EditingSessionTest, TheWindowKeepsUpAndEveryChangeCanBeTakenBack) {
    for (int i = 0; i < 150; ++i) {
        const int action = act();
        ASSERT_TRUE(isConsistent(*doc)) << "step " << i << ", action " << action;
        ASSERT_TRUE(windowIsUpToDate()) << "step " << i << ", action " << action;
    }
    const std::string result = describe();
    // A record fits the document as its change left it, so the newest goes first. The verb is read
    // before the answer, which does the change again, takes the record's place.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const int verb = static_cast<int>(rtGetUndoVerb(step->record.get()));
        step->record = rtPerformUndo(*doc, *step->record, true, kDraw);
        ASSERT_EQ(describe(), step->before) << "undoing " << verb;
        ASSERT_TRUE(windowIsUpToDate()) << "undoing " << verb;
    }
    // By now the records redo, so the oldest goes first. No answers are asked for, as nothing is
    // undone after this.
    for (Step& step : steps) rtPerformUndo(*doc, *step.record, false);
    EXPECT_EQ(describe(), result);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditingSessionTest, testing::Range(0U, 4U));

} // namespace
} // namespace quillet::test
