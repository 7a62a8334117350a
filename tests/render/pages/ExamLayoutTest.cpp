/*
 * Builds small tests, lays them out and checks where questions, matching choices, headers, keys
 * and answer sheets land on the pages. Some cases call the fixture's print(), which makes a fresh
 * layout, writes a PDF and returns the text of its pages; others keep one ExamLayout, change a
 * question's text, paginate again and ask the elements for their pages and rectangles. Page
 * numbers count from 1 but the vectors of page texts from 0, hence the subtractions of 1. Cases
 * about page breaks grow some text line by line, so that the end of the page falls in many
 * different places.
 */
#include "PagesFixture.h"

#include "model/resources/MFormattedTextResource.h"
#include "platform/gfx/ImagePort.h"
#include "render/devices/ScreenDevice.h"
#include "render/pages/PageFurniture.h"
#include "support/Pixels.h"

#include <map>
#include <optional>
#include <ranges>
#include <regex>
#include <set>

namespace quillet::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class ExamLayoutTest : public PagesFixture {
protected:
    /// Every letter of the key must stand, on the page of its premise, before that premise's own match.
    static void expectKeyNamesTheMatches(const std::vector<std::string>& test, const std::string& key, int first,
                                         int last) {
        // If the key says "9) C", the page that holds "premise9." must also hold " C) match9.". An
        // ASSERT that fails in here leaves this helper but not the test that called it.
        for (int number = first; number <= last; ++number) {
            std::smatch letter;
            // The word boundary before the number keeps 9 from being found inside "19)". The
            // optional 1 after the letter admits labels such as A1, which a block with many
            // choices may need.
            ASSERT_TRUE(
                std::regex_search(key, letter, std::regex{"\\b" + std::to_string(number) + "\\) +([A-Z]1?)\\b"}));
            const int page = pageWith(test, tag("premise", number));
            ASSERT_GT(page, 0) << number;
            EXPECT_THAT(test[static_cast<std::size_t>(page - 1)],
                        ContainsRegex(" " + letter.str(1) + "\\) +match" + std::to_string(number) + "\\."));
        }
    }
};

TEST_F(ExamLayoutTest, FortyQuestionsPrintWithHeadersBreaksKeyAndAnswerSheet) {
    // The instruction changes at question 21, so each run prints its own heading, and the first
    // must appear once although its run goes on over a page break.
    addChoiceQuestions(1, 20, "Solve the problem.");
    addChoiceQuestions(21, 33, "Use the table.");
    quiz.addAll(everyQuestionType());
    // This break pins the pages that the checks below rely on: Stem3 closes page 1 and Stem4 opens
    // page 2.
    quiz.node(4)->setPageBreak(true);
    quiz.exam->setAnswerKeyOptions({.answerKeyOn = true, .answerSheetOn = true, .keyColumns = 2});
    setAdornmentText(*quiz.exam, AdornmentPlace::FirstPageHeader, "Name ______________________\r");
    setAdornmentText(*quiz.exam, AdornmentPlace::OtherPageHeader, "Unit 3, continued\r");
    setAdornmentText(*quiz.exam, AdornmentPlace::OtherPageFooter, "Sheet #");

    const auto pages = print();
    const int key = pageWith(pages, "Answer Key");
    // With the key on page 3 or later, pages[0] and pages[1] are sure to belong to the test
    // itself.
    ASSERT_GT(key, 2);
    // The key's page number serves as an end iterator here: a key on page 6 gives the pages with
    // index 0 to 4, which are all those before it.
    const std::string test = joined({pages.begin(), pages.begin() + key - 1});
    expectEachOnce(test, "Stem", 33);
    EXPECT_THAT(pages[0],
                AllOf(HasSubstr("Name _"), HasSubstr("Stem3."), Not(HasSubstr("Stem4.")), Not(HasSubstr("Sheet"))));
    // The # in the footer prints as the page number, so page 2 reads "Sheet 2". Page 1 has places
    // of its own for header and footer, and no footer was set for it.
    EXPECT_THAT(pages[1], AllOf(HasSubstr("continued"), HasSubstr("Stem4."), HasSubstr("Sheet 2")));
    EXPECT_EQ(countOf(test, "Solve the problem."), 1);
    EXPECT_THAT(test, AllOf(Not(HasSubstr("Answer:")), Not(HasSubstr("Page break")), Not(ContainsRegex("\\bX\\b"))));

    const std::string& keyPage = pages[static_cast<std::size_t>(key - 1)];
    EXPECT_THAT(keyPage, HasSubstr("Testname: UNIT 3"));
    // The index repeats the rule by which choiceQuestion() marks its answer: question 6 gives 6 %
    // 4 = 2, so the key must say C.
    for (int number = 1; number <= 33; ++number)
        EXPECT_THAT(keyPage, ContainsRegex("\\b" + std::to_string(number) + "\\) +" + "ABCD"[number % 4]));
    // What follows the key is the answer sheet. It must reach number 40 and must not show a letter
    // from A to D after any number, since that would give an answer away.
    EXPECT_THAT(joined({pages.begin() + key, pages.end()}),
                AllOf(HasSubstr("40)"), Not(ContainsRegex("\\) +[A-D]\\b"))));
}

