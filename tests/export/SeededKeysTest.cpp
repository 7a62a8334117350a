#include "export/html/HtmlTestFolder.h"
#include "export/learning/ScriptItemWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "export/testbank/CTestbankExport.h"
#include "import/packages/WebCTPackage.h"

#include "model/base/Progress.h"
#include "platform/os/FileSystem.h"
#include "support/Algorithmic.h"
#include "support/Browser.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/PackageReferences.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

// A test drawn from a seed, of every question type that learning systems carry and of the texts that trip their
// readers, is exported to each of them; each system's own reader must score every item as the test's key says, find
// every file that the package names and parse every text of it.
namespace quillet::test {
namespace {

using testing::HasSubstr;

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

/// What the test's own key says of one printed question.
struct Keyed {
    std::string tag; ///< What the question's text begins with.
    std::multiset<std::string> right;
    /// A typed key is right when it is one of these, and the first must be among what the item takes.
    std::vector<std::string> typed;
    std::vector<std::string> printed; ///< The same keys as the test prints them, for a page that shows them.
    std::map<std::string, std::string> pairs;
    bool essay = false;
    bool pictureChoice = false; ///< A choice that is a picture alone shows no text.
};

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

/// The tag that leads a choice's text; every choice has one but a picture alone, and the words of a true/false key.
std::string tagOf(const std::string& text) {
    static const std::regex tag{R"(^\s*(c\d+)\b)"};
    std::smatch found;
    if (text == "True" || text == "False") return text;
    return std::regex_search(text, found, tag) ? found[1].str() : "picture";
}

/// A typed key as a student types it: a printed minus sign is the keyboard's hyphen.
std::string asTyped(const std::string& text) {
    return std::regex_replace(text, std::regex{"\xE2\x88\x92"}, "-");
}

/// The key of the test as it stands, question for question; a matching run's members each carry the run's pairs.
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

/// What a learning system reads of a package: one list of items, or one per version of the test.
using Reading = std::vector<std::vector<ReadItem>>;

struct Target {
    const char* name;
    ExportFormat format;
    int variant;
    Reading (*read)(const Package& package);
    /// Whether an essay's item says that it is one; a reader that cannot tell takes it for a typed answer.
    bool tellsEssays = true;
    /// Whether the system marks what a student types; a page that only shows the key shows it as printed.
    bool marksTyping = true;
};

/// The one file of the package whose name ends so.
std::string fileEndingIn(const Package& package, std::string_view tail) {
    for (const std::string& file : package.files)
        if (file.ends_with(tail)) return package.read(file);
    ADD_FAILURE() << "no " << tail << " in " << testing::PrintToString(package.files);
    return {};
}

const Target kTargets[] = {
    {"Blackboard 5", ExportFormat::Blackboard, 5,
     [](const Package& package) { return Reading{readBlackboard5(fileEndingIn(package, ".dat"))}; }},
    {"Blackboard 6", ExportFormat::Blackboard, 6,
     [](const Package& package) { return Reading{readBlackboard6(fileEndingIn(package, ".dat"))}; }},
    {"WebCT 3", ExportFormat::WebCT, 3,
     [](const Package& package) { return Reading{readWebct(fileEndingIn(package, ".txt"))}; }},
    {"WebCT 4", ExportFormat::WebCT, 4,
     [](const Package& package) { return Reading{readWebct(fileEndingIn(package, ".txt"))}; }},
    {"Vista", ExportFormat::WebCTVista, 3, [](const Package& package) { return Reading{readQti(package.path)}; }},
    {"HTML items", ExportFormat::Html, 1,
     [](const Package& package) { return Reading{readHtmlItems(fileEndingIn(package, ".html"))}; }, false, false},
    {"Tressal", ExportFormat::Tressal, 5,
     [](const Package& package) {
         Reading versions;
         for (const std::string& file : package.files)
             if (file.ends_with(".xml")) versions.push_back(readTressalVersion(package.read(file)));
         EXPECT_EQ(versions.size(), std::size_t{kTressalVersions});
         return versions;
     },
     false, false},
};

/// The number of the question that the report's line is about, when it is an error.
std::set<int> erroneousQuestions(const std::string& log) {
    std::set<int> numbers;
    for (const auto& line : findAll(log, R"((^|\n)(\d+)\t\tError\t)")) numbers.insert(std::stoi(line[2]));
    return numbers;
}

/// Every XML file of the package parses.
void expectEveryTextParses(const Package& package) {
    for (const std::string& file : package.files) {
        if (!file.ends_with(".xml") && !file.ends_with(".dat")) continue;
        const std::string text = package.read(file);
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS)
            << file << ": " << document.ErrorStr() << "\n"
            << text;
    }
}

/// A text's leading tag, up to and with its colon.
std::string leadOf(const std::string& text) {
    return text.substr(0, text.find(':') + 1);
}

/// Pairs by the tags of their premises and matches, which stay text where the letters beyond them are drawn.
std::map<std::string, std::string> tagsOf(const std::map<std::string, std::string>& pairs) {
    std::map<std::string, std::string> tags;
    for (const auto& [premise, match] : pairs) tags[leadOf(premise)] = leadOf(match);
    return tags;
}

bool isAscii(const std::string& text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// Item for item, what the test's key says; with `drawnLetters`, letters beyond ASCII are pictures. The first list of a
/// reading is in the order of the test; the lists of later versions are in an order of their own, in which each item is
/// found by the tag that its question begins with.
void expectTheKey(const Reading& reading, const std::vector<Keyed>& keyed, const std::string& log, bool tellsEssays,
                  bool marksTyping = true, bool drawnLetters = false) {
    const std::set<int> refused = erroneousQuestions(log);
    std::map<std::string, std::size_t> byTag;
    for (std::size_t index = 0; index < keyed.size(); ++index) byTag[keyed[index].tag] = index;
    // Each version holds as many as the test's own order.
    std::vector<int> placeholders;
    for (std::size_t version = 0; version < reading.size(); ++version) {
        const std::vector<ReadItem>& items = reading[version];
        SCOPED_TRACE("version " + std::to_string(version + 1));
        ASSERT_EQ(items.size(), keyed.size()) << "one item per printed question\n" << log;
        placeholders.push_back(0);
        for (std::size_t at = 0; at < items.size(); ++at) {
            const ReadItem& item = items[at];
            const std::string itemTag = item.question.substr(0, item.question.find(':') + 1);
            const std::size_t index = version == 0 || !byTag.contains(itemTag) ? at : byTag[itemTag];
            const Keyed& key = keyed[index];
            const int number = static_cast<int>(index) + 1;
            SCOPED_TRACE("question " + std::to_string(number) + " " + key.tag);
            if (!key.pictureChoice) {
                for (const std::string& choice : item.choices)
                    EXPECT_FALSE(choice.empty()) << testing::PrintToString(item.choices);
            }
            if (item.placeholder() && version > 0) {
                ++placeholders[version];
                continue;
            }
            if (item.placeholder()) {
                ++placeholders[version];
                // Only a matching run's later members, and a question that the report says cannot be written.
                EXPECT_TRUE(!key.pairs.empty() || refused.contains(number)) << log;
                if (version == 0) {
                    EXPECT_THAT(log, HasSubstr(std::to_string(number) + "\t\tWarning\tWritten as a placeholder item"));
                }
                continue;
            }
            if (!key.pairs.empty()) {
                EXPECT_EQ(drawnLetters ? tagsOf(item.pairs) : item.pairs, drawnLetters ? tagsOf(key.pairs) : key.pairs);
                continue;
            }
            EXPECT_THAT(item.question, testing::StartsWith(key.tag));
            if (key.essay) {
                if (tellsEssays) {
                    EXPECT_TRUE(item.essay);
                }
                continue;
            }
            // A typed answer too long to mark goes as an essay, as the report says.
            if (item.essay && !key.typed.empty()) continue;
            // A bimodal question shown as a short answer takes the text of its right choice.
            if (key.typed.empty() && item.choices.empty() && item.key.size() == 1 && key.right.size() == 1 &&
                tagOf(item.key.front()) == *key.right.begin())
                continue;
            if (!key.typed.empty()) {
                const std::vector<std::string>& keys = marksTyping ? key.typed : key.printed;
                if (refused.contains(number) || (drawnLetters && !isAscii(keys.front()))) continue;
                ASSERT_FALSE(item.key.empty()) << "a typed answer is keyed";
                EXPECT_THAT(item.key, testing::Contains(keys.front()));
                for (const std::string& typed : item.key) EXPECT_THAT(keys, testing::Contains(typed));
                continue;
            }
            std::multiset<std::string> keyedTags;
            for (const std::string& text : item.key) keyedTags.insert(tagOf(text));
            EXPECT_EQ(keyedTags, key.right) << testing::PrintToString(item.key);
        }
        EXPECT_EQ(placeholders.back(), placeholders.front());
    }
}

/// The seeds of the run: those of the suite, or the range "first-last" that `QUILLET_KEY_SEEDS` gives.
std::vector<unsigned> seeds() {
    if (const char* range = std::getenv("QUILLET_KEY_SEEDS")) {
        const std::string text = range;
        const unsigned first = static_cast<unsigned>(std::stoul(text)),
                       last = static_cast<unsigned>(std::stoul(text.substr(text.find('-') + 1)));
        std::vector<unsigned> all;
        for (unsigned seed = first; seed <= last; ++seed) all.push_back(seed);
        return all;
    }
    // Between them they draw every type and display, foil, pinned and picture choice, and a negative key.
    return {12, 22, 26, 36};
}

class SeededKeysTest : public ModelFixture {
protected:
    SeededKeysTest() {
        registerScriptItemWriters();
        registerVrsMarkupWriter();
    }
};

TEST_F(SeededKeysTest, EveryLearningSystemScoresADrawnTestAsItsKeySays) {
    constexpr int kQuestions = 24;
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string name = "Seed" + std::to_string(seed);
        TestExam exam{pathOf(name + ".tst")};
        TestDraw draw{seed, exam};
        draw.drawDisplay();
        draw.drawQuestions(kQuestions);
        const std::vector<Keyed> keyed = keyOf(*exam.exam);
        std::mt19937 shuffles{seed};
        for (const Target& target : kTargets) {
            const bool choices = shuffles() % 2, left = shuffles() % 2, right = shuffles() % 2;
            SCOPED_TRACE(std::string{target.name} + (choices ? ", choices shuffled" : "") +
                         (left ? ", premises shuffled" : "") + (right ? ", matches shuffled" : ""));
            const std::string archive = folder / (name + " " + target.name + ".zip");
            const std::string log = exportLearningPackage(*exam.exam, target.format, target.variant,
                                                          MString::fromUtf8(archive), [&](ExportSettings& settings) {
                                                              settings.shuffleMultipleChoice = choices;
                                                              settings.scrambleMultipleAnswer = left;
                                                              settings.shuffleMultipleAnswer = right;
                                                          });
            const Package package = target.format == ExportFormat::Html ? folderPackage(archive) : zipPackage(archive);
            expectEveryTextParses(package);
            EXPECT_THAT(contentsOf(package).missing, testing::IsEmpty());
            expectTheKey(target.read(package), keyed, log, target.tellsEssays, target.marksTyping);
            std::filesystem::remove_all(archive);
        }
        exam.close();
    }
}

/// Question for question, the keys that our import of a package gives back: the same as the test's, where a typed
/// answer may come back as an essay and a bimodal question as the short answer that the package made of it.
void expectTheSameKeys(const std::vector<Keyed>& back, const std::vector<Keyed>& keyed) {
    ASSERT_EQ(back.size(), keyed.size());
    for (std::size_t index = 0; index < keyed.size(); ++index) {
        const Keyed &read = back[index], &key = keyed[index];
        SCOPED_TRACE("question " + std::to_string(index + 1) + " " + key.tag);
        EXPECT_EQ(read.tag, key.tag);
        EXPECT_EQ(read.pairs, key.pairs);
        if (key.essay || (read.essay && !key.typed.empty())) {
            EXPECT_TRUE(read.essay);
            continue;
        }
        if (!key.typed.empty()) {
            ASSERT_FALSE(read.typed.empty());
            EXPECT_EQ(read.typed.front(), key.typed.front());
            continue;
        }
        if (read.right.empty() && !read.typed.empty() && key.right.size() == 1) {
            EXPECT_EQ(tagOf(read.typed.front()), *key.right.begin());
            continue;
        }
        EXPECT_EQ(read.right, key.right);
    }
}

TEST_F(SeededKeysTest, OurImportOfAVistaPackageGivesBackTheKeysOfADrawnTest) {
    constexpr int kQuestions = 24;
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string name = "Round" + std::to_string(seed);
        TestExam exam{pathOf(name + ".tst")};
        TestDraw draw{seed, exam};
        draw.drawDisplay();
        draw.drawQuestions(kQuestions);
        const std::string archive = folder / (name + ".zip");
        exportLearningPackage(*exam.exam, ExportFormat::WebCTVista, 3, MString::fromUtf8(archive));

        TestExam back{pathOf(name + " back.tst")};
        WebCTPackage package{MString::fromUtf8(archive)};
        ASSERT_EQ(package.problem(), "");
        const PackageImport imported = package.importInto(*back.exam);
        EXPECT_TRUE(imported.imported) << imported.message.toUtf8();
        expectTheSameKeys(keyOf(*back.exam), keyOf(*exam.exam));
        back.close();
        exam.close();
    }
}

