// A teacher prints a test that nobody has tried before: drawn from a seed, it mixes every question type that has a
// key, with texts of any length, pictures and equations, under any of the test's options, in several scrambled forms.
// Every form's key is read back off the paper and checked against the choices and values that its own form prints,
// and the correlation report against the numbers that each form prints.
//
// The suite keeps a handful of seeds; KEY_SEEDS="first-last" runs others.

#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "support/Algorithmic.h"
#include "support/KeyReadBack.h"
#include "support/PrintedPages.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace quillet::test {
namespace {

/// Words to make texts of any length from.
constexpr const char* kWords[] = {"river", "stone",  "bright", "window", "number", "garden", "quiet",  "table",
                                  "seven", "market", "winter", "circle", "paper",  "yellow", "bridge", "forty"};

/// Sizes of paper, in points.
constexpr std::pair<int, int> kPapers[] = {{612, 792}, {595, 842}, {612, 1008}, {420, 595}};

/// Labels of choices that the reader can tell apart: every style but the bubble.
constexpr int kLabelStyles[] = {0, 1, 2, 3, 5, 6};

/// What the key adds to each answer: nothing, the label and difficulty, or the points; nothing most often.
constexpr const char* kKeyLetters[] = {"", "", "LD", "Z"};

/// How the teacher scrambles form A; the other forms are scrambled by the printing.
constexpr Cmd kScrambles[] = {Cmd::ScrambleBoth, Cmd::ScrambleBoth, Cmd::ScrambleQuestions, Cmd::ScrambleAnswers};

/// A test drawn from a seed: its questions, in the order the test holds them, and how it prints.
struct DrawnTest {
    std::vector<KeyedQuestion> questions;
    /// From 1; pinned questions keep their numbers on every form.
    std::vector<int> pinned;
    /// Of the questions, by position from 1, with a picture or an equation in their text.
    std::vector<int> pictured, withEquation;
    /// By position and choice, from 1: choices with a picture after their first word.
    std::vector<std::pair<int, int>> picturedChoices;
    DisplayOptions display;
    AnswerKeyOptions key;
    PageSettings paper;
    int firstNumber = 1;
    MString keyLetters;
    OrderMode order = OrderMode::UserDefined;
    /// A matching question alone under its instruction, of which the program warns before it prints.
    bool loneMatching = false;
    Cmd scramble = Cmd::ScrambleBoth;
    int forms = 2;
};

/// Draws everything of a test from one generator, so that a seed always gives the same test.
class TestDrawer {
public:
    explicit TestDrawer(unsigned seed) : random_(seed) {}

    DrawnTest draw() {
        DrawnTest test;
        const int parts = between(6, 22);
        for (int part = 0; part < parts; ++part) drawPart(test);
        drawOptions(test);
        return test;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution{low, high}(random_); }
    bool chance(double p) { return std::bernoulli_distribution{p}(random_); }
    template <class T, std::size_t N>
    const T& oneOf(const T (&items)[N]) {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
    }

    std::string words(int count) {
        std::string text;
        for (int word = 0; word < count; ++word) text += std::string(word ? " " : "") + oneOf(kWords);
        return text;
    }
    /// Mostly short, now and then long enough to wrap over several lines.
    std::string filler() { return chance(0.2) ? words(between(12, 40)) : words(between(0, 4)); }
    std::string nextName(const char* kind) { return kind + std::to_string(++named_); }

    void drawPart(DrawnTest& test) {
        switch (between(0, 11)) {
        case 0:
        case 1: return addChoices(test);
        case 2: return addTrueFalse(test);
        case 3: return addMatchingSet(test);
        case 4: return addWritten(test);
        case 5: return addNumeric(test);
        case 6: return addNumericChoices(test);
        case 7: return addBimodal(test);
        case 8: return addVocabulary(test);
        case 9: return addEssay(test);
        case 10: return addStory(test);
        default: return addMultiplePart(test);
        }
    }

    void push(DrawnTest& test, KeyedQuestion question) {
        test.questions.push_back(std::move(question));
        const int position = static_cast<int>(test.questions.size());
        const QuestionType type = test.questions.back().spec.type;
        if (type != QuestionType::Matching && chance(0.1)) test.pinned.push_back(position);
        // The word of a vocabulary question is what its key may print.
        if (type == QuestionType::Vocabulary) return;
        if (chance(0.1))
            test.pictured.push_back(position);
        else if (test.questions.back().generation.empty() && chance(0.1))
            test.withEquation.push_back(position);
    }