// The name after "Testname:" is taken from the file name without its extension. The accented
// letters check that capitals are made from whole characters and not just from plain A to Z.
TEST_F(ExamLayoutTest, TheKeyNamesTheTestInCapitalsAccentsAndAll) {
    TestExam revolution{pathOf("Révolution française.tst")};
    revolution.add(choiceQuestion(1));
    revolution.exam->setAnswerKeyOptions({.answerKeyOn = true});
    // The fixture's host is bound to its own test, so a second test needs a host and a layout of
    // its own.
    LayoutHost revolutionHost{*revolution.exam};
    ExamLayout layout{revolutionHost};
    layout.setPartFlags(ExamPart::AsOptionsSay);
    EXPECT_THAT(joined(printedPages(layout, pdf)), HasSubstr("Testname: RÉVOLUTION FRANÇAISE"));
}

TEST_F(ExamLayoutTest, TheHeaderOfLaterPagesKeepsAGapAboveTheFirstHeading) {
    addChoiceQuestions(1, 40);
    // A closing Return is a gap of the teacher's own, and no more is added to it.
    for (const char* header : {"Unit 3, continued", "Unit 3, continued\r", "Unit 3, continued\r  "}) {
        setAdornmentText(*quiz.exam, AdornmentPlace::OtherPageHeader, header);
        ASSERT_GT(print().size(), 1U);
        std::optional<PrintedWord> last;
        double next = 0;
        for (const PrintedWord& word : pdfWords(pdf)) {
            if (word.page != 2) continue;
            if (word.text == "continued") last = word;
            // A word counts as the next line once its top lies more than half a word's height
            // below the top of "continued"; words on the header's own line are passed over. The
            // test on zero keeps the first such word.
            if (last && word.top > last->top + last->height / 2 && next == 0) next = word.top;
        }
        ASSERT_TRUE(last && next > 0) << header;
        const double gap = next - (last->top + last->height);
        // The lower bound demands a gap even where the header has no closing Return. The upper
        // bound fails if a gap is added to the one that a Return already makes.
        EXPECT_GE(gap, AdornmentBlock::kGapBelowHeader) << header;
        EXPECT_LT(gap, 2 * last->height) << header;
    }
}

TEST_F(ExamLayoutTest, TheAnswerSheetsNumbersEndInOneColumnSoItsBlanksLineUp) {
    // Short answers between the choices: their blanks are drawn apart from the others'.
    for (int number = 1; number <= 12; ++number)
        if (number % 3 == 0)
            quiz.add({.type = QuestionType::ShortAnswer, .text = tag("blank", number).c_str(), .answers = {"*word"}});
        else
            quiz.add(choiceQuestion(number));
    quiz.exam->setAnswerKeyOptions({.answerSheetOn = true});
    // Both numberings gain a digit within their twelve questions: 1 to 12 at number 10, and 995 to
    // 1006 at number 1000.
    const struct { int first, firstWithMoreDigits; } numberings[] = {{1, 10}, {995, 1000}};
    for (const auto& numbering : numberings) {
        quiz.exam->setFirstQuestionNumber(numbering.first);
        print(ExamPart::AnswerSheet);
        std::map<std::string, double> left;
        // Keeps the left edge of each word such as "7)"; a bracket standing alone is too short to
        // count. As emplace() ignores a key it already has, the first place found for a number
        // stays.
        for (const PrintedWord& word : pdfWords(pdf))
            if (word.text.size() > 1 && word.text.back() == ')') left.emplace(word.text, word.left);
        // Reading a missing number from the map below would quietly insert 0 for it, so the count
        // is settled first.
        ASSERT_EQ(left.size(), 12U);
        const int wider = numbering.firstWithMoreDigits;
        const double fewer = left[std::to_string(wider - 1) + ")"], more = left[std::to_string(wider) + ")"];
        // Numbers with equally many digits must share one left edge. Equal right edges are then
        // shown by the longer numbers starting further left.
        for (int number = numbering.first; number < numbering.first + 12; ++number)
            EXPECT_DOUBLE_EQ(left[std::to_string(number) + ")"], number < wider ? fewer : more) << number;
        EXPECT_GT(fewer - more, 3.0) << "one digit's width further right, ending where the longer ones end";
    }
}