TEST_F(SeededKeysTest, DvmlAndVrsMarkupOfATestbankDrawnFromASeedKeyEveryQuestion) {
    constexpr int kQuestions = 24;
    WindowDriver ui;
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string name = "Bank" + std::to_string(seed);
        TestBank bank{pathOf(name + ".BOK"), "KEY"};
        bank.chapter("Keys").section("Drawn");
        TestDraw draw{seed, *bank.book, [&bank](const QuestionSpec& spec) { return bank.add(spec); }};
        draw.drawQuestions(kQuestions);
        const std::vector<Keyed> keyed = keyOf(*bank.book);

        const std::string dvml = folder / (name + " dvml.zip"), vrsml = folder / (name + " vrsml.zip");
        const auto expectExport = [&](const char* dialog, const std::string& path) {
            ui.expectDialog(dialog, [&] { ui.click("CPButOK"); });
            ui.expectChooser(path);
            ui.expectAlert("questions exported in");
        };
        expectExport("CDVMLExport", dvml);
        ASSERT_TRUE(runCommand<CExportVrs>(*bank.book, nullptr, NodeList{bank.node(1)}));
        expectExport("CVRSMLExport", vrsml);
        ASSERT_TRUE(runCommand<CExportVrsml2>(*bank.book, nullptr, NodeList{bank.node(1)}));
        const auto check = [&](const std::string& path,
                               const std::function<std::vector<ReadItem>(const Package&)>& read) {
            SCOPED_TRACE(path);
            const Package package = zipPackage(path);
            expectEveryTextParses(package);
            EXPECT_THAT(contentsOf(package).missing, testing::IsEmpty());
            expectTheKey({read(package)}, keyed, {}, true, true, true);
        };
        check(dvml, [](const Package& package) {
            std::vector<std::string> documents, order;
            for (const std::string& file : package.files) {
                if (file.ends_with(".dvml")) documents.push_back(package.read(file));
                if (file.ends_with(".xml"))
                    std::ranges::copy(dvmlListOrder(package.read(file)), std::back_inserter(order));
            }
            return readVrsProblems(documents, order);
        });
        check(vrsml, [](const Package& package) { return readVrsProblems({fileEndingIn(package, ".vrsml")}); });
        bank.close();
    }
}