    /// Choices told apart by a first word of their own; several may be right, some pinned, the last maybe "all" or
    /// "none of the above".
    KeyedQuestion choiceQuestion(const std::string& name, int count, const std::string& instruction = {}) {
        KeyedQuestion question{name, Keyed::ByChoice, {.text = MString::fromUtf8("pick " + filler())}};
        question.byFirstWord = true;
        const int rights = chance(0.2) ? between(1, std::min(3, count)) : 1;
        std::vector<bool> right(static_cast<std::size_t>(count), false);
        for (int marked = 0; marked < rights;) {
            auto&& choice = right[static_cast<std::size_t>(between(0, count - 1))];
            if (!choice) choice = true, ++marked;
        }
        const bool aboveLast = count > 2 && chance(0.3);
        std::vector<std::string> keyed;
        for (int choice = 0; choice < count; ++choice) {
            const bool isLast = choice == count - 1;
            std::string token = name + "x" + std::to_string(choice + 1);
            std::string text = token + (filler().empty() ? "" : " " + filler());
            if (isLast && aboveLast) text = token = chance(0.5) ? "All of the above" : "None of the above";
            const bool pinned = (isLast && aboveLast) || chance(0.1);
            const bool isRight = right[static_cast<std::size_t>(choice)];
            if (isRight) keyed.push_back(token.substr(0, token.find(' ')));
            question.spec.answers.push_back(
                MString::fromUtf8(std::string(isRight ? "*" : "") + (pinned ? "^" : "") + text));
        }
        for (const std::string& token : keyed) question.right += (question.right.empty() ? "" : "|") + token;
        question.spec.instruction = MString::fromUtf8(instruction);
        return question;
    }

    void addChoices(DrawnTest& test) {
        const int count = between(2, 10);
        push(test, choiceQuestion(nextName("Pick"), count));
        if (chance(0.2)) test.picturedChoices.emplace_back(static_cast<int>(test.questions.size()), between(1, count));
    }

    /// A run of choice questions under one instruction.
    void addStory(DrawnTest& test) {
        const std::string instruction = "Read story " + std::to_string(++instructions_) + ". " + filler();
        for (int question = between(2, 4); question > 0; --question)
            push(test, choiceQuestion(nextName("Story"), between(2, 5), instruction));
    }

    void addTrueFalse(DrawnTest& test) {
        const bool isTrue = chance(0.5);
        push(test, {nextName("Claim"),
                    Keyed::AsWritten,
                    {.type = QuestionType::TrueFalse, .text = MString::fromUtf8(filler()), .isTrue = isTrue},
                    isTrue ? "TRUE" : "FALSE"});
    }

    /// Questions that share an instruction, with foils and now and then a foil that is another's match, or so many
    /// that the set runs over a page.
    void addMatchingSet(DrawnTest& test) {
        const std::string instruction = "Match set " + std::to_string(++instructions_) + ".";
        const int size = chance(0.15) ? between(25, 45) : between(1, 8);
        const std::string set = "S" + std::to_string(instructions_) + "m";
        test.loneMatching = test.loneMatching || size == 1;
        for (int row = 1; row <= size; ++row) {
            const std::string name = nextName("Term");
            const std::string match = set + std::to_string(row);
            KeyedQuestion question{name,
                                   Keyed::BySetChoice,
                                   {.type = QuestionType::Matching,
                                    .text = MString::fromUtf8("define " + words(between(0, 2))),
                                    .answers = {MString::fromUtf8("*" + match)},
                                    .instruction = MString::fromUtf8(instruction)},
                                   match};
            for (int foil = chance(0.4) ? between(1, 2) : 0; foil > 0; --foil)
                question.spec.answers.push_back(MString::fromUtf8(set + "f" + std::to_string(++foils_)));
            if (row < size && chance(0.15))
                question.spec.answers.push_back(MString::fromUtf8(set + std::to_string(row + 1)));
            push(test, std::move(question));
        }
    }