TEST_F(ExamLayoutTest, AnInstructionNeverEndsAPageWithoutItsFirstQuestion) {
    const auto filler = quiz.add(tallQuestion("line", 1));
    addChoiceQuestions(2, 2, "Read the passage.");
    ExamLayout layout{host};
    std::map<int, int> seen;
    // The plain paginate() measures the filler's new text each time, so one layout serves for all
    // sixteen lengths.
    for (int lines = 40; lines < 56; ++lines) {
        filler->getQuestion()->getText()->setPlainText(numberedLines("line", lines));
        layout.paginate();
        // The filler has no instruction, so the first one found belongs to question 2.
        const auto* instruction =
            layout.find([](const PrintElement& element) { return element.getKind() == QuestionTag::Instruction; });
        ASSERT_TRUE(instruction);
        EXPECT_EQ(instruction->getPageNumber(), layout.findElementForNode(*quiz.node(2))->getPageNumber()) << lines;
        ++seen[instruction->getPageNumber()];
    }
    // Without both pages in the map the question stayed on one side of the break throughout, and
    // the check in the loop would have proved nothing.
    EXPECT_EQ(seen.size(), 2U) << "the question was to cross the end of the page";
}

TEST_F(ExamLayoutTest, EveryLineOfWhatIsTallerThanAPageAppearsOnceAndTheViewShowsTheSame) {
    addChoiceQuestions(1, 2);
    // The four tall texts cover different parts of a question: an essay's body, a choice
    // question's instruction, a matching question's instruction and its premise. Each must be cut
    // between lines without losing or repeating one.
    quiz.add(tallQuestion("line", 130));
    quiz.add(choiceQuestion(3, numberedLines("passage", 70)));
    QuestionSpec premise = matchingQuestion(1, numberedLines("intro", 60));
    premise.text = numberedLines("premise", 110);
    quiz.add(premise);

    ExamLayout view{host};
    view.paginate();
    // Both lists of pages are made before the loop starts. The first prints a layout that was
    // paginated for the view, the second comes from a fresh one, and both have to satisfy the same
    // checks.
    for (const auto& pages : {printedPages(view, pdf), print()}) {
        const std::string text = joined(pages);
        // A difference of two pages means that the essay covers at least three, so there is a page
        // in the middle that holds neither its start nor its end.
        EXPECT_GE(pageWith(pages, "line130.") - pageWith(pages, "line1."), 2);
        expectEachOnce(text, "line", 130);
        expectEachOnce(text, "passage", 70);
        expectEachOnce(text, "intro", 60);
        expectEachOnce(text, "premise", 110);
        expectEachOnce(text, "match", 1);
        // The number stands beside the first line only and is not repeated where the question goes
        // on.
        EXPECT_EQ(countOf(text, " 3) line"), 1);
    }

    ExamLayout paper{host};
    paper.setPrintMode(true);
    paper.paginate();
    // The loop below asks both layouts for the same page numbers, so the counts have to agree
    // before it runs.
    ASSERT_EQ(view.getPageCount(), paper.getPageCount());
    const auto imageOf = [](PageLayout& layout, int page) {
        gfx::ImagePort port{layout.getPageRect(page).size()};
        // The pages of a layout lie in one shared coordinate space. Moving the origin to the
        // page's corner makes it fill an image of just its own size.
        port.setOrigin(layout.getPageRect(page).topLeft());
        ScreenDevice device{port};
        layout.drawPage(page, device);
        return port.image();
    };
    for (int page = 1; page <= view.getPageCount(); ++page)
        EXPECT_TRUE(sameImage(imageOf(view, page), imageOf(paper, page))) << page;
}

