// A teacher prints four scrambled forms of a test that holds every question type with a key, each form with its answer
// key and the correlation report, and copies for a word processor, as text and as PDF. Every key is read back off the
// paper and checked against the choices and values that its own form prints.

#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MAdornment.h"
#include "model/sets/MExam.h"
#include "support/KeyReadBack.h"
#include "support/PrintedPages.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <functional>
#include <numeric>
#include <regex>
#include <set>

namespace quillet::test {
namespace {

// Works out the right answer from the number that a form printed, so a printed 137 must be keyed
// 274. The table passes it in place of a fixed answer for Twice and Double, whose values differ
// from form to form. std::stol throws if the text does not begin with a number.
std::string twice(const std::string& shown) {
    return std::to_string(2 * std::stol(shown));
}

// The questions and the checks share these texts, because the tests count how often an instruction
// appears on a form. The two matching instructions must differ, as they are what tells the two
// matching sets apart.
constexpr auto kMatchingInstruction = "Match each term.";
constexpr auto kPairInstruction = "Match each pair.";
constexpr auto kStoryInstruction = "Read the story.";
/// Its position stays the same on every form.
constexpr int kPinnedPosition = 3;

// Builds the list afresh on each call, and its order is the order of questions in the test file.
// Tests refer to rows by position counted from one: 2 is Three, 3 is Pinned and 7 is Both. A row
// inserted or moved near the top therefore changes which question those tests pin or shuffle.
std::vector<KeyedQuestion> keyedQuestions() {
    using enum QuestionType;
    // The way of keying is given per row and does not follow from the question type: of the two
    // bimodal questions, Halve is keyed by its choice and Third by its written answer. The
    // matching rows look their answer up among the choices of the whole set.
    constexpr auto Choice = Keyed::ByChoice, Matched = Keyed::BySetChoice, Written = Keyed::AsWritten;
    return {
        {"Two", Choice, {.text = "pick", .answers = {"no", "*yes"}}, "yes"},
        {"Three", Choice, {.text = "pick", .answers = {"wrong", "*right", "worse"}}, "right"},
        {"Pinned",
         Choice,
         {.text = "pick", .answers = {"red", "blue", "green", "*^All of the above"}},
         "All of the above"},
        {"Five",
         Choice,
         {.text = "pick", .answers = {"*alpha", "beta", "gamma", "delta", "^None of the above"}},
         "alpha"},
        {"Six", Choice, {.text = "pick", .answers = {"one", "two", "three", "four", "*five", "six"}}, "five"},
        {"FirstKept", Choice, {.text = "pick", .answers = {"*^kept", "moved", "shifted"}}, "kept"},
        {"Both", Choice, {.text = "pick", .answers = {"*even", "odd", "*zero"}}, "even|zero"},
        {"Story1",
         Choice,
         {.text = "pick", .answers = {"*plot", "cast", "set"}, .instruction = kStoryInstruction},
         "plot"},
        {"Story2", Choice, {.text = "pick", .answers = {"*hero", "foe"}, .instruction = kStoryInstruction}, "hero"},
        {"Yes", Written, {.type = TrueFalse, .text = "true", .isTrue = true}, "TRUE"},
        {"No", Written, {.type = TrueFalse, .text = "false"}, "FALSE"},
        // Its foil is the match of the next: one choice serves both.
        {"Term1",
         Matched,
         {.type = Matching,
          .text = "define",
          .answers = {"*meaning1", "meaning2"},
          .instruction = kMatchingInstruction},
         "meaning1"},
        {"Term2",
         Matched,
         {.type = Matching, .text = "define", .answers = {"*meaning2"}, .instruction = kMatchingInstruction},
         "meaning2"},
        {"Term3",
         Matched,
         {.type = Matching, .text = "define", .answers = {"*meaning3", "foil3"}, .instruction = kMatchingInstruction},
         "meaning3"},
        // A second set, of its own instruction.
        {"Pair1",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate1"}, .instruction = kPairInstruction},
         "mate1"},
        {"Pair2",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate2", "stray2"}, .instruction = kPairInstruction},
         "mate2"},
        {"Pair3",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate3"}, .instruction = kPairInstruction},
         "mate3"},
        {"Blank", Written, {.type = ShortAnswer, .text = "fill in", .answers = {"*word"}}, "word"},
        {"Roots", Written, {.type = MultiplePart, .text = "roots of 25", .answers = {"*a. 5 b. -5"}}, "a. 5 b. -5"},
        {"Twice",
         Written,
         {.type = ShortAnswer, .text = R"(twice \v\o1\v)", .answers = {R"(*\v\o2\v)"}},
         {},
         R"(\v1(11,400))",
         R"(\v2(\v1 2*))",
         twice},
        {"Double",
         Choice,
         {.text = R"(double \v\o1\v)", .answers = {R"(\v\o3\v)", R"(*\v\o2\v)", R"(\v\o4\v)"}},
         {},
         R"(\v1(11,400))",
         R"(\v2(\v1 2*) \v3(\v1 3*) \v4(\v1 4*))",
         twice},
        {"Halve", Choice, {.type = Bimodal, .text = "halve 18", .answers = {"six", "*nine", "twelve"}}, "nine"},
        {"Third",
         Written,
         {.type = Bimodal, .text = "a third of 18", .answers = {"*six", "nine"}},
         "six",
         {},
         {},
         {},
         true},
        // Its definition is named too, as the other form shows that in place of the word.
        {"Word",
         Written,
         {.type = Vocabulary, .text = "divisor", .answers = {"*Word: what divides"}},
         "Word: what divides"},
        {"Essay", Written, {.type = Essay, .text = "explain", .answers = {"*because"}}, "because"},
    };
}

// The constructor writes Keys.tst, and each test then opens a test file in the program, changes
// its arrangement or its settings, prints or exports it, and compares every key with the questions
// on the same form. What a key should say comes from the table above, never from the exam, so the
// two must be kept in step when a test adds questions.
class EveryKeyReadBackTest : public KeyReadBackFixture {
protected:
    /// An installation whose settings file lets the letters of choices alternate.
    EveryKeyReadBackTest() {
        // This runs in the constructor, so the file is in place before any test launches the
        // program. The variation with alternating letters further down needs it.
        useTitleFile("Quillet\n");
        TestExam quiz{pathOf("Keys.tst")};
        // Questions go in by table order, so the row at index 2 becomes question 3.
        for (const KeyedQuestion& question : keyedQuestions()) add(*quiz.exam, question);
        // A scramble must leave this question where it is, which lets the tests look for it under
        // a known number on every form.
        quiz.node(kPinnedPosition)->setMovable(false);
        // The key is switched on in the saved file, so printing yields one without any test having
        // to ask for it.
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        quiz.close();
    }

