// A teacher prints many forms of a test that holds every question type, each form scrambled and drawn again, with its
// key after it or on pages numbered anew. Every key is read back off the paper and checked against the choices and
// values that its own form prints, in the order that form numbers its questions; the copies that learning systems
// take in must key form A as it was printed.

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "support/KeyReadBack.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/PrintedPages.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>

namespace quillet::test {
namespace {

std::string twice(const std::string& shown) {
    return std::to_string(2 * std::stol(shown));
}

std::string thrice(const std::string& shown) {
    return std::to_string(3 * std::stol(shown));
}

constexpr auto kPairInstruction = "Match each pair.";
constexpr int kForms = 8;
/// Drawn from 1 to 3, the right choice and both foils are 4 when the value is 2.
constexpr auto kClash = "Clash";
constexpr auto kNoneLast = "NoneLast";

std::vector<KeyedQuestion> keyedQuestions() {
    using enum QuestionType;
    constexpr auto Choice = Keyed::ByChoice, Matched = Keyed::BySetChoice, Written = Keyed::AsWritten;
    return {
        {"AllLast",
         Choice,
         {.text = "pick", .answers = {"north", "south", "east", "*^All of the above"}},
         "All of the above"},
        {kNoneLast,
         Choice,
         {.text = R"(thrice \v\o1\v)", .answers = {R"(\v\o3\v)", R"(*\v\o2\v)", "^None of the above"}},
         {},
         R"(\v1(2,60))",
         R"(\v2(\v1 3*) \v3(\v1 3* 1+))",
         thrice},
        {kClash,
         Choice,
         {.text = R"(double \v\o1\v)", .answers = {R"(*\v\o2\v)", R"(\v\o3\v)", R"(\v\o4\v)"}},
         {},
         R"(\v1(1,3))",
         R"(\v2(\v1 2*) \v3(\v1 2+) \v4(\v1 \v1*))",
         twice},
        {"Several", Choice, {.text = "pick", .answers = {"odd", "*prime", "*even", "square"}}, "prime|even"},
        {"Yes", Written, {.type = TrueFalse, .text = "true", .isTrue = true}, "TRUE"},
        {"No", Written, {.type = TrueFalse, .text = "false"}, "FALSE"},
        // More answers than premises: every foil is a choice of the set, none a premise's.
        {"Pair1",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate1", "stray1", "stray2"}, .instruction = kPairInstruction},
         "mate1"},
        {"Pair2",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate2", "stray3"}, .instruction = kPairInstruction},
         "mate2"},
        // Drawn again on each form, so that the set's choices change with it.
        {"Pair3",
         Matched,
         {.type = Matching, .text = R"(twice \v\o1\v)", .answers = {R"(*\v\o2\v)"}, .instruction = kPairInstruction},
         {},
         R"(\v1(11,400))",
         R"(\v2(\v1 2*))",
         twice},
        // Shown with its choices, a bimodal question is drawn again as a multiple-choice one is.
        {"Coincide",
         Choice,
         {.type = Bimodal, .text = R"(double \v\o1\v)", .answers = {R"(\v\o3\v)", R"(*\v\o2\v)", R"(\v\o4\v)"}},
         {},
         R"(\v1(1,3))",
         R"(\v2(\v1 2*) \v3(\v1 2+) \v4(\v1 \v1*))",
         twice},
        {"Half", Choice, {.type = Bimodal, .text = "half of 30", .answers = {"ten", "*fifteen", "twenty"}}, "fifteen"},
        {"Quarter",
         Written,
         {.type = Bimodal, .text = "a quarter of 20", .answers = {"*five", "four"}},
         "five",
         {},
         {},
         {},
         true},
        {"Fill", Written, {.type = ShortAnswer, .text = "the capital of France is", .answers = {"*Paris"}}, "Paris"},
        {"Twice",
         Written,
         {.type = ShortAnswer, .text = R"(twice \v\o1\v)", .answers = {R"(*\v\o2\v)"}},
         {},
         R"(\v1(11,400))",
         R"(\v2(\v1 2*))",
         twice},
        {"Roots", Written, {.type = MultiplePart, .text = "roots of 25", .answers = {"*a. 5 b. -5"}}, "a. 5 b. -5"},
        {"Word",
         Written,
         {.type = Vocabulary, .text = "divisor", .answers = {"*Word: what divides"}},
         "Word: what divides"},
        {"Essay", Written, {.type = Essay, .text = "explain", .answers = {"*one divisor only"}}, "one divisor only"},
    };
}

class ScrambledTypeKeysTest : public KeyReadBackFixture {
protected:
    ScrambledTypeKeysTest() {
        TestExam quiz{pathOf("Types.tst")};
        for (const KeyedQuestion& question : keyedQuestions()) add(*quiz.exam, question);
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        quiz.close();
    }