TEST_F(ExamLayoutTest, AMatchingQuestionTallerThanAPageStartsBesideItsChoice) {
    QuestionSpec premise = matchingQuestion(1);
    premise.text = numberedLines("premise", 80);
    premise.instruction = "Read the passage.";
    const auto node = quiz.add(premise);
    // The text belongs to a resource that the question refers to by name, so changing it there
    // changes the instruction that gets printed.
    const auto instruction = quiz.exam->getResourceManager()->getInstruction(node->getQuestion()->getInstructionName());
    // Each longer instruction leaves less room below it. At some length the block has to move to
    // the next page, and the premise and its choice must go together.
    for (int lines = 40; lines <= 54; lines += 2) {
        instruction->getText()->setPlainText(numberedLines("intro", lines));
        const auto pages = print();
        EXPECT_EQ(pageWith(pages, "premise1."), pageWith(pages, "match1.")) << lines;
        expectEachOnce(joined(pages), "premise", 80);
    }
}

TEST_F(ExamLayoutTest, CopiesOfOneInstructionSideBySideStandOnceAndKeepTheirMatchingGroupWhole) {
    // As a test holds them once a sort has brought together runs that each got their own copy.
    for (int number = 1; number <= 3; ++number) quiz.add(matchingQuestion(number, "Match each angle."));
    const auto resources = quiz.exam->getResourceManager();
    for (const int number : {2, 3}) {
        // Importing the shared instruction adds a copy under a new unique name. Questions 2 and 3
        // thus name different resources that hold the same text.
        const auto question = quiz.node(number)->getQuestion();
        const auto shared = resources->getInstruction(question->getInstructionName());
        question->setInstructionName(resources->importResource(*shared)->getUniqueName());
    }
    // If the import handed back the original, the names would be equal and the rest of the test
    // would pass without trying anything.
    ASSERT_NE(quiz.node(1)->getQuestion()->getInstructionName(), quiz.node(3)->getQuestion()->getInstructionName());

    const std::string test = joined(print());
    EXPECT_EQ(countOf(test, "Match each angle."), 1) << test;
    // Letters up to C show one group of three. Had the copies split the run, each group would have
    // begun again at A.
    EXPECT_THAT(test, ContainsRegex("A\\) +match.*B\\) +match.*C\\) +match")) << test;
}

TEST_F(ExamLayoutTest, TwoColumnsFillLeftThenRight) {
    changeDisplay([](DisplayOptions& options) { options.twoColumnPages = true; });
    addChoiceQuestions(1, 30);
    ExamLayout layout{host};
    layout.paginate();

    // The tuple compares page first, then left edge, then top, so a rising order means down the
    // left column, then down the right, then on to the next page. It starts as zeros, which any
    // question on page 1 exceeds.
    std::tuple<int, int, int> previous;
    int rightOnFirstPage = 0;
    for (int number = 1; number <= 30; ++number) {
        const PrintElement& question = *layout.findElementForNode(*quiz.node(number));
        const std::tuple place{question.getPageNumber(), question.getRect().left, question.getRect().top};
        EXPECT_LT(std::exchange(previous, place), place) << number;
        EXPECT_LT(question.getWidth(), host.printableWidth() / 2);
        rightOnFirstPage += question.getPageNumber() == 1 && question.getRect().left > host.paperWidth() / 2;
    }
    // A layout that used just the left column would satisfy the order too, so some questions have
    // to stand on the right.
    EXPECT_GT(rightOnFirstPage, 3);
}