    // Launches the program as well, so a test calls it once and before any menu command. The cast
    // is to a reference, so it throws at once if something other than a test window opens.
    VExamWin& openTheTest() {
        launch();
        return dynamic_cast<VExamWin&>(open(pathOf("Keys.tst")));
    }
};

/// Every question of the fixed test, as it prints.
void expectTheKeysAreRight(const Form& form, const MExam* exam = nullptr,
                           const std::vector<KeyedQuestion>& questions = keyedQuestions()) {
    // The exam is passed when a test has changed how questions are numbered or displayed, and the
    // list when the questions are not those of the fixed table. Otherwise the defaults serve.
    expectEveryKeyIsRight(form, exam, questions);
}

// Checks each form by itself first, then the forms against one another, then the report against
// all of them.
TEST_F(EveryKeyReadBackTest, EachOfFourScrambledFormsKeysEveryQuestionAsItPrintsIt) {
    VExamWin& window = openTheTest();
    // Form A is the test as it stands: scrambled once more by the teacher, questions and choices alike.
    ui.chooseMenu(Cmd::ScrambleBoth);

    // Filled by printForms through the pointer, and compared with the forms only after each of
    // them has been found right.
    std::string correlation;
    const std::vector<Form> forms = printForms(4, &correlation);

    ASSERT_EQ(forms.size(), 4U);
    // Gathered over all forms, since a set drops duplicates and its size then tells how many
    // distinct keys and values were printed.
    std::set<std::string> keys, values;
    for (const Form& form : forms) {
        expectTheKeysAreRight(form);
        // Twice and Double each print one number, so every form adds up to two values and four
        // forms up to eight.
        for (const auto& shown : findAll(form.test, R"((?:Twice|Double): \w+ (\d+))")) values.insert(shown[1]);
        // Positions count from one and the table from zero, hence the subtraction.
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), kPinnedPosition);
        // Story1 and Story2 carry the same instruction, yet it should be printed once above the
        // pair.
        EXPECT_EQ(countOf(form.test, kStoryInstruction), 1);
        // A set that was split by the scramble would need its instruction again above the second
        // part, so a count of one shows that it held together.
        for (const char* instruction : {kMatchingInstruction, kPairInstruction})
            EXPECT_EQ(countOf(form.test, instruction), 1) << "each set stays together";
        // Drops the end of the key from the last place where the form's letter stands before a
        // dash, such as "B-" on form B. That letter differs between forms even if the answers
        // agree, and would make equal keys look distinct. If there is no such place, rfind gives
        // npos and the whole key is kept.
        keys.insert(form.key.substr(0, form.key.rfind(std::string(1, form.letter) + "-")));
    }
    EXPECT_EQ(keys.size(), forms.size()) << "each form has a key of its own";
    // Forms that all shared the same values would give at most two distinct numbers. Asking for
    // more than four of the possible eight leaves room for a few chance repeats.
    EXPECT_GT(values.size(), forms.size()) << "and values of its own";

