/*
 * Builds an exam question by question and records beside it, in the same order, what a reader of
 * its export should find. Questions go through one helper that extends both lists, so entry n - 1
 * of the record describes printed question n. Markup, pictures and the algorithm are put on the
 * node that the helper returns, and the matching pairs are joined once the whole run exists.
 */
#include "support/EveryTypeExam.h"

#include "support/Algorithmic.h"

#include <algorithm>

namespace quillet::test {
namespace {

constexpr const char* kMatchInstruction = "Match each number";

} // namespace

EveryTypeExam::EveryTypeExam(const MString& path) : exam{path} {
    using enum QuestionType;
    // Keeps `printed` and the exam in step. A question inserted before the matching run moves its
    // numbers, so `kFirstPair` and `kLastPair` must move with it.
    const auto add = [this](const QuestionSpec& spec, PrintedQuestion question) {
        printed.push_back(std::move(question));
        return exam.add(spec);
    };
    const auto prime = add({.type = MultipleChoice, .text = "Which number is prime?", .answers = {"4", "6", "*7"}},
                           {"Which number is prime?", {"7"}});
    addInlinePicture(*exam.exam, *prime->getQuestion()->getText());
    add({.type = MultipleChoice,
         .text = "Which are odd?",
         .answers = {"*1", "2", "*3", "*5"},
         .feedback = {"", "2 is even."}},
        {"Which are odd?", {"1", "3", "5"}});
    add({.type = TrueFalse, .text = "Every square is a rectangle.", .isTrue = true},
        {"Every square is a rectangle.", {"True"}});
    add({.type = Bimodal, .text = "Halve 18.", .answers = {"6", "*9", "12"}}, {"Halve 18.", {"9"}});

    // Keys whose look carries their meaning: typed flat, they would be other numbers.
    const auto typed = [&](const char* text, const char* markup, const char* asTyped) {
        // The "?" only holds the place of answer 1 until `setMarkup` gives it its text. `asTyped`
        // is the flat form of the same key, with a raised 2 written "^2".
        const auto node = add({.type = ShortAnswer, .text = text, .answers = {"*?"}}, {text, {asTyped}});
        setMarkup(*node->getQuestion()->getAnswer(1)->getText(), MString::fromUtf8(markup));
    };
    typed("Write 84 as a product of prime factors.", "2\\r2\\l \u00d7 3 \u00d7 7", "2^2 \u00d7 3 \u00d7 7");
    // With "x" for the times sign, and without the blanks beside it.
    printed.back().alsoTyped = {"2^2 x 3 x 7", "2^2\u00d73\u00d77", "2^2x3x7"};
    typed("Two dice are rolled. What is the chance that they total 7?", "\\f\\o1\\x6\\x\\f", "1/6");
    typed("A block of 12 g fills 3 cm of a cube. What is its density?", "4 g/cm\\r3\\l", "4 g/cm^3");

    const auto twice = add({.type = ShortAnswer, .text = "What is twice \\v\\o1\\v?", .answers = {"*\\v\\o2\\v"}},
                           {"What is twice", {}});
    makeAlgorithmic(*twice, "\\v1(2,9)", "\\v2(\\v1 2*)");
    // Read back after the algorithm is set, because the key depends on a value that isn't written
    // here.
    printed.back().key = {twice->getQuestion()->getAnswer(1)->getText()->getPlainText().toUtf8()};

    // Each row needs a starred answer, since the search result is used directly. The star is cut
    // off, so "A prime" pairs with "7".
    for (const auto& [premise, answers] : std::initializer_list<std::pair<const char*, std::vector<MString>>>{
             {"A square", {"*49", "50"}}, {"A cube", {"*27", "", "", ""}}, {"A prime", {"4", "*7"}}})
        add({.type = Matching, .text = premise, .answers = answers, .instruction = kMatchInstruction},
            {premise,
             {},
             {{premise, std::ranges::find_if(answers, [](const MString& answer) { return answer.startsWith("*"); })
                            ->substring(1)
                            .toUtf8()}}});
    // Every pair is the run's, whichever member an item stands for.
    std::map<std::string, std::string> run;
    // Number 9 stands at index 8, hence the `- 1`. `merge` moves entries out of each member's map,
    // so the next loop must give the full run back to them.
    for (int member = kFirstPair; member <= kLastPair; ++member) run.merge(printed[member - 1].pairs);
    for (int member = kFirstPair; member <= kLastPair; ++member) printed[member - 1].pairs = run;

    const auto essay = add({.type = Essay,
                            .text = "Explain why 1 is not prime.",
                            .answers = {MString::fromUtf8("*It has one divisor & 1 < 2, na\u00efvely.")}},
                           {"Explain why 1 is not prime.", {}, {}, true});
    addInlinePicture(*exam.exam, *essay->getQuestion()->getText());
    add({.type = Vocabulary, .text = "Divisor", .answers = {"*A number that divides another"}},
        {"Divisor", {"A number that divides another"}});
    add({.type = MultiplePart, .text = "Give the two roots of 25.", .answers = {"*5 and -5"}},
        {"Give the two roots of 25.", {"5 and -5"}});
}

std::string leftOutMemberLine(int number) {
    return std::to_string(number) + "\t\tWarning\tLeft out as an item of its own: the one matching item of question " +
           std::to_string(EveryTypeExam::kFirstPair) + " holds this pair.";
}

} // namespace quillet::test
