/*
 * Builds questions of many types and checks how their items draw: as collected text, as ink in an
 * image, and as a PDF that is read back. The printed checks run pdftotext, pdftoppm and pdfimages
 * on the finished file, so these programs must be installed. Most expectations are whole strings
 * in which the question number, taken from the order of adding, comes first; adding a question in
 * between shifts the numbers after it.
 */
#include "ItemFixture.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MRowNodes.h"
#include "model/resources/MGraphicResource.h"
#include "model/text/RichTextMarkupReader.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/PrintJob.h"
#include "render/items/BlockItems.h"
#include "render/items/InfoBlock.h"
#include "support/Pixels.h"
#include "support/Programs.h"

namespace quillet::test {
namespace {

using enum QuestionType;
using testing::HasSubstr;
using testing::Not;

constexpr gfx::Pixel kBlue = 0xFF0000FF;

// Counts exact matches, so pixels blended with their surroundings at the edge of a picture or
// letter are left out.
int countPixels(const gfx::Image& image, gfx::Pixel pixel) {
    int count = 0;
    for (int y = 0; y < image.size().height; ++y)
        for (int x = 0; x < image.size().width; ++x) count += image.pixel(x, y) == pixel;
    return count;
}

class QuestionItemTest : public ItemFixture {
protected:
    MRefPtr<MGraphicResource> newBlueSquare() {
        const auto graphic = exam.exam->getResourceManager()->newGraphicResource(GraphicKind::Image);
        graphic->setFromKitImage(gfx::Image{{24, 24}, kBlue}, {72, 72});
        return graphic;
    }

    void addEquationAndPicture(MFormattedText& text) {
        // An empty selection at the very end makes what follows go in behind the existing text
        // instead of replacing some of it. The tests look for the digits 355 and 113 to see that
        // the equation was drawn.
        text.setSelection(text.getTextLength(), text.getTextLength());
        RichTextMarkupReader{u" \\f\\o355\\x113\\x\\f ", text}.run();
        insertGraphicReference(text, *newBlueSquare(), GraphicPlacement::Inline);
    }

    /// Has `drawPages(job)` draw into a PDF, and answers its path.
    template <class Drawing>
    std::string print(Drawing drawPages) {
        // A second call in the same test writes to the same path, so what is needed from the first
        // file must be read before that.
        const std::string path = folder / "pages.pdf";
        gfx::PrintJob job{{}, {.pdfPath = path}, "Quiz"};
        drawPages(job);
        // The callers read the file as soon as the path is returned, so the job must be finished
        // by then.
        job.finish();
        return path;
    }

    /// All the questions, one beneath another.
    void drawAll(gfx::Port& port, ItemFlags flags = DisplayCode::Printed) {
        // The top of a question is the bottom of the one before. Nothing here starts a new page,
        // so the questions of a test must fit on one.
        int top = 36;
        for (const auto& node : exam.node()->getChildren()) {
            ScreenDevice device{port, gfx::Rect::at({36, top}, {kWidth, heightOf(*node, flags)})};
            draw(*node, device, flags);
            top = device.getBottom();
        }
    }

    gfx::Image printedPage() {
        const std::string pdf = print([&](gfx::PrintJob& job) { drawAll(job.beginPage()); });
        // At 72 dots to the inch a pixel is one point. Without a name for its output pdftoppm
        // writes the image to standard output, where it is read from.
        return gfx::readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "72", pdf})));
    }
};