    expectTheReportGivesThePrintedNumbers(correlation, forms, keyedQuestions());
    // Neither the scramble nor the printing of several forms may add questions to the open test or
    // lose any.
    EXPECT_EQ(window.getQuestionCount(), static_cast<int>(keyedQuestions().size()));
}

// The exports are checked in two ways: against the questions they print themselves, and against
// the key of the same arrangement on paper.
TEST_F(EveryKeyReadBackTest, TheWordProcessorTextAndPdfCopiesKeyEveryQuestionAsTheyPrintIt) {
    openTheTest();
    ui.chooseMenu(Cmd::ScrambleBoth);

    // Printing forms leaves the test as form A, which is what is exported.
    const std::vector<Form> printed = printForms(2);
    // Stops the test here if nothing was printed, since the loop reads the first form.
    ASSERT_FALSE(printed.empty());

    for (const Export& format : kExports) {
        SCOPED_TRACE(format.button);
        const Form form = exported(format);
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), kPinnedPosition);
        expectTheKeysAreRight(form);
        // Compares answers number by number, which works only while the open test is still
        // arranged as form A. A scramble between the printing and the export would break it.
        EXPECT_EQ(answersByNumber(form.key), answersByNumber(printed[0].key));
    }

    // Numbers that restart with each type of question.
    const MRefPtr<MExam> exam = documentWindow<VExamWin>().getExam();
    // Changed only after the comparison with paper, because the printed forms still carry the
    // numbers that run on. The second loop therefore checks each export against itself and leaves
    // out the fixed position.
    changeDisplay(*exam, [](auto& display) { display.renumber = true; });
    for (const Export& format : kExports) {
        SCOPED_TRACE(std::string{format.button} + ", numbered by type");
        expectTheKeysAreRight(exported(format), exam.get());
    }
}

