/*
 * Makes random changes to a document and to a plain model of it, one cell a character, and
 * compares the two after each change. Editor chooses places and lengths from the model's size, so
 * the two must agree before the next change starts. It stores undo records with the cells from
 * before them, which the first test uses to undo and redo the whole run twice. The second test
 * compares the lines left by a change with those of a complete new layout.
 */
#include "richtext/document/Blocks.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/Undo.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/selection/Selection.h"
#include "support/RtFixture.h"

#include <random>
#include <sstream>
#include <vector>

namespace quillet::test {
namespace {

struct Cell {
    char16_t unit = 0;
    bool bold = false;
    std::int32_t indent = 0; ///< Of its paragraph.

    bool operator==(const Cell&) const = default;
};
/// One cell for each character, and a last one for the place after the text.
using Cells = std::vector<Cell>;

/// What the document should hold, kept the simplest way there is.
struct Model {
    // An int does not convert to a Cell, so the braces choose the count: one default cell, the
    // place after an empty text.
    Cells cells{1};

    RtOffset size() const { return static_cast<RtOffset>(cells.size()) - 1; }
    bool startsParagraph(RtOffset at) const { return at == 0 || cells[at - 1].unit == u'\r'; }

    // The first cell of a paragraph decides for the rest. In "ab\rc" indents of 10, 0, 0, 20 and 0
    // become 10, 10, 10, 20 and 20, the last being the end place.
    void spreadIndents() {
        for (RtOffset at = 1; at <= size(); ++at)
            if (!startsParagraph(at)) cells[at].indent = cells[at - 1].indent;
    }

    void insert(RtOffset at, std::u16string_view text) {
        // Bold comes from the character before, but at a paragraph start from the one that
        // follows. The end of the text has none to follow, so there a preceding return decides.
        const bool bold = cells[at > 0 && (!startsParagraph(at) || at == size()) ? at - 1 : at].bold;
        Cells added;
        for (const char16_t unit : text) added.push_back({unit, bold, cells[at].indent});
        cells.insert(cells.begin() + at, added.begin(), added.end());
    }

    void erase(RtRange range) {
        // A paragraph that is cut into passes its indent to what is joined to it. With "ab\r" at
        // 10 and "cd" at 20, erasing {0, 4} leaves "d" at 10, but erasing {0, 3} takes a whole
        // paragraph and leaves "cd" at 20. It has to happen before the cells go.
        if (!startsParagraph(range.begin) || !startsParagraph(range.end))
            cells[range.end].indent = cells[range.begin].indent;
        cells.erase(cells.begin() + range.begin, cells.begin() + range.end);
        spreadIndents();
    }

    /// Only the paragraphs that lie wholly in the pasted text bring their format.
    void paste(RtRange from, RtOffset at) {
        // Copied first, as cells inserted into the same vector would move the source.
        const Cells copy(cells.begin() + from.begin, cells.begin() + from.end);
        const std::int32_t indent = cells[at].indent;
        const bool atEnd = at == size();
        cells.insert(cells.begin() + at, copy.begin(), copy.end());
        RtOffset last = at + from.length();
        // The paragraph that runs on past the pasted text keeps the indent it had: after pasting
        // "b\rc" the loop steps back over "c" to the place after the return and sets it there. At
        // the end of the text an unfinished last paragraph has nothing to run into and is left to
        // the spreading.
        if (!atEnd || startsParagraph(last)) {
            while (last > at && !startsParagraph(last)) --last;
            cells[last].indent = indent;
        }
        spreadIndents();
    }

    void setIndent(RtRange range, std::int32_t indent) {
        while (!startsParagraph(range.begin)) --range.begin;
        // Marks the paragraphs up to the range's end; the spreading covers the rest of the last
        // one.
        for (RtOffset at = range.begin; at < range.end; ++at) cells[at].indent = indent;
        spreadIndents();
    }
};

testing::AssertionResult holds(RtDocument& doc, const Cells& cells) {
    if (auto sound = isConsistent(doc); !sound) return sound;
    const std::u16string text = rtGetText(doc);
    if (text.size() + 1 != cells.size())
        return testing::AssertionFailure() << text.size() << " units, not " << cells.size() - 1;
    for (RtOffset at = 0; at <= doc.textSize; ++at) {
        // At textSize the string gives its terminator, 0, which equals the unit of the model's end
        // cell; bold is not looked up there.
        const Cell actual{text[at], at < doc.textSize && rtGetStyleAtOffset(doc, at).has(RtStyleItem::Bold),
                          rtGetParInfoAtOffset(doc, at).leftIndent};
        if (actual != cells[at])
            return testing::AssertionFailure()
                   << "at " << at << " of " << doc.textSize << ": unit " << int{actual.unit} << ", bold " << actual.bold
                   << ", indent " << actual.indent << " for " << cells[at].indent;
    }
    return testing::AssertionSuccess();
}

/// Makes random changes to a document and its model, and keeps their undo records.
class Editor {
public:
    Editor(unsigned seed, RtOffset length) : random_(seed) {
        const std::u16string text = words(length);
        doc = RtEngine::makeDocument(text, 400);
        model.insert(0, text);
    }