/// What a student does with a question of the practice test and what the page must make of it: the control to click
/// (none for a question answered in writing or left alone), and whether the page then scores it right.
struct Attempt {
    int click = -1;
    int radios = 0;           ///< The controls it offers: its choices, or True and False.
    const char* scored = "-"; ///< "1" right, "0" wrong, "-" not scored.
};

/// Right answers to odd questions and wrong ones to even questions; a matching question is left unanswered, as its
/// right letter depends on the list that the page draws.
std::vector<Attempt> attemptsOn(MExam& exam) {
    std::vector<Attempt> attempts;
    const DisplayOptions& display = exam.getDisplayOptions();
    for (const auto& node : exam.getTopNode()->getChildren()) {
        const auto question = node->getQuestion();
        const bool right = attempts.size() % 2 == 0;
        Attempt attempt;
        switch (question->getType()) {
        case QuestionType::TrueFalse:
            attempt = {question->getTrueFalseAnswer() == right ? 1 : 0, 2, right ? "1" : "0"};
            break;
        case QuestionType::Matching: attempt.scored = "0"; break;
        case QuestionType::Bimodal:
            if (display.bimodalDisplay == question->isAlternateForm()) break;
            [[fallthrough]];
        case QuestionType::MultipleChoice: {
            std::vector<int> rights, wrongs;
            for (int position = 1; position <= question->getAnswerCount(); ++position)
                (question->getAnswer(position)->isCorrect() ? rights : wrongs).push_back(position);
            const bool wrong = !right && !wrongs.empty();
            attempt = {wrong ? wrongs.front() : rights.front(), question->getAnswerCount(), wrong ? "0" : "1"};
            break;
        }
        default: break;
        }
        attempts.push_back(attempt);
    }
    return attempts;
}