TEST_F(QuestionItemTest, EveryTypeDrawsItsEquationAndPictureEverywhereWithinItsMeasuredHeight) {
    exam.exam->setOptionLetters("ABERNLDQT");
    for (const QuestionSpec& spec : everyQuestionType()) {
        SCOPED_TRACE(spec.text);
        const auto node = exam.add(spec);
        addEquationAndPicture(*node->getQuestion()->getText());
        for (const ItemFlags flags : {DisplayCode::Printed, DisplayCode::OutlineText}) {
            // With room to spare, so that no clip hides what is drawn too low.
            const int height = heightOf(*node, flags);
            gfx::ImagePort port{{kWidth, height + 100}};
            ScreenDevice row{port};
            draw(*node, row, flags);
            EXPECT_LE(inkBounds(port.image()).bottom, height);
            // The square has 24 by 24 pixels, 576 in all. Asking for more than 225 leaves room for
            // scaling and blended edges, but not for a missing picture.
            EXPECT_GT(countPixels(port.image(), kBlue), 15 * 15);
        }
        EXPECT_THAT(textOf(*node), testing::AllOf(HasSubstr(spec.text.toUtf8()), testing::ContainsRegex("355.*113")));
    }

    const std::string pdf = print([&](gfx::PrintJob& job) {
        for (const auto& node : exam.node()->getChildren()) {
            // Each question gets a page of its own, in the order of adding, so that page n below
            // belongs to the nth specification.
            ScreenDevice page{job.beginPage(), gfx::Rect::at({36, 36}, {kWidth, heightOf(*node)})};
            draw(*node, page);
        }
    });
    int page = 0;
    for (const QuestionSpec& spec : everyQuestionType()) {
        const std::string number = std::to_string(++page);
        EXPECT_THAT(outputOf("pdftotext", {"-f", number, "-l", number, pdf, "-"}),
                    testing::AllOf(HasSubstr(spec.text.toUtf8()), HasSubstr("355"), HasSubstr("Diff: 0")));
    }
    const std::string images = outputOf("pdfimages", {"-list", pdf});
    // The list starts with two lines of heading, followed by one line for each image. With 8
    // questions, for example, it must have at least 10 lines.
    EXPECT_GE(std::ranges::count(images, '\n'), 2 + page);
}

TEST_F(QuestionItemTest, AStudentsPageIsTheSameWhateverTheAnswersAre) {
    exam.exam->setOptionLetters("B");
    std::vector<MRefPtr<MNode>> nodes;
    for (const QuestionSpec& spec : everyQuestionType())
        if (spec.type != Matching) nodes.push_back(exam.add(spec));
    const gfx::Image before = printedPage();
    for (const auto& node : nodes) EXPECT_THAT(textOf(*node), Not(HasSubstr("X")));

    // Changes what only the teacher should see: which answers are right, the pinning, the label
    // and the feedback.
    for (const auto& node : nodes) {
        const auto question = node->getQuestion();
        node->setMovable(false);
        node->setIDLabel("ALG 1-1+");
        question->setTrueFalseAnswer(!question->getTrueFalseAnswer());
        for (const auto& answer : question->getAnswers()) {
            answer->setCorrect(!answer->isCorrect());
            answer->setPinned(!answer->isPinned());
            answer->getOrCreateFeedback()->setPlainText("Feedback");
            // Choices are printed on the student's page, so their wording has to stay. Where there
            // are none, the answer text must not show and may change.
            if (!question->hasChoices()) answer->getText()->setPlainText("Another answer");
        }
    }
    // Two blank pages would be equal as well, so the first must have ink.
    EXPECT_FALSE(inkBounds(before).isEmpty());
    EXPECT_TRUE(sameImage(before, printedPage()));
}