TEST_F(EveryKeyReadBackTest, AScrambleUndoneAndQuestionsAddedAfterAScrambleAreKeyedAsTheyPrint) {
    VExamWin& window = openTheTest();
    // The order of the questions and of every question's choices.
    const auto arrangement = [&window] {
        // Takes the order of the questions together with the choices of each, in that order, so a
        // single comparison notices a change in either.
        std::vector<MRefArray<MAnswer>> choices;
        const MRefArray<MNode> order = window.getExam()->getTopNode()->getChildren();
        for (const auto& node : order) choices.push_back(node->getQuestion()->getAnswers());
        return std::pair{order, choices};
    };
    const auto before = arrangement();
    // Each command must first be seen to change something, or the undo would pass with nothing to
    // take back. One Undo has to restore questions and choices alike, even after the command that
    // scrambles both.
    for (const Cmd scramble : {Cmd::ScrambleQuestions, Cmd::ScrambleBoth}) {
        ui.chooseMenu(scramble);
        ASSERT_NE(arrangement(), before);
        ui.chooseMenu(Cmd::Undo);
        ASSERT_EQ(arrangement(), before);
    }
    // Printed after both undos, once as a single form and once as two.
    for (const int count : {1, 2}) {
        const std::vector<Form> forms = printForms(count);
        ASSERT_EQ(forms.size(), static_cast<std::size_t>(count));
        for (const Form& form : forms) expectTheKeysAreRight(form);
    }

    ui.chooseMenu(Cmd::ScrambleBoth);
    std::vector<KeyedQuestion> questions = keyedQuestions();
    // Term4 has the same instruction as Term1 to Term3 but is added at the end, apart from them.
    const std::vector<KeyedQuestion> late = {
        {"Late", Keyed::ByChoice, {.text = "pick", .answers = {"soon", "*late", "never"}}, "late"},
        {"Term4",
         Keyed::BySetChoice,
         {.type = QuestionType::Matching,
          .text = "define",
          .answers = {"*meaning4"},
          .instruction = kMatchingInstruction},
         "meaning4"},
    };
    // The exam and the expected list grow together, so that the late questions are looked for on
    // every form as well.
    for (const KeyedQuestion& question : late) {
        add(*window.getExam(), question);
        questions.push_back(question);
    }
    // The questions were added to the exam directly and not through the window, which has to be
    // brought up to date before printing.
    window.refresh();

    // The late matching question makes a set of its own, as the program warns.
    ui.expectAlert("make the matching group a valid set", "Print as is");
    // The answer to the warning is set up beforehand, because the alert comes up while this call
    // is running.
    const std::vector<Form> forms = printForms(3);

    ASSERT_EQ(forms.size(), 3U);
    for (const Form& form : forms) expectTheKeysAreRight(form, nullptr, questions);
}

// Both changes are made by menu commands on a selected question, so this covers the route through
// the window and not just the exam's own methods.
TEST_F(EveryKeyReadBackTest, AQuestionPinnedAndChoicesShuffledInTheWindowAreKeyedAsTheyPrint) {
    VExamWin& window = openTheTest();
    const MRefPtr<MExam> exam = window.getExam();
    // Starts from sorting by type, so that pinning has to change the order mode. The alert
    // expected below and the later check for the user-defined order both depend on this.
    exam->setOrderMode(OrderMode::ByType);
    // Position 7 is Both and position 2 is Three. The shuffled question needs several choices that
    // are free to move.
    constexpr int kPinnedToo = 7, kShuffled = 2;
    const auto shuffled = exam->getTopNode()->getChild(kShuffled)->getQuestion();
    // Kept from before the shuffle, to compare with the order afterwards.
    const MRefArray<MAnswer> choices = shuffled->getAnswers();

    window.selectQuestionAt(kPinnedToo);
    ui.expectAlert("will set sorting to \"User-Defined Order.\"", "Yes");
    ui.chooseMenu(Cmd::TogglePinned);
    window.selectQuestionAt(kShuffled);
    ui.chooseMenu(Cmd::ScrambleAnswers);

    EXPECT_EQ(exam->getOrderMode(), OrderMode::UserDefined);
    EXPECT_FALSE(std::ranges::equal(shuffled->getAnswers(), choices));
    const std::vector<Form> forms = printForms(3);
    ASSERT_EQ(forms.size(), 3U);
    for (const Form& form : forms) {
        expectTheKeysAreRight(form);
        // The question pinned in the file and the one pinned in the window must both keep their
        // places on every form.
        for (const int pinned : {kPinnedPosition, kPinnedToo})
            EXPECT_EQ(numberOf(form.test, keyedQuestions()[pinned - 1].name), pinned);
    }
}

/// Consecutive numbers from `first` on.
std::vector<int> pagesFrom(int first, std::size_t count) {
    // From 5 with a count of 3 this gives 5, 6, 7. A count of zero gives an empty list, which
    // matches a form that has no such pages.
    std::vector<int> pages(count);
    std::iota(pages.begin(), pages.end(), first);
    return pages;
}