    void addWritten(DrawnTest& test) {
        const std::string answer = "w" + std::to_string(named_ + 1) + (chance(0.3) ? " " + words(between(1, 3)) : "");
        push(test, {nextName("Blank"),
                    Keyed::AsWritten,
                    {.type = QuestionType::ShortAnswer,
                     .text = MString::fromUtf8("fill in " + filler()),
                     .answers = {MString::fromUtf8("*" + answer)}},
                    answer});
    }

    void addMultiplePart(DrawnTest& test) {
        const int a = between(2, 30);
        const std::string answer = "a. " + std::to_string(a) + " b. -" + std::to_string(a);
        push(test, {nextName("Roots"),
                    Keyed::AsWritten,
                    {.type = QuestionType::MultiplePart,
                     .text = MString::fromUtf8("roots of " + std::to_string(a * a)),
                     .answers = {MString::fromUtf8("*" + answer)}},
                    answer});
    }

    /// A drawn value with its decimals, and its product by a whole factor with as many decimals or more.
    struct Product {
        int factor, shownDecimals, answerDecimals;
        std::string generation, calculation;
    };
    Product drawProduct(int variable = 2, int factors = 1) {
        Product product{between(2, 9), between(0, 2), 0, {}, {}};
        product.answerDecimals = product.shownDecimals + between(0, 1);
        const int low = between(1, 30);
        product.generation = "\\v1(" + std::to_string(low) + "," + std::to_string(low + between(5, 50)) + ")";
        if (product.shownDecimals > 0) product.generation += ":" + std::to_string(product.shownDecimals);
        for (int factor = 0; factor < factors; ++factor) {
            product.calculation += std::string(factor ? " " : "") + "\\v" + std::to_string(variable + factor) +
                                   "(\\v1 " + std::to_string(product.factor + factor) + "*)";
            if (product.answerDecimals > 0) product.calculation += ":" + std::to_string(product.answerDecimals);
        }
        return product;
    }
    static std::function<std::string(const std::string&)> times(int factor, int decimals) {
        return [factor, decimals](const std::string& shown) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*f", decimals, std::stod(shown) * factor);
            return std::string{text};
        };
    }

    void addNumeric(DrawnTest& test) {
        const Product product = drawProduct();
        KeyedQuestion question{nextName("Scale"),
                               Keyed::AsWritten,
                               {.type = QuestionType::ShortAnswer,
                                .text = MString::fromUtf8(R"(scale \v\o1\v by )" + std::to_string(product.factor)),
                                .answers = {R"(*\v\o2\v)"}},
                               {},
                               product.generation,
                               product.calculation,
                               times(product.factor, product.answerDecimals)};
        push(test, std::move(question));
    }

    /// Its choices are products of the drawn value by three factors; the right one is of the question's own.
    void addNumericChoices(DrawnTest& test) {
        const Product product = drawProduct(2, 3);
        const int right = between(0, 2);
        KeyedQuestion question{
            nextName("Times"),
            Keyed::ByChoice,
            {.text = MString::fromUtf8(R"(times \v\o1\v by )" + std::to_string(product.factor + right))},
            {},
            product.generation,
            product.calculation,
            times(product.factor + right, product.answerDecimals)};
        for (int choice = 0; choice < 3; ++choice)
            question.spec.answers.push_back(MString::fromUtf8(std::string(choice == right ? "*" : "") + R"(\v\o)" +
                                                              std::to_string(2 + choice) + R"(\v)"));
        push(test, std::move(question));
    }

    /// Shown with choices or as a short answer, in the test's form or in the other; its choices are one word each, as
    /// the key writes the right one out in the short-answer form.
    void addBimodal(DrawnTest& test) {
        const std::string name = nextName("Either");
        KeyedQuestion question{name, Keyed::ByChoice, {.type = QuestionType::Bimodal, .text = "choose"}};
        const int count = between(2, 5), right = between(1, count);
        for (int choice = 1; choice <= count; ++choice) {
            const std::string token = name + "y" + std::to_string(choice);
            question.spec.answers.push_back(MString::fromUtf8((choice == right ? "*" : "") + token));
            if (choice == right) question.right = token;
        }
        question.alternateForm = chance(0.5);
        push(test, std::move(question));
    }

    void addVocabulary(DrawnTest& test) {
        const std::string name = nextName("Word");
        const std::string definition = name + ": what " + words(between(1, 3));
        push(test, {name,
                    Keyed::AsWritten,
                    {.type = QuestionType::Vocabulary,
                     .text = MString::fromUtf8(oneOf(kWords)),
                     .answers = {MString::fromUtf8("*" + definition)}},
                    definition});
    }

