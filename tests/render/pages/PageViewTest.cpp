/*
 * Acts as a user of the page view would, with clicks, arrow keys and edits in place, and checks
 * what stays selected or open when the layout is made again. The constructor paginates twenty
 * questions and puts a fake editor into the host's display context, so the layout opens, moves and
 * closes that editor by itself. A test leaves text in editor.typed, and the code under test has to
 * fetch it through storeText(). The last case puts outline rows in place of pages but shares the
 * same editor.
 */
#include "PagesFixture.h"

#include "render/elements/InPlaceEditor.h"
#include "render/pages/OutlineRowGroup.h"
#include "render/pages/PageFurniture.h"
#include "support/Pixels.h"

namespace quillet::test {
namespace {

using testing::ElementsAre;

// Stands in for the real text editor and records the text and areas it is given. A null text means
// that no edit is open.
struct FakeEditor : InPlaceEditor {
    void open(const Request& request) override {
        text = request.text;
        areas = request.areas;
    }
    void setAreaRects(const std::vector<gfx::Rect>& moved) override { areas = moved; }
    void storeText() override {
        // Taking the typed text out of the optional stores it once; a further call without new
        // typing leaves the model alone.
        if (typed) text->setPlainText(*std::exchange(typed, {}));
    }
    void close() override { text = nullptr; }

    MRefPtr<MFormattedText> text;
    std::vector<gfx::Rect> areas;
    std::optional<MString> typed;
};

gfx::Point pointIn(PrintElement& within, TextKind kind) {
    // Uses the first element of that kind below the given one. There must be one, since the result
    // is not checked for null.
    return within.find([kind](const PrintElement& element) { return element.getKind() == kind; })->getRect().center();
}

class PageViewTest : public PagesFixture {
protected:
    PageViewTest() {
        host.getDisplayContext().view.textEditor = &editor;
        host.getDisplayContext().view.editingEnded = [this](PrintElement&) { ++editsEnded; };
        addChoiceQuestions(1, 20, "Solve.");
        layout.paginate();
    }

    gfx::Point at(int question, TextKind kind = QuestionTag::Body) {
        return pointIn(*layout.findElementForNode(*quiz.node(question)), kind);
    }
    std::vector<int> selected() {
        // Questions appear as their position in the test and answers as their negated display
        // value, so -4 is a fourth choice and cannot be mistaken for question 4.
        std::vector<int> numbers;
        // Declaring the list in the loop's head keeps it alive for as long as its items are
        // walked.
        for (const NodeList nodes = layout.getSelectedNodes(); const auto& node : nodes.items())
            numbers.push_back(node->getQuestion() ? node->getIndexInParent() : -node->getDisplayValue());
        return numbers;
    }