/// For each question of the page, after the attempts and Check: "scored:radios".
std::vector<std::string> practiceResults(const std::string& page, const std::vector<Attempt>& attempts) {
    std::string plan;
    for (const Attempt& attempt : attempts) plan += (plan.empty() ? "" : ",") + std::to_string(attempt.click);
    const std::string script = "var plan = [" + plan + R"(];
        function drive() {
            if (document.body.getAttribute("data-ready") !== "1") return setTimeout(drive, 50);
            plan.forEach(function (click, index) {
                var input = document.querySelector("input[name=q" + (index + 1) + "][value='" + click + "']");
                if (click >= 0 && input) input.click();
            });
            document.getElementById("check").click();
            var results = [];
            plan.forEach(function (click, index) {
                var section = document.getElementById("question" + (index + 1));
                var feedback = section ? section.querySelector(".feedback") : null;
                var scored = feedback && feedback.getAttribute("data-correct");
                results.push((scored || "-") + ":" + (section ? section.querySelectorAll("input").length : -1));
            });
            document.body.setAttribute("data-results", results.join(","));
        }
        drive();
    )";
    const std::string dom = pageAfterScript(page, script);
    const auto found = findAll(dom, R"re(data-results="([^"]*)")re");
    std::vector<std::string> results;
    if (found.empty()) return results;
    std::istringstream list{found[0][1]};
    for (std::string result; std::getline(list, result, ',');) results.push_back(result);
    return results;
}

TEST_F(SeededKeysTest, APracticeTestDrawnFromASeedScoresRightAnswersRightAndWrongOnesWrongInABrowser) {
    if (!os::exists("/usr/bin/chromium") && !os::exists("/usr/local/bin/chromium")) GTEST_SKIP() << "no Chromium";
    constexpr int kQuestions = 16;
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string name = "practice" + std::to_string(seed);
        TestExam exam{pathOf(name + ".tst")};
        TestDraw draw{seed, exam};
        draw.drawDisplay();
        draw.drawQuestions(kQuestions);
        ASSERT_TRUE(writeHtmlPracticeTest(*exam.exam, MString::fromUtf8(folder.path()), MString::fromUtf8(name),
                                          MString::fromUtf8(name), noProgress()));

        const std::vector<Attempt> attempts = attemptsOn(*exam.exam);
        const std::vector<std::string> results = practiceResults(folder / (name + "/index.htm"), attempts);

        std::vector<std::string> expected;
        for (const Attempt& attempt : attempts)
            expected.push_back(std::string{attempt.scored} + ":" +
                               std::to_string(attempt.radios > 0 ? attempt.radios : -2));
        // A question answered in writing offers a box and no control; a matching one the letters of its list.
        for (std::size_t index = 0; index < results.size() && index < expected.size(); ++index) {
            if (expected[index].ends_with(":-2")) expected[index] = results[index].substr(0, 2) + "0";
            if (attempts[index].click < 0 && std::string{attempts[index].scored} == "0")
                expected[index] = "0:" + results[index].substr(2);
        }
        EXPECT_EQ(results, expected);
        exam.close();
    }
}

} // namespace
} // namespace quillet::test