    /// With a model answer, or with none, when the key has nothing to say.
    void addEssay(DrawnTest& test) {
        const bool answered = chance(0.5);
        const std::string answer = std::string{"because "} + oneOf(kWords);
        KeyedQuestion question{nextName("Essay"),
                               answered ? Keyed::AsWritten : Keyed::Nothing,
                               {.type = QuestionType::Essay, .text = MString::fromUtf8("explain " + filler())},
                               answered ? answer : std::string{}};
        if (answered) question.spec.answers = {MString::fromUtf8("*" + answer)};
        push(test, std::move(question));
    }

    void drawOptions(DrawnTest& test) {
        DisplayOptions& display = test.display;
        display.mcAnswerStyle = oneOf(kLabelStyles);
        display.alternateEvenLetters = chance(0.2);
        display.singleColumnChoices = chance(0.3);
        display.renumber = chance(0.2);
        display.numberPunctuation = between(0, 1);
        display.trueFalseAsChoice = chance(0.3);
        display.trueFalsePrompt = chance(0.2);
        display.bimodalDisplay = chance(0.5);
        display.vocabularyDisplay = chance(0.5);
        display.twoColumnPages = chance(0.25);
        display.questionTypeHeaderMode = chance(0.5);
        display.spaceBeforeChoices = static_cast<std::int16_t>(chance(0.3) ? between(1, 12) : 0);
        display.choiceRowSpacing = static_cast<std::int16_t>(chance(0.3) ? between(1, 12) : 0);
        display.questionSpacing = static_cast<std::int16_t>(chance(0.3) ? between(1, 24) : 0);

        test.key = {.answerKeyOn = true,
                    .answerSheetOn = chance(0.3),
                    .placement = chance(0.3) ? AnswerKeyOptions::kWithTestAndAnswers : AnswerKeyOptions::kContinuous,
                    .keyColumns = static_cast<std::int16_t>(between(1, 3)),
                    .sheetColumns = static_cast<std::int16_t>(between(1, 3)),
                    .keyPageNumber = static_cast<std::int16_t>(chance(0.2) ? between(2, 9) : 1)};
        const auto [width, height] = oneOf(kPapers);
        test.paper.width = static_cast<std::int16_t>(width);
        test.paper.height = static_cast<std::int16_t>(height);
        for (auto& margin : test.paper.margins) margin = static_cast<std::int16_t>(between(18, 72));
        // Two columns only where each is wide enough for the rows of a matching set.
        if (display.twoColumnPages && (width < 595 || test.paper.margins[0] + test.paper.margins[1] > 80))
            display.twoColumnPages = false;

        test.firstNumber = chance(0.2) ? between(2, 60) : 1;
        test.keyLetters = MString::fromUtf8(oneOf(kKeyLetters));
        // Sorted by type, a test has no place for pinned questions.
        if (test.pinned.empty() && chance(0.2)) test.order = OrderMode::ByType;
        test.scramble = oneOf(kScrambles);
        test.forms = between(2, 10);
    }

    std::mt19937 random_;
    int named_ = 0, instructions_ = 0, foils_ = 0;
};

/// What the seed drew, in a line, for the failure message.
std::string described(const DrawnTest& test) {
    std::ostringstream text;
    text << test.questions.size() << " questions, " << test.forms << " forms, labels " << test.display.mcAnswerStyle
         << ", paper " << test.paper.width << "x" << test.paper.height
         << (test.display.twoColumnPages ? ", two columns" : "") << (test.display.renumber ? ", renumbered" : "")
         << ", key columns " << test.key.keyColumns << (test.key.answerSheetOn ? ", answer sheet" : "") << ", first "
         << test.firstNumber;
    return text.str();
}

/// The kept seeds, or those that KEY_SEEDS names.
std::vector<unsigned> seeds(std::vector<unsigned> kept) {
    if (const char* range = std::getenv("KEY_SEEDS")) {
        unsigned first = 0, last = 0;
        if (std::sscanf(range, "%u-%u", &first, &last) == 2 && first <= last) {
            std::vector<unsigned> named;
            for (unsigned seed = first; seed <= last; ++seed) named.push_back(seed);
            return named;
        }
    }
    return kept;
}

