#include "support/DrawnTest.h"

#include "support/Algorithmic.h"

#include <functional>
#include <random>
#include <regex>

namespace quillet::test {
namespace {

/// Texts that a package must escape or carry beyond ASCII, one drawn into each text.
constexpr const char* kTroubles[] = {
    "Tom & Jerry",
    "a < b",
    "say \"hi\"",
    "x ]]> y",
    "caf\u00e9 na\u00efve",
    "\u0394\u03b5\u03bb\u03c4\u03b1",
    "\u041c\u043e\u0441\u043a\u0432\u0430",
    "\u6771\u4eac",
    "it's > 2",
    "\u00bd \u2264 \u221a2",
};

/// Of short answers and choices that a student can type on any keyboard.
constexpr const char* kPlainWords[] = {"seven", "Paris",  "oxygen", "blue whale", "42",
                                       "3.5",   "Newton", "iron",   "two thirds", "H2O"};

/// Draws the questions of one test.
class TestDraw {
public:
    using Adder = std::function<MRefPtr<MNode>(const QuestionSpec&)>;

    /// Into a test, or through `add` into a testbank's section.
    TestDraw(unsigned seed, TestExam& exam)
        : TestDraw{seed, *exam.exam, [&exam](const QuestionSpec& spec) { return exam.add(spec); }} {}
    TestDraw(unsigned seed, MProblemSet& set, Adder add) : random_{seed}, set_{set}, add_{std::move(add)} {}

    /// How the test shows true/false, bimodal and vocabulary questions.
    void drawDisplay() {
        DisplayOptions display = set_.getDisplayOptions();
        display.trueFalseAsChoice = chance(30);
        display.bimodalDisplay = chance(70);
        display.vocabularyDisplay = chance(70);
        set_.setDisplayOptions(display);
    }