TEST_F(QuestionItemTest, TheKeyAndTheSheetOfEveryType) {
    for (QuestionSpec spec : everyQuestionType()) {
        // The asterisk marks an answer as correct. A sole answer without it gets one, so that the
        // key has something to show. The loop variable is a copy, which leaves the shared
        // specifications alone.
        if (spec.answers.size() == 1 && !spec.answers[0].startsWith("*")) spec.answers[0].insert(0, "*");
        exam.add(spec);
    }
    const char* keys[] = {"1) C", "2) It has only one divisor.",      "3) 2",       "4) 49", "5) TRUE",
                          "6) B", "7) A number that divides another", "8) 5 and -5"};
    // The prompt is turned on for the student's page, and the key must still have nothing but TRUE
    // after the number.
    changeOptions([](DisplayOptions& options) { options.trueFalsePrompt = true; });
    int number = 0;
    for (const char* key : keys) {
        const auto node = exam.node(++number);
        EXPECT_EQ(textOf(*node, DisplayCode::AnswerKey), key);
        EXPECT_THAT(textOf(*node, DisplayCode::AnswerSheet), testing::MatchesRegex(std::to_string(number) + "\\) _+"));
    }

    // With both options off, question 6 loses its choices and its key gives the answer itself
    // instead of a letter. Question 7 turns around: it now shows the definition and its key gives
    // the term.
    changeOptions([](DisplayOptions& options) { options.bimodalDisplay = options.vocabularyDisplay = false; });
    EXPECT_EQ(textOf(*exam.node(6)), "6) Halve 18.");
    EXPECT_EQ(textOf(*exam.node(6), DisplayCode::AnswerKey), "6) 9");
    EXPECT_EQ(textOf(*exam.node(7)), "7) A number that divides another");
    EXPECT_EQ(textOf(*exam.node(7), DisplayCode::AnswerKey), "7) Divisor");
}

TEST_F(QuestionItemTest, ATrueOrFalseTooWideForANarrowColumnOfAKeyGoesOnBelowInsteadOfBeingCutOff) {
    // The large font makes the word FALSE too wide for the column of 90 below.
    exam.exam->setStyle(StyleRole::Explanation, MFont{kDefaultFontName, 30});
    const auto node = exam.add({.type = TrueFalse, .text = "Statement", .isTrue = false});
    struct Key {
        int height, ink;
    };
    const auto keyOf = [&](int width) {
        ScreenDevice measuring;
        // Measured directly, because heightOf uses the fixed width. The port is just as high as
        // the result, so anything drawn below it would be lost from the ink.
        const int height = createQuestionItem(*node, context, DisplayCode::AnswerKey)->measureHeight(width, measuring);
        gfx::ImagePort port{{width, height}};
        ScreenDevice key{port};
        draw(*node, key, DisplayCode::AnswerKey);
        return Key{height, width * height - countPixels(port.image(), gfx::kWhitePixel)};
    };

    const Key wide = keyOf(kWidth), narrow = keyOf(90);
    EXPECT_GT(narrow.height, wide.height);
    // A word cut off at the edge would lose much of its ink. A tenth is allowed, since letters set
    // at other places can be blended differently.
    EXPECT_NEAR(narrow.ink, wide.ink, wide.ink / 10);
}

TEST_F(QuestionItemTest, SeveralAnswersOrFeedbacksStandOneBeneathAnother) {
    exam.exam->setOptionLetters("AE");
    const auto matching = exam.add({.type = Matching, .text = "Premise", .answers = {"*one", "*two", "foil"}});
    const auto written = exam.add({.type = ShortAnswer, .answers = {"*a", "b"}, .feedback = {"one", "two"}});
    // The first answer is correct but has no text. The key must pass over it and show the second
    // alone.
    const auto essay = exam.add({.type = Essay, .answers = {"*", "*Model"}});
    EXPECT_EQ(textOf(*matching), "1) Column 1: Premise Column 2: one Foil: foil Answer: one two");
    // The bottom of one answer is exactly the top of the next: no gap and no overlap.
    EXPECT_EQ(areaOf("one", *matching, DisplayCode::AnswerKey).bottom,
              areaOf("two", *matching, DisplayCode::AnswerKey).top);
    EXPECT_EQ(areaOf("one", *written).bottom, areaOf("two", *written).top);
    EXPECT_EQ(textOf(*essay, DisplayCode::AnswerKey), "3) Model");
}