class RandomKeysReadBackTest : public KeyReadBackFixture, public testing::WithParamInterface<unsigned> {
protected:
    /// An installation whose settings file lets the letters of choices alternate.
    RandomKeysReadBackTest() : test(TestDrawer{GetParam()}.draw()) {
        useTitleFile("Quillet\n");
        readsKeyColumnsApart = true;
        TestExam quiz{pathOf("Drawn.tst")};
        MExam& exam = *quiz.exam;
        for (const KeyedQuestion& question : test.questions) add(exam, question);
        for (const int position : test.pictured) addInlinePicture(exam, *quiz.node(position)->getQuestion()->getText());
        for (const int position : test.withEquation) {
            const KeyedQuestion& question = test.questions[static_cast<std::size_t>(position - 1)];
            setMarkup(*quiz.node(position)->getQuestion()->getText(),
                      MString::fromUtf8(question.name + ": " + question.spec.text.toUtf8() + R"( \f\o3\x4\x\f)"));
        }
        for (const auto& [position, choice] : test.picturedChoices)
            addInlinePicture(exam, *quiz.node(position)->getQuestion()->getAnswer(choice)->getText());
        for (const int position : test.pinned) quiz.node(position)->setMovable(false);
        exam.setDisplayOptions(test.display);
        exam.setAnswerKeyOptions(test.key);
        exam.setPageSettings(test.paper);
        exam.setFirstQuestionNumber(test.firstNumber);
        exam.setAnswerKeyLetters(test.keyLetters);
        exam.setOrderMode(test.order);
        quiz.close();
    }

    VExamWin& openTheTest() {
        launch();
        return dynamic_cast<VExamWin&>(open(pathOf("Drawn.tst")));
    }

    const DrawnTest test;
};

TEST_P(RandomKeysReadBackTest, EveryFormKeysEveryQuestionAsItPrintsItAndTheReportNumbersThemAsPrinted) {
    SCOPED_TRACE(described(test));
    VExamWin& window = openTheTest();
    // Answers are shuffled for the question chosen, which must have choices; without one the teacher scrambles all.
    Cmd scramble = test.scramble == Cmd::ScrambleAnswers ? Cmd::ScrambleBoth : test.scramble;
    for (int number = 1; test.scramble == Cmd::ScrambleAnswers && number <= window.getQuestionCount(); ++number) {
        const QuestionType type = window.getQuestionNodeAt(number)->getQuestion()->getType();
        if (type == QuestionType::MultipleChoice || type == QuestionType::Matching) {
            window.selectQuestionAt(number);
            scramble = Cmd::ScrambleAnswers;
            break;
        }
    }
    ui.chooseMenu(scramble);
    if (test.loneMatching) ui.expectAlert("make the matching group a valid set", "Print as is");

    std::string correlation;
    const std::vector<Form> forms = printForms(test.forms, &correlation);

    ASSERT_EQ(forms.size(), static_cast<std::size_t>(test.forms));
    const MExam& exam = *window.getExam();
    for (const Form& form : forms) {
        expectEveryKeyIsRight(form, &exam, test.questions);
        if (!test.display.renumber) {
            for (const int pinned : test.pinned)
                EXPECT_EQ(numberOf(form.test, test.questions[static_cast<std::size_t>(pinned - 1)].name),
                          test.firstNumber + pinned - 1);
        }
    }
    expectTheReportGivesThePrintedNumbers(correlation, forms, test.questions);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeysReadBackTest, testing::ValuesIn(seeds({1, 2, 12, 13, 17, 38})));

using RandomCopiesReadBackTest = RandomKeysReadBackTest;

TEST_P(RandomCopiesReadBackTest, TheWordProcessorAndTextCopiesKeyEveryQuestionAsTheyPrintIt) {
    SCOPED_TRACE(described(test));
    VExamWin& window = openTheTest();
    ui.chooseMenu(Cmd::ScrambleBoth);

    const MExam& exam = *window.getExam();
    for (const Export& format : kExports) {
        if (format.reader == Reader::Pdf) continue;
        SCOPED_TRACE(format.button);
        expectEveryKeyIsRight(exported(format), &exam, test.questions);
    }
}

// Seed 3 prints on small paper, where a matching group's premises wrap.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCopiesReadBackTest, testing::ValuesIn(seeds({1, 2, 3, 9})));

} // namespace
} // namespace quillet::test