TEST_F(ExamLayoutTest, TheSideOfAMatchingBlockWithLongerWordsTakesTheRoomTheOtherSparesRatherThanCutThem) {
    const std::vector<std::pair<std::string, std::string>> runs[] = {
        {{"Acute angle", "Less than 90"}, {"Obtuse angle", "Over 90"}, {"Straight angle", "Exactly 180"}},
        {{"1", "Multiplicative identity"}, {"0", "Additive identity"}},
    };
    std::set<std::string> words;
    for (const auto& run : runs) {
        for (const auto& [premise, match] : run) {
            quiz.add({.type = QuestionType::Matching,
                      .text = premise.c_str(),
                      .answers = {("*" + match).c_str()},
                      .instruction = ("Match the " + run.front().first + ".").c_str()});
            for (const std::string& text : {premise, match})
                for (const auto word : std::views::split(text, ' ')) words.emplace(word.begin(), word.end());
        }
    }
    ExamLayout layout{host};
    layout.paginate();
    // Five quarters of kRenderResolution go to numbers and gaps, in two parts of two and three
    // quarters, and the premises and choices halve what is left.
    const int evenShare = (host.printableWidth() - 2 * kRenderResolution / 4 - 3 * kRenderResolution / 4) / 2;
    EXPECT_EQ(layout.findElementForNode(*quiz.node(1))->getWidth(), evenShare) << "where no word is cut";

    changeDisplay([](DisplayOptions& options) { options.twoColumnPages = true; });
    print();
    std::set<std::string> printed;
    // A word cut at the edge of its column comes out of the PDF as pieces, so finding it whole in
    // the set shows that it was not broken.
    for (const PrintedWord& word : pdfWords(pdf)) printed.insert(word.text);
    for (const std::string& word : words) EXPECT_TRUE(printed.contains(word)) << word;
}

TEST_F(ExamLayoutTest, InTwoColumnsNoWordOfAPremiseOrChoiceIsBrokenWhereItFitsALineOfItsOwn) {
    // The sample testbank's matching runs, a run of names beside longer matches, and a word that must be cut.
    const std::string kWiderThanTheColumn = "Pneumonoultramicroscopicsilicovolcanoconiosis";
    const std::vector<std::pair<std::string, std::vector<std::string>>> runs[] = {
        {{"Acute angle", {"Between 0° and 90°"}},
         {"Right angle", {"Exactly 90°"}},
         {"Obtuse angle", {"Between 90° and 180°", "Exactly 360°"}},
         {"Straight angle", {"Exactly 180°"}}},
        {{"Mean", {"The sum divided by the count"}},
         {"Median", {"The middle value, in order"}},
         {"Mode", {"The most frequent value"}},
         {"Range", {"The largest value less the smallest"}}},
        {{"Charlemagne", {"Crowned emperor of the Romans"}},
         {"Napoléon Bonaparte", {"Emperor of the French"}},
         {"Jeanne d'Arc", {"Raised the siege of Orléans"}}},
        {{kWiderThanTheColumn, {"A disease of the lungs"}}, {"Asthma", {"Narrowed airways"}}},
    };
    std::set<std::string> words;
    for (const auto& run : runs) {
        for (const auto& [premise, answers] : run) {
            QuestionSpec spec{.type = QuestionType::Matching,
                              .text = MString::fromUtf8(premise),
                              .instruction = ("Match each " + run.front().first + ".").c_str()};
            for (const std::string& answer : answers) spec.answers.push_back(MString::fromUtf8(answer));
            // The star makes the first answer the match, and further ones such as "Exactly 360°"
            // are extra choices. The words to look for are collected from the unstarred originals.
            spec.answers.front().insert(0, "*");
            quiz.add(spec);
            for (const std::string& text : answers)
                for (const auto word : std::views::split(text, ' ')) words.emplace(word.begin(), word.end());
            for (const auto word : std::views::split(premise, ' ')) words.emplace(word.begin(), word.end());
        }
    }
    changeDisplay([](DisplayOptions& options) { options.twoColumnPages = true; });
    print();
    std::set<std::string> printed;
    for (const PrintedWord& word : pdfWords(pdf)) printed.insert(word.text);
    // This one has to be broken, so it is not looked for. It is there to see that the words around
    // it still come out whole.
    words.erase(kWiderThanTheColumn);
    for (const std::string& word : words) EXPECT_TRUE(printed.contains(word)) << word;
}

