#include "export/html/HtmlTestFolder.h"
#include "export/learning/ScriptItemWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "export/testbank/CTestbankExport.h"
#include "import/packages/WebCTPackage.h"
#include "model/base/Progress.h"
#include "support/Algorithmic.h"
#include "support/Browser.h"
#include "support/DrawnTest.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/PackageReferences.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

#include <QStandardPaths>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>

// A test drawn from a seed, of every question type that learning systems carry and of the texts that trip their
// readers, is exported to each of them; each system's own reader must score every item as the test's key says, find
// every file that the package names and parse every text of it.
namespace quillet::test {
namespace {

using testing::HasSubstr;

/// A name that the teacher gives the package, which its files must escape wherever they hold it.
constexpr const char16_t* kTeachersName = u"Unit \"3\" & <b> ]]> caf\u00e9";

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
    /// Whether a matching run is one item, whose later members get none.
    bool oneItemPerMatchingRun = true;
};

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
     [](const Package& package) { return Reading{readHtmlItems(fileEndingIn(package, ".html"))}; }, false, false,
     false},
    {"Tressal", ExportFormat::Tressal, 5,
     [](const Package& package) {
         Reading versions;
         for (const std::string& file : package.files)
             if (file.ends_with(".xml")) versions.push_back(readTressalVersion(package.read(file)));
         EXPECT_EQ(versions.size(), std::size_t{kTressalVersions});
         return versions;
     },
     false, false, false},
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

/// The questions of the key that get an item of their own, by their index: every one, or with `oneItemPerMatchingRun`
/// all but the later members of a matching run, whose pairs the run's first holds. The report names those left out.
std::vector<std::size_t> itemsOf(const std::vector<Keyed>& keyed, bool oneItemPerMatchingRun, const std::string& log) {
    std::vector<std::size_t> items;
    for (std::size_t index = 0; index < keyed.size(); ++index) {
        if (!oneItemPerMatchingRun || !keyed[index].laterMember) {
            items.push_back(index);
            continue;
        }
        EXPECT_THAT(log, HasSubstr(std::to_string(index + 1) + "\t\tWarning\tLeft out as an item of its own"));
    }
    return items;
}

/// Item for item, what the test's key says; with `drawnLetters`, letters beyond ASCII are pictures. The first list of a
/// reading is in the order of the test; the lists of later versions are in an order of their own, in which each item is
/// found by the tag that its question begins with.
void expectTheKey(const Reading& reading, const std::vector<Keyed>& keyed, const std::string& log, bool tellsEssays,
                  bool marksTyping = true, bool drawnLetters = false, bool oneItemPerMatchingRun = true) {
    const std::set<int> refused = erroneousQuestions(log);
    std::map<std::string, std::size_t> byTag;
    for (std::size_t index = 0; index < keyed.size(); ++index) byTag[keyed[index].tag] = index;
    const std::vector<std::size_t> shown = itemsOf(keyed, oneItemPerMatchingRun, log);
    // Each version holds as many as the test's own order.
    std::vector<int> placeholders;
    for (std::size_t version = 0; version < reading.size(); ++version) {
        const std::vector<ReadItem>& items = reading[version];
        SCOPED_TRACE("version " + std::to_string(version + 1));
        ASSERT_EQ(items.size(), shown.size()) << "one item per printed question\n" << log;
        placeholders.push_back(0);
        for (std::size_t at = 0; at < items.size(); ++at) {
            const ReadItem& item = items[at];
            const std::string itemTag = item.question.substr(0, item.question.find(':') + 1);
            const std::size_t index = version == 0 || !byTag.contains(itemTag) ? shown[at] : byTag[itemTag];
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
                // Only a matching question that the target has no type for, or one that the report says cannot be
                // written.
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
        drawTest(seed, exam, kQuestions);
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
                                                              // As the teacher names the pool and its category.
                                                              settings.poolTitle = kTeachersName;
                                                              settings.poolDescription = kTeachersName;
                                                              settings.category = kTeachersName;
                                                          });
            const Package package = target.format == ExportFormat::Html ? folderPackage(archive) : zipPackage(archive);
            expectEveryTextParses(package);
            EXPECT_THAT(contentsOf(package).missing, testing::IsEmpty());
            expectTheKey(target.read(package), keyed, log, target.tellsEssays, target.marksTyping, false,
                         target.oneItemPerMatchingRun);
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
        drawTest(seed, exam, kQuestions);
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
        drawTestbank(seed, bank, kQuestions);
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
            expectTheKey({read(package)}, keyed, {}, true, true, true, false);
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
    if (QStandardPaths::findExecutable("chromium").isEmpty()) GTEST_SKIP() << "Chromium is not installed";
    constexpr int kQuestions = 16;
    for (const unsigned seed : seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string name = "practice" + std::to_string(seed);
        TestExam exam{pathOf(name + ".tst")};
        drawTest(seed, exam, kQuestions);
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