TEST_F(QuestionItemTest, LetteredRulesFitBesideTheQuestionAndWrapAfterZ) {
    exam.exam->setOptionLetters("B");
    const auto node = exam.add({.type = MultiplePart, .text = "List"});
    node->getQuestion()->setRuleLabels(true);
    // The 26 letters run out before the 28 rules do, so rules 27 and 28 are lettered a and b
    // again.
    node->getQuestion()->setRuleCount(28);
    EXPECT_THAT(textOf(*node), testing::MatchesRegex("1\\) List 1\\) a\\. _+ b\\. .* z\\. _+ a\\. _+ b\\. _+"));
    for (const Drawn& each : drawnTexts(*node)) EXPECT_LE(each.area.bottom, heightOf(*node));
}

TEST_F(QuestionItemTest, TheInformationBlockShowsWhatItsCodesAskFor) {
    const auto node =
        exam.add({.type = TrueFalse, .text = "Is it?", .topic = "Primes", .pageReference = "12", .difficulty = 2});
    exam.exam->setAnswerKeyLetters("LDQVZPT");
    EXPECT_EQ(textOf(*node, DisplayCode::AnswerKey),
              "1) FALSE ID: USER Diff: 2 Type: TF Var: 1 Points: 1 Page Ref: 12 Topic: Primes");
    // The weekday and the time are dropped, and the blank before the month stays.
    EXPECT_EQ(formatDate("Mon Jan 02 10:20:30 2006"), " Jan 02 2006");
}

TEST_F(QuestionItemTest, HeadingsInstructionsAndNumbersFollowTheRunsOfATest) {
    exam.exam->setInfoField(static_cast<int>(DisplayType::TrueFalse), "DECIDE");
    exam.exam->setInfoField(static_cast<int>(DisplayType::Essay), "WRITE");
    // The fixture has headings turned off. With renumbering, the count starts again at each run of
    // one type, so the essay after three true-or-false questions is number 1. The punctuation
    // chosen here puts a period where the other tests have a parenthesis.
    changeOptions([](DisplayOptions& options) {
        options.questionTypeHeaderMode = options.renumber = true;
        options.numberPunctuation = 1;
    });
    exam.addAll({{.type = TrueFalse, .text = "a", .instruction = "Read."},
                 {.type = TrueFalse, .text = "b", .instruction = "Read."},
                 {.type = TrueFalse, .text = "c", .instruction = "Think."},
                 {.type = Essay, .text = "d", .points = 5}});
    EXPECT_EQ(textOf(*exam.node(1)), "DECIDE Read. 1. a");
    // The type and the instruction are those of question 1, so neither is shown again.
    EXPECT_EQ(textOf(*exam.node(2)), "2. b");
    EXPECT_EQ(textOf(*exam.node(3)), "Think. 3. c");
    exam.exam->setOptionLetters("Z");
    EXPECT_EQ(textOf(*exam.node(4)), "WRITE Points: 5 1. d");
}

TEST_F(QuestionItemTest, ALongQuestionIsCutBetweenLinesAndEachIsPrintedOnce) {
    constexpr int kPageHeight = 200, kLines = 40;
    MString text;
    for (int line = 1; line <= kLines; ++line) text += MString::concat("[", MString{line}, "]\r");
    const auto node = exam.add({.text = text + "Pick", .answers = {"[first]", "*[second]"}});
    const int height = heightOf(*node);

    const std::string pdf = print([&](gfx::PrintJob& job) {
        // Here shown is the height already printed. The item is laid out in an area that starts
        // that far above zero, so findBreak looks for the end of the next piece from where the
        // last one stopped.
        for (int shown = 0, piece = 0; shown < height; shown += piece) {
            const auto item = createQuestionItem(*node, context, DisplayCode::Printed);
            const gfx::Rect whole{0, -shown, kWidth, height - shown};
            ScreenDevice measuring{gfx::nullPort(), whole};
            piece = item->findBreak(kWidth, kPageHeight, measuring);
            // Besides asking for well-filled pages, this keeps the loop from standing still on a
            // piece of zero. A failure leaves the lambda only, and the job is still finished.
            ASSERT_GT(piece, kPageHeight - 30);
            ScreenDevice page{job.beginPage(), {36, 36, 36 + kWidth, 36 + piece}};
            // The page is as high as the piece and clips the rest. With 190 already shown, for
            // example, the child starts at 36 - 190 = -154, which brings the first line not yet
            // printed to the top of the page.
            item->draw(page.createChild(whole.translated({36, 36})));
        }
    });
    MString printed = MString::fromUtf8(outputOf("pdftotext", {pdf, "-"}));
    for (int line = 1; line <= kLines; ++line)
        EXPECT_EQ(printed.replace(MString::concat("[", MString{line}, "]"), ""), 1) << line;
    for (const char* once : {"1)", "A)", "[first]", "B)", "[second]"}) EXPECT_EQ(printed.replace(once, ""), 1) << once;
}