TEST_F(ExamLayoutTest, AMatchingRunAcrossPagesHasItsChoicesOncePerBlockAndTheKeyNamesThem) {
    addChoiceQuestions(1, 8);
    for (int number = 9; number <= 58; ++number) {
        QuestionSpec spec = matchingQuestion(number, "Match each term.");
        // Each of the fifty questions brings the same wrong choice and an empty one. The block
        // must merge the repeated text into one choice and give the empty one no letter.
        spec.answers.insert(spec.answers.end(), {"none of these", ""});
        quiz.add(spec)->getQuestion()->shuffleMatchingAnswers();
    }

    auto test = print(ExamPart::Test | ExamPart::AnswerKey);
    const auto keyStart = test.begin() + pageWith(test, "Answer Key") - 1;
    // The key's text is copied before its pages are erased, because erasing them makes keyStart
    // invalid.
    const std::string key = joined({keyStart, test.end()});
    test.erase(keyStart, test.end());
    EXPECT_GT(pageWith(test, "premise58."), pageWith(test, "premise9."));
    // The comparison yields 1 or 0: a page with premises shows the shared choice exactly once, and
    // a page without them not at all.
    for (const std::string& page : test) EXPECT_EQ(countOf(page, "none of these"), countOf(page, "premise") > 0);
    for (int number = 9; number <= 58; ++number) EXPECT_EQ(countOf(joined(test), tag("match", number)), 1);
    EXPECT_THAT(joined(test), Not(ContainsRegex(" [A-Z]1?\\) *(\n|[0-9]+\\))"))) << "an empty foil";
    expectKeyNamesTheMatches(test, key, 9, 58);
    // The letters depend on how the run was divided among the pages of the test, so a key printed
    // alone must still arrive at the same ones.
    expectKeyNamesTheMatches(test, joined(print(ExamPart::AnswerKey)), 9, 58);
}

TEST_F(ExamLayoutTest, AKeySaysThatAMatchingQuestionWithoutAMatchHasNoRightAnswerRatherThanThatItIsMissing) {
    quiz.add(matchingQuestion(1, "Match each term."));
    quiz.add({.type = QuestionType::Matching,
              .text = tag("premise", 2).c_str(),
              .answers = {"not marked"},
              .instruction = "Match each term."});
    // Question 2 has a choice but no star on it, while this one has no choices at all. Both have
    // to get the same sentence in the key.
    quiz.add({.type = QuestionType::Matching, .text = tag("premise", 3).c_str(), .instruction = "Match each term."});
    for (const unsigned parts : {ExamPart::AnswerKey, ExamPart::Test | ExamPart::AnswerKey}) {
        auto pages = print(parts);
        const std::string key = joined({pages.begin() + pageWith(pages, "Answer Key") - 1, pages.end()});
        EXPECT_THAT(key, ContainsRegex("1\\) +A\\b")) << parts;
        EXPECT_THAT(key, ContainsRegex("2\\) +No Correct Answer Was Provided\\.")) << parts;
        EXPECT_THAT(key, ContainsRegex("3\\) +No Correct Answer Was Provided\\.")) << parts;
        EXPECT_THAT(key, Not(HasSubstr("missing"))) << parts;
    }
}

TEST_F(ExamLayoutTest, AMatchingRunCutAtAPageLeavesAtLeastThreeQuestionsOnEachSideOrMovesOnWhole) {
    // A piece of one or two questions beside only their own choices all but prints its own key.
    const struct {
        int length;
        // The exact set of counts that the sweep must produce. Six may split 3 and 3; five cannot
        // leave three on both sides, so it stays or moves whole; seven is expected to split 4 and
        // 3.
        std::set<int> keptOnFirstPage;
    } runs[] = {{2, {0, 2}}, {4, {0, 4}}, {5, {0, 5}}, {6, {0, 3, 6}}, {7, {0, 4, 7}}};
    const auto filler = quiz.add(tallQuestion("line", 1));
    for (int number = 2; number <= 8; ++number) quiz.add(matchingQuestion(number));
    quiz.add(choiceQuestion(9));
    ExamLayout layout{host};
    for (const auto& run : runs) {
        // The break on the question after the run ends it: a length of 2 covers questions 2 and 3
        // and breaks before 4. The same loop clears the break left by the previous length.
        for (int number = 2; number <= 9; ++number) quiz.node(number)->setPageBreak(number == run.length + 2);
        std::set<int> keptOnFirstPage;
        for (int lines = 30; lines < 50; ++lines) {
            filler->getQuestion()->getText()->setPlainText(numberedLines("line", lines));
            layout.paginate();
            int kept = 0;
            // Adds 1 for each question of the run that is still on the first page.
            for (int number = 2; number <= run.length + 1; ++number)
                kept += layout.findElementForNode(*quiz.node(number))->getPageNumber() == 1;
            keptOnFirstPage.insert(kept);
        }
        // Comparing whole sets fails on a forbidden split and also when the filler lengths no
        // longer bring about every allowed one.
        EXPECT_EQ(keptOnFirstPage, run.keptOnFirstPage) << run.length;
    }
}