TEST_F(EveryKeyReadBackTest, KeySettingsChosenInTheTestOptionsArePrintedWithTheRightKeys) {
    // The values are the positions of the tabs in the dialog, so their order here must follow the
    // order there.
    enum Tab { Layout, Choices, AnswerKey, Numbering };
    VExamWin& window = openTheTest();
    // Only registers what to do: the steps run when the menu command below opens the dialog.
    ui.expectDialog("CTestOptions", [&] {
        ui.clickTab("CNBookTestOptions", Layout);
        ui.click("CRButTFQuestC");
        ui.clickTab("CNBookTestOptions", Choices);
        ui.click("CRButMCAnsStyleD");
        ui.clickTab("CNBookTestOptions", AnswerKey);
        ui.enter("CSTEdColKey", "2");
        ui.enter("CSTEdPageNum", "5");
        ui.click("CRButTestAndAns");
        ui.setChecked("CCButKeyID", true);
        ui.clickTab("CNBookTestOptions", Numbering);
        ui.enter("CSTEd1", "21");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::TestOptions);
    const MRefPtr<MExam> exam = window.getExam();
    const AnswerKeyOptions& key = exam->getAnswerKeyOptions();
    // Confirms that the dialog stored each setting, so that a failure further down points to the
    // printing and not to a choice that never reached the exam.
    ASSERT_EQ(key.keyColumns, 2);
    ASSERT_EQ(key.keyPageNumber, 5);
    ASSERT_EQ(key.placement, AnswerKeyOptions::kWithTestAndAnswers);
    ASSERT_TRUE(exam->getDisplayOptions().trueFalseAsChoice);
    ASSERT_EQ(exam->getDisplayOptions().mcAnswerStyle, 3) << "choices lettered a.";

    const std::vector<Form> forms = printForms(2);

    ASSERT_EQ(forms.size(), 2U);
    for (const Form& form : forms) {
        expectTheKeysAreRight(form, exam.get());
        // Numbering starts at 21, so the third question is number 23.
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), 20 + kPinnedPosition);
        // With this placement the key does not carry on from the test's pages: both start again at
        // 5.
        EXPECT_EQ(form.testPages, pagesFrom(5, form.testPages.size()));
        EXPECT_EQ(form.keyPages, pagesFrom(5, form.keyPages.size()));
        // Each answer of the key is followed by the question's label.
        EXPECT_EQ(countOf(form.key, "KEY "), static_cast<int>(keyedQuestions().size())) << form.key;
    }
}

/// The most answers that a line of the key holds side by side.
std::size_t answersOnALine(const std::string& key) {
    std::size_t widest = 0;
    // Goes through the key line by line and counts numbers followed by a point or bracket and then
    // some text. A line such as "1. b    2. a" counts as two. The number must begin the line or
    // follow a space, so digits inside a word are not counted, and an empty key gives zero.
    for (const auto& line : findAll(key, R"([^\n]+)"))
        widest = std::max(widest, findAll(line[0], R"((^|\s)\d+[.)] +\S)").size());
    return widest;
}

TEST_F(EveryKeyReadBackTest, ALongMatchingSetRunsOnOverPagesAndTheKeyFollowsItsLettersOnEachForm) {
    // More questions than a page of the report holds, and more forms than it shows across.
    constexpr int kTerms = 60, kForms = 10;
    std::vector<KeyedQuestion> questions;
    {
        // The inner block ends once the file is written and closed, before the program is launched
        // to open it.
        TestExam quiz{pathOf("Terms.tst")};
        for (int number = 1; number <= kTerms; ++number) {
            const std::string term = std::to_string(number);
            std::vector<MString> answers{MString::fromUtf8("*meaning" + term)};
            // Every third term brings a foil, 20 in all, so the one set offers 80 choices for its
            // 60 questions.
            if (number % 3 == 0) answers.push_back(MString::fromUtf8("foil" + term));
            questions.push_back({"Term" + term,
                                 Keyed::BySetChoice,
                                 {.type = QuestionType::Matching,
                                  .text = "define",
                                  .answers = answers,
                                  .instruction = kMatchingInstruction},
                                 "meaning" + term});
            // Adds the very entry that is kept for checking, so the exam and the expected list
            // cannot differ.
            add(*quiz.exam, questions.back());
        }
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true, .keyColumns = 3});
        quiz.close();
    }
    launch();
    open(pathOf("Terms.tst"));

    std::string correlation;
    const std::vector<Form> forms = printForms(kForms, &correlation);

    ASSERT_EQ(forms.size(), std::size_t{kForms});
    for (const Form& form : forms) {
        EXPECT_GT(form.testPages.size(), 1U);
        // Three columns are allowed, but a column is filled before the next begins, and sixty
        // answers reach only into the second.
        EXPECT_EQ(answersOnALine(form.key), 2U) << "a key of three columns needs two\n" << form.key;
        expectTheKeysAreRight(form, nullptr, questions);
    }
    // Breaking both down and across takes at least two by two pages, which leaves three after the
    // first.
    EXPECT_GE(countOf(correlation, "(continued)"), 3);
    expectTheReportGivesThePrintedNumbers(correlation, forms, questions);

    // The word processor file is expected to hold as many page breaks as the paper test has pages:
    // a test of three pages has two breaks within it and one more before the key.
    for (const Export& format : kExports) {
        SCOPED_TRACE(format.button);
        expectTheKeysAreRight(exported(format), nullptr, questions);
        // Where paper goes on with the set on a new page, so does the word processor; the key has a page of its own.
        if (format.reader == Reader::WordProcessor) {
            // A page of its own, or a section that starts on a new page where the file lays out columns.
            EXPECT_EQ(findAll(contentsOf(folder / format.file), R"(\\(page|sbkpage)(?![a-z]))").size(),
                      forms[0].testPages.size());
        }
    }
}