    void change() {
        before_ = model.cells;
        switch (below(7)) {
        case 0: return insert();
        case 1: return erase();
        case 2: return type();
        case 3: return pressDelete();
        case 4: return paste();
        case 5: return setBold();
        default: return setIndent();
        }
    }

    struct Step {
        RtUndoPtr record;
        Cells before;
    };
    RtDocumentPtr doc;
    Model model;
    std::vector<Step> steps;

private:
    RtOffset below(RtOffset limit) { return static_cast<RtOffset>(random_() % static_cast<unsigned>(limit)); }
    // Mostly 1 to 30, but one time in eight up to about a quarter of the text: 1 to 151 for 600
    // characters.
    RtOffset someLength() { return 1 + below(below(8) == 0 ? model.size() / 4 + 1 : 30); }

    /// The ends of the text and of paragraphs are where things go wrong.
    RtOffset someOffset() {
        if (below(8) == 0) return below(2) * model.size();
        RtOffset at = below(model.size() + 1);
        if (below(3) == 0)
            while (!model.startsParagraph(at)) --at;
        return at;
    }

    RtRange selectSome() {
        const RtOffset length = someLength();
        // Half of the time the offset becomes the end instead of the beginning. The clamp keeps
        // the range inside: at 590 of 600, a length of 30 begins at 570 or 560. The text must be
        // no shorter than the length, as std::clamp needs ordered bounds.
        const RtOffset begin = std::clamp(someOffset() - below(2) * length, 0, model.size() - length);
        rtSetSelection(*doc, begin, begin + length);
        return {begin, begin + length};
    }

    RtOffset placeCaret() {
        const RtOffset at = someOffset();
        rtSetSelection(*doc, at, at);
        return at;
    }

    std::u16string words(RtOffset length) {
        std::u16string text;
        while (rtLength(text) < length)
            text += below(6) ? static_cast<char16_t>(u'a' + below(26)) : below(12) ? u' ' : u'\r';
        return text;
    }

    void record(RtUndoPtr undo) {
        if (undo) steps.push_back({std::move(undo), before_});
    }

    void press(RtUndoVerb verb, char16_t key) {
        // Noted anew for each key, as a run of keys can start a new record halfway.
        before_ = model.cells;
        record(rtPrepareKeyUndo(*doc, verb, steps.empty() ? nullptr : steps.back().record.get()));
        rtInsertText(*doc, {&key, 1}, kRtSelection, RtInsertMode::Typed);
    }

    void insert() {
        const std::u16string text = words(someLength());
        // Braced values are evaluated from left to right, so the caret is set before its offset is
        // read and the range is empty.
        const RtRange place = below(2) ? selectSome() : RtRange{placeCaret(), doc->selection[0].offset};
        record(rtPrepareUndo(*doc, RtUndoVerb::Insert, {.length = rtLength(text)}));
        rtInsertText(*doc, text);
        if (!place.empty()) model.erase(place);
        model.insert(place.begin, text);
    }

    void erase() {
        const RtRange range = selectSome();
        record(rtPrepareUndo(*doc, RtUndoVerb::Delete));
        rtDeleteText(*doc);
        model.erase(range);
    }

    void type() {
        const RtOffset at = placeCaret();
        const std::u16string text = words(1 + below(8));
        for (const char16_t key : text) {
            // The first key gets its bold from Model::insert. Later ones copy the key before
            // instead, which matters after a typed return, where Model::insert would look at the
            // character that follows.
            const bool first = doc->selection[0].offset == at;
            press(RtUndoVerb::Typing, key);
            const RtOffset caret = doc->selection[0].offset - 1;
            model.insert(caret, {&key, 1});
            // The typing style stays, also after a paragraph end.
            if (!first) model.cells[caret].bold = model.cells[caret - 1].bold;
        }
    }

    void pressDelete() {
        RtOffset at = placeCaret();
        const bool forward = below(2);
        for (int keys = 1 + below(8); keys > 0; --keys) {
            press(forward ? RtUndoVerb::ForwardDelete : RtUndoVerb::Backspace, forward ? u'\x7F' : u'\b');
            // At the edge of the text the key is still pressed, but it must change nothing.
            if (at == (forward ? model.size() : 0)) continue;
            if (!forward) --at;
            model.erase({at, at + 1});
        }
    }