TEST_F(ExamLayoutTest, AMatchingRunTallerThanAPageIsHalvedRatherThanLeaveOneQuestionAlone) {
    for (int number = 1; number <= 4; ++number) quiz.add(matchingQuestion(number));
    ExamLayout layout{host};
    std::set<std::vector<int>> splits;
    // The four questions grow from 10 to 29 lines each, so fewer and fewer of them fit on a page.
    for (int lines = 10; lines < 30; ++lines) {
        for (int number = 1; number <= 4; ++number)
            quiz.node(number)->getQuestion()->getText()->setPlainText(numberedLines(tag("premise", number), lines));
        layout.paginate();
        std::vector<int> perPage(static_cast<std::size_t>(layout.getPageCount()));
        // A question is counted on the page where its element lies, so {2, 2} stands for two pages
        // with two questions each.
        for (int number = 1; number <= 4; ++number)
            ++perPage[static_cast<std::size_t>(layout.findElementForNode(*quiz.node(number))->getPageNumber() - 1)];
        splits.insert(perPage);
    }
    EXPECT_TRUE(splits.contains({2, 2})) << "three were to fit a page, but not four";
    // A lone question is accepted when no page holds more than two, as in {1, 1, 1, 1} for very
    // tall ones. A split such as {3, 1} is what must not occur.
    for (const auto& perPage : splits)
        EXPECT_FALSE(std::ranges::count(perPage, 1) > 0 && std::ranges::max(perPage) > 2)
            << "a page that holds three could have spared one: " << testing::PrintToString(perPage);
}

TEST_F(ExamLayoutTest, AKeyCanRestartTheNumbersAndTheLastPageHasItsOwnFooter) {
    // The footer for the last page is switched on by this line of the title file.
    useTitleFile("Quillet\nlast page footers = true\n");
    addChoiceQuestions(1, 20);
    quiz.exam->setAnswerKeyOptions(
        {.answerKeyOn = true, .placement = AnswerKeyOptions::kWithTestAndAnswers, .keyPageNumber = 5});
    setAdornmentText(*quiz.exam, AdornmentPlace::OtherPageHeader, "later #");
    setAdornmentText(*quiz.exam, AdornmentPlace::LastPageFooter, "the end #");

    const auto pages = print();
    ASSERT_EQ(pages.size(), 3U);
    // The second page is numbered 6 and the third 5, so the count starts again between them. The
    // special footer must wait for the very last page.
    EXPECT_THAT(pages[1], AllOf(HasSubstr("later 6"), Not(HasSubstr("the end"))));
    EXPECT_THAT(pages[2], HasSubstr("the end 5"));

    quiz.exam->setTestType(TestType::Web);
    EXPECT_EQ(print().size(), 2U) << "only a paper test has a key";
}

TEST_F(ExamLayoutTest, AKeyOrAnswerSheetOfATestWithoutQuestionsTakesNoPageUnlessItIsAllThatPrints) {
    setAdornmentText(*quiz.exam, AdornmentPlace::FirstPageHeader, "Name ____\r");
    quiz.exam->setAnswerKeyOptions({.answerKeyOn = true, .answerSheetOn = true});
    const auto pages = print();
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_THAT(pages[0], AllOf(HasSubstr("Name"), Not(HasSubstr("Answer Key"))));

    // Asked for by itself, the key does get a page even without questions, and the test's
    // first-page header stays off it.
    const auto key = print(ExamPart::AnswerKey);
    ASSERT_EQ(key.size(), 1U);
    EXPECT_THAT(key[0], AllOf(HasSubstr("Answer Key"), Not(HasSubstr("Name"))));

    quiz.add(choiceQuestion(1));
    EXPECT_EQ(print().size(), 3U) << "the test, its key and its answer sheet";
}

} // namespace
} // namespace quillet::test