    VExamWin& openTheTest() {
        launch();
        return dynamic_cast<VExamWin&>(open(pathOf("Types.tst")));
    }
};

/// The texts of a question's choices as the form prints them, by label.
std::vector<std::string> printedChoices(const std::string& test, const std::string& name) {
    const auto at = test.find(name + ":");
    if (at == std::string::npos) return {};
    std::vector<std::string> choices;
    const std::string below = test.substr(test.find('\n', at));
    for (const char label : {'A', 'B', 'C', 'D'}) {
        const std::string choice = choiceAfter(below.substr(0, below.find(":")), 0, label);
        if (!choice.empty()) choices.push_back(choice);
    }
    return choices;
}

/// The question numbers of a key of one column, as they are read down its pages.
std::vector<int> keyNumbersInTurn(const std::string& key) {
    std::vector<int> numbers;
    for (const auto& entry : findAll(key, R"((?:^|\n|\f) *(\d+)[.)] )")) numbers.push_back(std::stoi(entry[1]));
    return numbers;
}

std::vector<int> oneTo(int count) {
    std::vector<int> numbers(static_cast<std::size_t>(count));
    std::ranges::generate(numbers, [next = 0]() mutable { return ++next; });
    return numbers;
}

struct Placement {
    const char* name;
    std::int16_t keyPages;
    bool trueFalseAsChoice;
};

TEST_F(ScrambledTypeKeysTest, EveryFormKeysEveryTypeAsThatFormPrintsIt_WhereverItsKeyIsPlaced) {
    VExamWin& window = openTheTest();
    const MRefPtr<MExam> exam = window.getExam();
    const int count = static_cast<int>(keyedQuestions().size());
    for (const Placement& placement : {Placement{"key after the test", AnswerKeyOptions::kContinuous, false},
                                       Placement{"key on pages numbered anew, true/false as choices",
                                                 AnswerKeyOptions::kWithTestAndAnswers, true}}) {
        SCOPED_TRACE(placement.name);
        changeKey(*exam, [&](auto& key) { key.placement = placement.keyPages; });
        changeDisplay(*exam, [&](auto& display) { display.trueFalseAsChoice = placement.trueFalseAsChoice; });
        window.refresh();
        ui.chooseMenu(Cmd::ScrambleBoth);

        std::string correlation;
        const std::vector<Form> forms = printForms(kForms, &correlation);

        ASSERT_EQ(forms.size(), std::size_t{kForms});
        std::set<std::vector<int>> orders;
        std::set<std::string> clashValues;
        for (const Form& form : forms) {
            SCOPED_TRACE("form " + std::string(1, form.letter));
            expectEveryKeyIsRight(form, exam.get(), keyedQuestions());
            EXPECT_EQ(keyNumbersInTurn(form.key), oneTo(count)) << form.key;
            ASSERT_FALSE(form.keyPages.empty());
            EXPECT_EQ(form.keyPages.front(), placement.keyPages == AnswerKeyOptions::kWithTestAndAnswers
                                                 ? 1
                                                 : static_cast<int>(form.testPages.size()) + 1);

            const std::vector<std::string> clash = printedChoices(form.test, kClash);
            EXPECT_EQ(clash.size(), 3U) << form.test;
            EXPECT_EQ(std::set(clash.begin(), clash.end()).size(), clash.size()) << "no two choices print alike";
            if (!clash.empty()) clashValues.insert(clash.front());
            const std::vector<std::string> coincide = printedChoices(form.test, "Coincide");
            EXPECT_EQ(std::set(coincide.begin(), coincide.end()).size(), 3U) << form.test;
            const std::vector<std::string> none = printedChoices(form.test, kNoneLast);
            ASSERT_EQ(none.size(), 3U) << form.test;
            EXPECT_EQ(none.back(), "None of the above") << "a pinned last choice stays last";

            std::vector<int> order;
            for (const KeyedQuestion& question : keyedQuestions()) order.push_back(numberOf(form.test, question.name));
            orders.insert(order);
        }
        EXPECT_GT(orders.size(), 1U) << "the forms are scrambled";
        expectTheReportGivesThePrintedNumbers(correlation, forms, keyedQuestions());
    }
}

/// What a printed key of form A says of each question that a learning system scores, by the question's name: the
/// texts of its right choices, or what a student types.
std::map<std::string, std::vector<std::string>> printedKeysOf(const Form& form) {
    std::map<std::string, std::vector<std::string>> keys;
    const std::map<int, std::string> answers = answersByNumber(form.key);
    for (const KeyedQuestion& question : keyedQuestions()) {
        const int number = numberOf(form.test, question.name);
        const auto answer = answers.find(number);
        if (answer == answers.end()) continue;
        if (question.kind != Keyed::ByChoice) {
            keys[question.name] = {answer->second};
            continue;
        }
        // The printed labels name the printed choices, in the order of the labels.
        const std::vector<std::string> choices = printedChoices(form.test, question.name);
        std::vector<std::string> texts;
        for (std::size_t at = 0; at < answer->second.size(); ++at) {
            const char label = answer->second[at];
            if (label >= 'A' && label < 'A' + static_cast<char>(choices.size()))
                texts.push_back(choices[static_cast<std::size_t>(label - 'A')]);
        }
        keys[question.name] = texts;
    }
    return keys;
}

TEST_F(ScrambledTypeKeysTest, LearningSystemsKeyTheScrambledFormAAsItWasPrinted) {
    VExamWin& window = openTheTest();
    ui.chooseMenu(Cmd::ScrambleBoth);
    const std::vector<Form> forms = printForms(3);
    ASSERT_EQ(forms.size(), 3U);
    const auto printed = printedKeysOf(forms.front());
    const std::vector<KeyedQuestion> questions = keyedQuestions();

    // Printing leaves the test as form A, which is what is exported.
    for (const auto& [name, format, variant, read] :
         {std::tuple{"Blackboard 6", ExportFormat::Blackboard, 6,
                     +[](const std::string& zip) { return readBlackboard6(entryEndingIn(zip, ".dat")); }},
          std::tuple{"Vista", ExportFormat::WebCTVista, 3, +[](const std::string& zip) { return readQti(zip); }}}) {
        SCOPED_TRACE(name);
        const std::string path = folder / (std::string{name} + ".zip");
        exportLearningPackage(*window.getExam(), format, variant, MString::fromUtf8(path));
        int compared = 0;
        for (const ReadItem& item : read(path)) {
            const auto name = item.question.substr(0, item.question.find(':'));
            const auto key = printed.find(name);
            if (key == printed.end() || item.essay || !item.pairs.empty()) continue;
            const KeyedQuestion& question = *std::ranges::find(questions, name, &KeyedQuestion::name);
            if (question.kind != Keyed::ByChoice) continue;
            EXPECT_EQ(std::multiset(item.key.begin(), item.key.end()),
                      std::multiset(key->second.begin(), key->second.end()))
                << name;
            ++compared;
        }
        EXPECT_GE(compared, 5) << "every choice question is compared";
    }

    // The practice test scores each question by the places of its right choices, "1" for true, in the test's order,
    // which is the order form A prints.
    ui.expectDialog("CExamExport", [&] {
        ui.click("CRButHTML2");
        ui.click("CPButExport");
    });
    ui.expectChooser(folder / "Practice");
    ui.expectAlert("was exported to " + (folder / "Practice") + ".");
    ui.chooseMenu(Cmd::ExportTest);
    const auto right = findAll(contentsOf((folder / "Practice") + "/data.js"), R"re(var all_right = "([^"]*)")re");
    ASSERT_EQ(right.size(), 1U);
    std::vector<std::string> scored;
    for (const auto& entry : findAll(right[0][1] + ",", "([^,]*),")) scored.push_back(entry[1]);
    ASSERT_EQ(scored.size(), questions.size());
    const std::map<int, std::string> answers = answersByNumber(forms.front().key);
    for (const KeyedQuestion& question : questions) {
        const int number = numberOf(forms.front().test, question.name);
        const std::string& places = scored[static_cast<std::size_t>(number - 1)];
        const std::string printedKey = answers.contains(number) ? answers.at(number) : std::string{};
        std::string labels;
        for (const char place : places) {
            const int position = place <= '9' ? place - '0' : place - 'a' + 10;
            labels += (labels.empty() ? "" : ", ") + std::string(1, static_cast<char>('A' + position - 1));
        }
        switch (question.spec.type) {
        case QuestionType::MultipleChoice:
        case QuestionType::Matching: EXPECT_EQ(labels, printedKey) << question.name; break;
        case QuestionType::TrueFalse: EXPECT_EQ(places == "1" ? "TRUE" : "FALSE", printedKey) << question.name; break;
        default: break;
        }
    }
}

} // namespace
} // namespace quillet::test