    void paste() {
        const RtRange from = selectSome();
        // The copy is made before the caret moves, as it takes the selection. The range still fits
        // the model, whose cells change last.
        const RtDocumentPtr copy = rtCopyRange(*doc);
        const RtOffset at = placeCaret();
        record(rtPrepareUndo(*doc, RtUndoVerb::Paste, {.source = copy.get()}));
        rtPasteDocument(*doc, *copy);
        model.paste(from, at);
    }

    void setBold() {
        const RtRange range = selectSome();
        const bool bold = below(3) > 0;
        record(rtPrepareUndo(*doc, RtUndoVerb::Format));
        setStyleItem(*doc, range, RtStyleItem::Bold, bold);
        for (RtOffset at = range.begin; at < range.end; ++at) model.cells[at].bold = bold;
    }

    void setIndent() {
        const RtRange range = selectSome();
        const std::int32_t indent = 10 * below(6);
        record(rtPrepareUndo(*doc, RtUndoVerb::Format));
        setLeftIndent(*doc, range, indent);
        model.setIndent(range, indent);
    }

    std::mt19937 random_;
    Cells before_;
};

struct Scenario {
    unsigned seed;
    RtOffset length;
    RtOffset maxBlockLength;
    int changes;
};

class RandomEditsTest : public RtFixture, public testing::WithParamInterface<Scenario> {
protected:
    // Set before the test body makes its document, as the setting is a global one.
    RandomEditsTest() { rtGetGlobals().maxBlockLength = GetParam().maxBlockLength; }
};

TEST_P(RandomEditsTest, MatchAModelAndCanAllBeUndoneAndRedone) {
    Editor editor{GetParam().seed, GetParam().length};
    RtDocument& doc = *editor.doc;
    for (int i = 0; i < GetParam().changes; ++i) {
        editor.change();
        ASSERT_TRUE(holds(doc, editor.model.cells)) << "after change " << i;
    }
    // The second round performs the records that redoing answered.
    for (int round = 0; round < 2; ++round) {
        for (auto step = editor.steps.rbegin(); step != editor.steps.rend(); ++step) {
            // The answered record takes the slot, so after this loop the steps hold redo records,
            // and after the next one undo records again.
            step->record = rtPerformUndo(doc, *step->record, true);
            ASSERT_TRUE(holds(doc, step->before)) << "undoing " << static_cast<int>(rtGetUndoVerb(step->record.get()));
        }
        for (Editor::Step& step : editor.steps) step.record = rtPerformUndo(doc, *step.record, true);
        ASSERT_TRUE(holds(doc, editor.model.cells));
    }
}

/// One line of text for each piece, so that a failure shows the difference.
std::string laidOutPieces(RtDocument& doc) {
    (void)rtGetDocHeight(doc);
    std::ostringstream pieces;
    for (const RtTextBlock& block : doc.textBlocks) {
        // The last record of a block is left out. The size is unsigned, so a block needs at least
        // one record here.
        for (const RtLineRecord& piece : std::span(block.lines).first(block.lines.size() - 1)) {
            pieces << block.begin << '+' << piece.offset << " flags " << std::hex << piece.flags << std::dec << " x "
                   << piece.rect.left << ' ' << piece.rect.right << " y " << piece.rect.top << ' ' << piece.rect.bottom
                   << '\n';
        }
    }
    return pieces.str();
}

TEST_P(RandomEditsTest, LeaveTheLinesThatAFreshLayoutGives) {
    Editor editor{GetParam().seed + 100, GetParam().length};
    RtDocument& doc = *editor.doc;
    (void)rtGetDocHeight(doc);
    for (int i = 0; i < GetParam().changes; ++i) {
        editor.change();
        // Taken before the whole text is invalidated. The comparison leaves a fresh layout behind,
        // so a difference comes from the latest change alone.
        const auto patched = laidOutPieces(doc);
        rtInvalidateRange(doc, 0, doc.textSize);
        ASSERT_EQ(patched, laidOutPieces(doc)) << "after change " << i;
    }
}

// The second text is short but has a block limit of 200, so it needs several blocks; the third is
// longer than twice its limit of 16384 and gets fewer changes.
INSTANTIATE_TEST_SUITE_P(Texts, RandomEditsTest,
                         testing::Values(Scenario{1, 600, 16384, 400}, Scenario{2, 1500, 200, 400},
                                         Scenario{3, 40000, 16384, 25}));

} // namespace
} // namespace quillet::test