TEST_F(QuestionItemTest, ThePiecesOfAMatchingBlockCarryTheirLettersEvenWithoutQuestionNumbers) {
    changeOptions([](DisplayOptions& options) { options.hideNumbers = true; });
    const auto node = exam.add({.type = Matching, .text = "Premise", .answers = {"Match"}, .instruction = "Pair up."});
    const auto textOfItem = [](AbstractItem&& item) {
        PlainTextSink sink;
        item.draw(sink);
        return sink.getCollectedText().trimmed();
    };
    EXPECT_EQ(textOfItem(QuestionHeaderItem{*node, context, DisplayCode::Printed}), "Pair up.");
    EXPECT_EQ(textOfItem(FixedAnswerItem{*node, context, DisplayCode::Printed, "C"}), "Premise");
    EXPECT_EQ(textOfItem(FixedAnswerItem{*node, context, DisplayCode::AnswerKey, "C"}), "C");
    // The position counts from 1, so 9 gives the letter I. The letter stays although the question
    // numbers are hidden.
    EXPECT_EQ(textOfItem(AnswerChoiceItem{*node, *node->getQuestion()->getAnswer(1), context, DisplayCode::Printed, 9}),
              "I) Match");
}

TEST_F(QuestionItemTest, RowsOfATestbankAndOfOtherContent) {
    TestBank bank{pathOf("Algebra.BOK")};
    const auto node = bank.chapter("Numbers").section("Sums").add({.text = "1 + 1", .answers = {"*2", "3"}});
    bank.book->setOptionLetters("A");
    // The rows belong to the book, so they need its context instead of the one that the fixture
    // made for the exam.
    const BookDisplayContext bookContext{*bank.book};
    const auto rowText = [&](MNode& row, ItemFlags flags) {
        PlainTextSink sink;
        createQuestionItem(row, bookContext, flags)->draw(sink);
        return sink.getCollectedText().toUtf8();
    };
    EXPECT_THAT(rowText(*bank.node(1), DisplayCode::Plain), testing::MatchesRegex("\nChapter 1 +Numbers"));
    EXPECT_THAT(rowText(*node, DisplayCode::Plain), testing::EndsWith(node->getLabel().toUtf8()));
    EXPECT_THAT(rowText(*node, DisplayCode::OutlineText), testing::ContainsRegex("1 \\+ 1.*Answer: +A"));
    // The exact comparison also shows that this row has no line break in front, unlike the chapter
    // row above.
    EXPECT_EQ(rowText(*MAnswerNode::rowFor(*node->getQuestion()->getAnswer(2), *node), DisplayCode::Plain), "3");

    const auto graphicRow = dbNew<MResourceNode>();
    graphicRow->setResource(newBlueSquare());
    gfx::ImagePort port{{10, 30}};
    ScreenDevice narrow{port};
    draw(*graphicRow, narrow);
    // The square of 24 is shrunk to the width of 10 and keeps its proportions. The port is 30
    // high, so it is the width that limits it.
    EXPECT_EQ(inkBounds(port.image()), (gfx::Rect{0, 0, 10, 10}));
}

} // namespace
} // namespace quillet::test