/// What a teacher may change of how the forms and their keys print, one thing at a time.
struct Variation {
    const char* name;
    // Receives the exam with its settings put back to the starting ones, and changes it in place.
    std::function<void(MExam&)> apply;
};

// The entries do not build on one another, as the test undoes each before the next. A new entry
// that touches a setting not put back there would leak into all the entries after it, so extend
// the reset along with this table.
const Variation kVariations[] = {
    {"choices lettered A.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 1; }); }},
    {"choices lettered a)", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 2; }); }},
    {"choices lettered a.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 3; }); }},
    {"choices numbered 1)", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 5; }); }},
    {"choices numbered 1.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 6; }); }},
    {"choices in one column", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.singleColumnChoices = true; }); }},
    {"letters that alternate with even numbers",
     [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.alternateEvenLetters = true; }); }},
    {"numbers that restart with each type",
     [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.renumber = true; }); }},
    {"questions numbered 1.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.numberPunctuation = 1; }); }},
    {"true/false with choices", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.trueFalseAsChoice = true; }); }},
    {"bimodal as short answer", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.bimodalDisplay = false; }); }},
    {"vocabulary by its definition",
     [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.vocabularyDisplay = false; }); }},
    {"true/false with its prompt", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.trueFalsePrompt = true; }); }},
    {"pages of two columns", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.twoColumnPages = true; }); }},
    {"first question 21", [](MExam& exam) { exam.setFirstQuestionNumber(21); }},
    {"key with ID and difficulty", [](MExam& exam) { exam.setAnswerKeyLetters("LD"); }},
    {"key with points", [](MExam& exam) { exam.setAnswerKeyLetters("Z"); }},
    {"a blank beside each question", [](MExam& exam) { exam.setOptionLetters(exam.getOptionLetters() + "B"); }},
    {"key in three columns", [](MExam& exam) { changeKey(exam, [](auto& k) { k.keyColumns = 3; }); }},
    {"pages from 5, key numbered on", [](MExam& exam) { changeKey(exam, [](auto& k) { k.keyPageNumber = 5; }); }},
    {"pages from 5, key numbered anew",
     [](MExam& exam) {
         // Page number and placement are set together: with the previous entry a test on pages 5
         // to 7 has its key from page 8, while here the key starts at 5 again.
         changeKey(exam, [](auto& k) {
             k.keyPageNumber = 5;
             k.placement = AnswerKeyOptions::kWithTestAndAnswers;
         });
     }},
    {"footers that number the pages",
     [](MExam& exam) {
         // The first page takes its footer from a different place than the others, so both are set
         // for every page to be numbered.
         setAdornmentText(exam, AdornmentPlace::FirstPageFooter, "Page # of the first");
         setAdornmentText(exam, AdornmentPlace::OtherPageFooter, "Page # of the others");
     }},
    {"a header that numbers the pages",
     [](MExam& exam) { setAdornmentText(exam, AdornmentPlace::OtherPageHeader, "Quiz, page #"); }},
    {"answer sheet too", [](MExam& exam) { changeKey(exam, [](auto& k) { k.answerSheetOn = true; }); }},
    {"answer sheet too, numbered anew",
     [](MExam& exam) {
         // Test, key and answer sheet now each start at the same page number, where the entry
         // before lets them run on.
         changeKey(exam, [](auto& k) {
             k.answerSheetOn = true;
             k.placement = AnswerKeyOptions::kWithTestAndAnswers;
         });
     }},
    {"page break before the matching set",
     [](MExam& exam) {
         // Returns at the first matching question, so only the start of the set gets a break and
         // not every question in it.
         for (const auto& node : exam.getTopNode()->getChildren())
             if (node->getQuestion()->getType() == QuestionType::Matching) return node->setPageBreak(true);
     }},
};