    FakeEditor editor;
    int editsEnded = 0;
    // Declared after the editor and so destroyed before it, while the pointer in the display
    // context is still valid.
    ExamLayout layout{host};
};

TEST_F(PageViewTest, ClicksAndArrowsSelectQuestionsOrAnswersButNeverBoth) {
    layout.handleClick(at(2));
    layout.handleClick(at(5), {.extend = true});
    EXPECT_THAT(selected(), ElementsAre(2, 3, 4, 5));
    // Extending again measures from the first click at 2, so the range shrinks to 2, 3 and 4. The
    // toggle then takes out 3, and the one on an answer of question 9 is refused because questions
    // are selected.
    layout.handleClick(at(4), {.extend = true});
    layout.handleClick(at(3), {.toggle = true});
    layout.handleClick(at(9, QuestionTag::Answer), {.toggle = true});
    // A press that may begin a drag on a question already selected keeps the whole selection, so
    // that all of it can be dragged.
    layout.handleClick(at(2), {.mayDrag = true});
    EXPECT_THAT(selected(), ElementsAre(2, 4));
    layout.paginate();
    EXPECT_THAT(selected(), ElementsAre(2, 4));

    layout.handleClick(at(1));
    EXPECT_FALSE(layout.moveSelection(Direction::Up));
    while (layout.moveSelection(Direction::Down)) {
    }
    EXPECT_THAT(selected(), ElementsAre(20));

    layout.handleClick(at(7, QuestionTag::Answer));
    // Arrows that start on an answer stay among the answers of its question and stop at the fourth
    // instead of going on to question 8.
    while (layout.moveSelection(Direction::Down)) {
    }
    EXPECT_THAT(selected(), ElementsAre(-4));
    EXPECT_EQ(layout.getCurrent()->getNode()->getParent(), quiz.node(7));
    EXPECT_EQ(layout.nodeNear(at(7, QuestionTag::Answer), ModelClass::Question), quiz.node(7).get());

    // The current element is an answer inside the removed question, so it and the anchor have to
    // be cleared as well or they would refer to an element that is gone.
    layout.removeForNode(*quiz.node(7));
    EXPECT_FALSE(layout.getCurrent() || layout.getAnchor());
    EXPECT_FALSE(layout.handleClick({1, 1}));
}

TEST_F(PageViewTest, HeadersAreSelectedTogetherAndAPageBreakCanBeDeleted) {
    setAdornmentText(*quiz.exam, AdornmentPlace::OtherPageHeader, "Unit 3");
    quiz.node(2)->setPageBreak(true);
    layout.paginate();
    layout.handleClick(pointIn(layout, kAdornmentKind));
    // One click selects the header on every page that shows it, which is each page but the first.
    EXPECT_EQ(layout.countSelected(), layout.getPageCount() - 1);
    EXPECT_FALSE(layout.querySelected());

    layout.selectElement(layout.find([](PrintElement& element) { return dynamic_cast<PageBreakMarker*>(&element); }));
    EXPECT_EQ(layout.countSelected(), 1);
    // For the marker the call returns true and takes the break off the question, whereas for the
    // headers above it returned false.
    EXPECT_TRUE(layout.querySelected());
    EXPECT_FALSE(quiz.node(2)->hasPageBreak());
}

TEST_F(PageViewTest, AnEditFollowsItsTextOverPagesAndOnlyThatQuestionIsLaidOutAgain) {
    ASSERT_TRUE(layout.beginEditAt(at(3)));
    ASSERT_EQ(editor.text, quiz.node(3)->getQuestion()->getText());
    // A change that the layout is not told of shows which questions it measured.
    const int untouchedHeight = layout.getNodeRect(*quiz.node(12))->height();
    quiz.node(12)->getQuestion()->getText()->setPlainText(numberedLines("line", 3));

    editor.typed = numberedLines("line", 70);
    // Dropping one question makes the next paginate() measure that one again and reuse the rest.
    // Question 12 therefore keeps its old height although its text has grown to three lines.
    layout.dropCachedElements(*quiz.node(3));
    layout.paginate();
    // Seventy lines do not fit on the first page, so the editor receives one area for each page
    // that the text covers.
    ASSERT_EQ(editor.areas.size(), 2U);
    EXPECT_EQ(layout.pageIndexAt(editor.areas[1].center()), 2);
    EXPECT_EQ(layout.getEditedElement()->getRect(), editor.areas[0]);
    EXPECT_EQ(layout.getNodeRect(*quiz.node(12))->height(), untouchedHeight);

    editor.typed = "Short again";
    layout.handleClick(at(1));
    EXPECT_FALSE(editor.text);
    EXPECT_EQ(editsEnded, 1);
    EXPECT_EQ(quiz.node(3)->getQuestion()->getText()->getPlainText(), u"Short again");
    // With nothing dropped beforehand, this call measures every question, and the change to
    // question 12 shows at last.
    layout.paginate();
    EXPECT_GT(layout.getNodeRect(*quiz.node(12))->height(), untouchedHeight);

    quiz.node(5)->lock();
    layout.paginate();
    EXPECT_FALSE(layout.beginEditAt(at(5)));
}

TEST_F(PageViewTest, APageAloneHoldsTheElementsOfItsQuestionsUntilALayoutReusesThem) {
    const auto heldOffThePages = [this] {
        int shown = 0;
        layout.forEach([&shown](PrintElement&) { ++shown; });
        // Counts the elements that exist but cannot be reached from the pages, such as those kept
        // for reuse.
        return PrintElement::getLiveCount() - shown;
    };
    const auto questionRects = [this] {
        std::vector<gfx::Rect> rects;
        for (int number = 1; number <= 20; ++number) rects.push_back(*layout.getNodeRect(*quiz.node(number)));
        return rects;
    };
    // Besides the empty headers, only a question that a page cuts is kept apart from it.
    const int apartAtFirst = heldOffThePages();
    const auto rects = questionRects();

    layout.handleClick(at(4));
    layout.dropCachedElements(*quiz.node(2));
    layout.paginate();
    // After a partial layout the questions' elements are kept apart from the pages for the next
    // one, so the number rises to more than four times what it was.
    EXPECT_LT(apartAtFirst * 4, heldOffThePages());
    EXPECT_EQ(questionRects(), rects);
    EXPECT_THAT(selected(), ElementsAre(4));
    // The elements kept apart must not be counted as a second selection of the same question.
    EXPECT_EQ(layout.countSelected(), 1);
}

TEST_F(PageViewTest, OutlineRowsKeepTheirSelectionAndEditWhenTheyAreRenderedAgain) {
    TestBank bank{pathOf("Algebra.BOK")};
    const auto question = bank.chapter("Sums").add(choiceQuestion(1));
    BookDisplayContext context{*bank.book};
    context.view.textEditor = &editor;
    OutlineRowGroup rows{context, 500};
    rows.insertRow(1, *question);
    // Inserting at 1 again pushes the question down, so the chapter is row 1 and the question row
    // 2.
    rows.insertRow(1, *bank.node(1));
    EXPECT_EQ(rows.selectNodes(NodeList{question}), 1);

    const int chapterHeight = rows.setRow(1, DisplayCode::Plain);
    rows.placeRow(2, chapterHeight);
    EXPECT_GT(rows.setRow(2, DisplayCode::OutlineText), chapterHeight);
    // Setting a row replaces what it shows, so both the selection and the current element have to
    // be carried over to the new row.
    EXPECT_TRUE(rows.getRow(2)->isSelected());
    EXPECT_EQ(rows.getCurrent(), rows.getRow(2));

    ASSERT_TRUE(rows.beginEditAt(pointIn(*rows.getRow(1), NodeTag::DisplayValue)));
    EXPECT_EQ(editor.text->getPlainText(), u"Sums");
    editor.typed = "Sums and";
    rows.setRow(1, DisplayCode::Plain);
    rows.placeRow(1, 100);
    EXPECT_EQ(editor.areas.at(0).top, 100);
    editor.typed = "Sums and differences";
    // Removing the row that is being edited has to store the pending text in the chapter's name
    // before the editor closes.
    rows.removeRow(1);
    EXPECT_EQ(bank.node(1)->getName(), u"Sums and differences");
    EXPECT_FALSE(editor.text);
}

} // namespace
} // namespace quillet::test