    void drawQuestions(int count) {
        while (number_ < count) {
            switch (below(9)) {
            case 0:
            case 1: choice(); break;
            case 2: trueFalse(); break;
            case 3: matchingRun(); break;
            case 4: shortAnswer(); break;
            case 5: algorithmic(); break;
            case 6: bimodal(); break;
            case 7: essay(); break;
            default: wordOrParts(); break;
            }
        }
    }

private:
    int below(int bound) { return std::uniform_int_distribution<int>{0, bound - 1}(random_); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, std::size_t N>
    const T& pick(const T (&from)[N]) {
        return from[below(static_cast<int>(N))];
    }

    static std::string choiceTag(int position) { return "c" + std::to_string(position); }

    /// The tag that starts the question's text, and so finds its item.
    std::string nextTag() { return "Q" + std::to_string(++number_) + ":"; }

    /// Question markup that leads with the tag, with bold words, a trouble, and at times an equation.
    std::string stem(const std::string& tag) {
        std::string markup = tag + " \\dWhich\\d of these: " + pick(kTroubles) + "?";
        if (chance(30)) markup += " Take \\f\\o1\\x" + std::to_string(2 + below(8)) + "\\x\\f of it.";
        return markup;
    }

    /// A choice's text, led by the tag that tells it from the others of its question.
    std::string choiceText(int position) {
        std::string text = choiceTag(position) + " " + pick(kPlainWords);
        if (chance(40)) text += std::string{" "} + pick(kTroubles);
        return text;
    }

    /// Choice markup: at times bold, or with an equation.
    std::string choiceMarkup(const std::string& text) {
        if (chance(15)) return text + " \\f\\o" + std::to_string(1 + below(9)) + "\\x7\\x\\f";
        if (chance(15)) return text.substr(0, text.find(' ')) + " \\d" + text.substr(text.find(' ') + 1) + "\\d";
        return text;
    }

    MRefPtr<MNode> add(const QuestionSpec& spec, const std::string& markup) {
        const auto node = add_(spec);
        setMarkup(*node->getQuestion()->getText(), MString::fromUtf8(markup));
        if (chance(15)) addInlinePicture(set_, *node->getQuestion()->getText());
        return node;
    }

    /// Gives the choices their look, a picture beside some, and at times shuffles them as the teacher's Scramble does.
    void dressChoices(MQuestion& question) {
        for (const auto& answer : question.getAnswers()) {
            const auto text = answer->getText();
            const std::string plain = text->getPlainText().toUtf8();
            if (!plain.starts_with("c")) continue;
            setMarkup(*text, MString::fromUtf8(choiceMarkup(plain)));
            if (chance(10)) addInlinePicture(set_, *text);
        }
        // A choice that is a picture and nothing else.
        if (chance(10)) {
            const auto text = question.getAnswer(1 + below(question.getAnswerCount()))->getText();
            setMarkup(*text, u"");
            addInlinePicture(set_, *text);
        }
        if (chance(30)) question.scrambleAnswers();
    }

    void choice() {
        const std::string tag = nextTag();
        const int count = 2 + below(9);
        const bool several = chance(25);
        std::vector<MString> answers;
        int rightOnes = 0;
        for (int position = 1; position <= count; ++position) {
            const bool right = several ? chance(50) : false;
            rightOnes += right;
            answers.push_back(MString::fromUtf8((right ? "*" : "") + choiceText(position)));
        }
        if (rightOnes == 0) answers[static_cast<std::size_t>(below(count))].insert(0, u"*");
        // The last choice may stand for all or none of the others, where it stays.
        if (chance(25)) {
            const MString text =
                MString::fromUtf8(choiceTag(count) + (chance(50) ? " All of the above" : " None of the above"));
            answers.back() = MString::concat(answers.back().startsWith("*") ? u"*^" : u"^", text);
        }
        if (chance(20))
            answers.front() = MString::concat(answers.front().startsWith("*") ? u"*^" : u"^",
                                              answers.front().substring(answers.front().startsWith("*") ? 1 : 0));
        const auto node = add({.text = "x", .answers = answers}, stem(tag));
        dressChoices(*node->getQuestion());
    }

    void trueFalse() { add({.type = QuestionType::TrueFalse, .text = "x", .isTrue = chance(50)}, stem(nextTag())); }

    /// A run of matching questions under one instruction. A member may offer a foil beside its match, before it or
    /// after, or the match of the next member as its foil, or the empty foils of a question changed to matching.
    void matchingRun() {
        const int members = 2 + below(4);
        const std::string instruction = "Match each item " + std::to_string(number_ + 1) + " & its mate.";
        const auto mateOf = [](int number, const char* trouble) {
            return "mate Q" + std::to_string(number) + ": " + trouble;
        };
        std::string mate = mateOf(number_ + 1, pick(kTroubles));
        for (int member = 1; member <= members; ++member) {
            const std::string tag = nextTag();
            const std::string nextMate = mateOf(number_ + 1, pick(kTroubles));
            std::vector<MString> answers{MString::fromUtf8("*" + mate)};
            switch (below(5)) {
            case 0: answers.push_back(MString::fromUtf8("foil " + tag)); break;
            case 1: answers.insert(answers.begin(), MString::fromUtf8("foil " + tag)); break;
            case 2:
                if (member < members) answers.push_back(MString::fromUtf8(nextMate));
                break;
            case 3: answers.insert(answers.end(), 3, MString{}); break;
            default: break;
            }
            add_({.type = QuestionType::Matching,
                  .text = MString::fromUtf8(tag + " premise " + pick(kTroubles)),
                  .answers = answers,
                  .instruction = MString::fromUtf8(instruction)});
            mate = nextMate;
        }
    }

    /// Several answers that a student may type, differing in case and blanks.
    void shortAnswer() {
        const std::string tag = nextTag();
        std::string word = pick(kPlainWords);
        if (chance(15)) word = pick(kTroubles);
        std::vector<MString> answers{MString::fromUtf8("*" + word)};
        if (chance(40)) {
            std::string upper = word;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            answers.push_back(MString::fromUtf8("*" + upper));
        }
        if (chance(30)) answers.push_back(MString::fromUtf8("* " + word + "  "));
        add({.type = QuestionType::ShortAnswer, .text = "x", .answers = answers}, stem(tag));
    }

    /// Drawn values: a typed result, or choices computed from the same value.
    void algorithmic() {
        const std::string tag = nextTag();
        // Below zero at times, so that the key carries a minus sign.
        const int low = chance(30) ? -300 + below(20) : 1 + below(20), high = low + 1 + below(300);
        const std::string generation = "\\v1(" + std::to_string(low) + "," + std::to_string(high) + ") \\v5(2,9)";
        const bool typed = chance(50);
        const auto node = typed ? add_({.type = QuestionType::ShortAnswer,
                                        .text = MString::fromUtf8(tag + " What is \\v\\o1\\v over \\v\\o5\\v?"),
                                        .answers = {"*\\v\\o2\\v"}})
                                : add_({.text = MString::fromUtf8(tag + " What is \\v\\o1\\v times \\v\\o5\\v?"),
                                        .answers = {"c1 \\v\\o3\\v", "*c2 \\v\\o2\\v", "c3 \\v\\o4\\v"}});
        makeAlgorithmic(*node, MString::fromUtf8(generation),
                        typed ? "\\v2(\\v1 \\v5 /)" : "\\v2(\\v1 \\v5 *) \\v3(\\v1 \\v5 1 + *) \\v4(\\v1 \\v5 1 - *)");
    }

    void bimodal() {
        const std::string tag = nextTag();
        const int count = 2 + below(4);
        std::vector<MString> answers;
        for (int position = 1; position <= count; ++position)
            answers.push_back(MString::fromUtf8(choiceText(position)));
        answers[static_cast<std::size_t>(below(count))].insert(0, u"*");
        const auto node = add({.type = QuestionType::Bimodal, .text = "x", .answers = answers}, stem(tag));
        dressChoices(*node->getQuestion());
        // Shown in the other form than the test shows the others in.
        node->getQuestion()->setAlternateForm(chance(20));
    }

    void essay() {
        const std::string tag = nextTag();
        add({.type = QuestionType::Essay,
             .text = "x",
             .answers = {MString::fromUtf8(std::string{"*Because "} + pick(kTroubles))}},
            stem(tag));
    }

    void wordOrParts() {
        const std::string tag = nextTag();
        const bool word = chance(50);
        add({.type = word ? QuestionType::Vocabulary : QuestionType::MultiplePart,
             .text = "x",
             .answers = {MString::fromUtf8(std::string{"*"} + pick(kPlainWords))}},
            tag + (word ? " Define it." : " Give both parts."));
    }

    std::mt19937 random_;
    MProblemSet& set_;
    Adder add_;
    int number_ = 0;
};

std::string plainOf(MFormattedText& text) {
    return text.getPlainText().toUtf8();
}

/// A typed key as a student types it: a printed minus sign is the keyboard's hyphen.
std::string asTyped(const std::string& text) {
    return std::regex_replace(text, std::regex{"\xE2\x88\x92"}, "-");
}

} // namespace

std::string tagOf(const std::string& text) {
    static const std::regex tag{R"(^\s*(c\d+)\b)"};
    std::smatch found;
    if (text == "True" || text == "False") return text;
    return std::regex_search(text, found, tag) ? found[1].str() : "picture";
}

std::vector<Keyed> keyOf(MProblemSet& set) {
    std::vector<Keyed> keyed;
    std::size_t runStart = 0;
    MString runInstruction;
    NodeList questions;
    set.getTopNode()->collectContentNodes(questions);
    for (const auto& node : questions) {
        const auto question = node->getQuestion();
        Keyed key;
        const std::string text = plainOf(*question->getText());
        key.tag = text.substr(0, text.find(':') + 1);
        std::vector<std::string> right;
        for (const auto& answer : question->getAnswers())
            if (answer->isCorrect()) right.push_back(plainOf(*answer->getText()));
        std::multiset<std::string> rightTags;
        for (const std::string& text : right) rightTags.insert(tagOf(text));
        for (const auto& answer : question->getAnswers())
            key.pictureChoice = key.pictureChoice || tagOf(plainOf(*answer->getText())) == "picture";
        switch (question->getType()) {
        case QuestionType::TrueFalse: key.right = {question->getTrueFalseAnswer() ? "True" : "False"}; break;
        case QuestionType::MultipleChoice:
        case QuestionType::Bimodal: key.right = rightTags; break;
        case QuestionType::Essay: key.essay = true; break;
        case QuestionType::Matching: {
            key.laterMember =
                !keyed.empty() && !keyed.back().pairs.empty() && question->getInstructionName() == runInstruction;
            if (question->getInstructionName() != runInstruction) runStart = keyed.size();
            key.pairs[text] = right.front();
            keyed.push_back(key);
            // The run's members share its pairs.
            std::map<std::string, std::string> run;
            for (std::size_t member = runStart; member < keyed.size(); ++member) run.merge(keyed[member].pairs);
            for (std::size_t member = runStart; member < keyed.size(); ++member) keyed[member].pairs = run;
            runInstruction = question->getInstructionName();
            continue;
        }
        default:
            key.printed = right;
            for (const std::string& text : right) key.typed.push_back(asTyped(text));
            break;
        }
        runInstruction = {};
        keyed.push_back(key);
    }
    return keyed;
}

void drawTest(unsigned seed, TestExam& exam, int questions) {
    TestDraw draw{seed, exam};
    draw.drawDisplay();
    draw.drawQuestions(questions);
}

void drawTestbank(unsigned seed, TestBank& bank, int questions) {
    TestDraw{seed, *bank.book, [&bank](const QuestionSpec& spec) { return bank.add(spec); }}.drawQuestions(questions);
}

} // namespace quillet::test