TEST_F(EveryKeyReadBackTest, TheKeysStayRightWhateverTheTeacherChangesOfHowTheyPrint) {
    VExamWin& window = openTheTest();
    const MRefPtr<MExam> exam = window.getExam();
    // These are copies, not references, because the variations change the exam's own options and
    // the copies must keep the starting state.
    const DisplayOptions display = exam->getDisplayOptions();
    const AnswerKeyOptions keyOptions = exam->getAnswerKeyOptions();
    const MString optionLetters = exam->getOptionLetters();
    for (const Variation& variation : kVariations) {
        SCOPED_TRACE(variation.name);
        // The reset comes before the variation and covers everything that the table changes. Page
        // breaks and the header and footers are cleared outright, as the test file sets none.
        exam->setDisplayOptions(display);
        exam->setAnswerKeyOptions(keyOptions);
        exam->setFirstQuestionNumber(1);
        exam->setAnswerKeyLetters({});
        exam->setOptionLetters(optionLetters);
        for (const auto& node : exam->getTopNode()->getChildren()) node->setPageBreak(false);
        for (const AdornmentPlace place :
             {AdornmentPlace::FirstPageFooter, AdornmentPlace::OtherPageFooter, AdornmentPlace::OtherPageHeader})
            exam->setAdornment(place, nullptr);
        variation.apply(*exam);
        // The variation worked on the exam directly, so the window is refreshed before it prints.
        window.refresh();

        const std::vector<Form> forms = printForms(3);

        ASSERT_EQ(forms.size(), 3U);
        const AnswerKeyOptions& key = exam->getAnswerKeyOptions();
        // A first number of 21 puts the pinned question at 21 + 3 - 1 = 23.
        const int pinned = exam->getFirstQuestionNumber() + kPinnedPosition - 1;
        for (const Form& form : forms) {
            expectTheKeysAreRight(form, exam.get());
            // When numbers restart with each type, a question's number no longer follows from its
            // position, so this check is left out.
            if (!exam->getDisplayOptions().renumber) {
                EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), pinned);
            }

            // Despite its name, the option gives the first page of the test itself. If that is 5,
            // a test of three pages takes 5 to 7, a key of two pages 8 and 9, and the answer sheet
            // starts at 10. With the placement that numbers anew, all three start at 5.
            const int test = key.keyPageNumber;
            EXPECT_EQ(form.testPages, pagesFrom(test, form.testPages.size()));
            const int keyFirst = key.placement == AnswerKeyOptions::kWithTestAndAnswers
                                     ? test
                                     : test + static_cast<int>(form.testPages.size());
            EXPECT_EQ(form.keyPages, pagesFrom(keyFirst, form.keyPages.size()));
            // An answer sheet must be printed exactly when it is switched on. Without one, the
            // page comparison below sets an empty list against an empty list.
            EXPECT_EQ(form.sheetPages.empty(), !key.answerSheetOn);
            const int sheetFirst = key.placement == AnswerKeyOptions::kWithTestAndAnswers
                                       ? test
                                       : keyFirst + static_cast<int>(form.keyPages.size());
            EXPECT_EQ(form.sheetPages, pagesFrom(sheetFirst, form.sheetPages.size()));
            // A column is filled before the next is begun, so a short key may not need them all.
            EXPECT_LE(answersOnALine(form.key), static_cast<std::size_t>(key.keyColumns)) << form.key;
        }
    }
}

} // namespace
} // namespace quillet::test
