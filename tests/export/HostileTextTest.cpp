#include "platform/gfx/Characters.h"
#include "platform/os/Unicode.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/PackageReferences.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A test of every type whose texts hold what trips a learning system (Greek, CJK, emoji with joiners and flags,
// combining marks, right-to-left script, markup, a long stem, empty foils, many pictures, large, negative and decimal
// drawn values) goes to every target and is read back by the target's own rules: every character, every key and every
// picture as the teacher wrote them.
namespace quillet::test {
namespace {

using testing::HasSubstr;

constexpr const char* kMarkup = "</textarea> <img src=\"x.gif\"> & <b>co</b>";
constexpr const char* kJoined = "\U0001F469\u200D\U0001F52C \U0001F468\u200D\U0001F469\u200D\U0001F467";
constexpr const char* kFlags = "\U0001F1EB\U0001F1F7 \U0001F1EF\U0001F1F5";
constexpr const char* kRightToLeft = "\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u05e2\u05d1\u05e8\u05d9\u05ea";
/// A letter and a mark that compose, and one that has no composed form.
constexpr const char* kMarks = "n\u0303 e\u0301 q\u0303";

/// The text as a reader compares it: composed, so that a letter and its mark are one character however written.
std::string composed(const std::string& utf8) {
    return toUtf8(gfx::composedText(fromUtf8(utf8)));
}

std::vector<std::string> composed(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& text : texts) out.push_back(composed(text));
    return out;
}

/// One question as the teacher wrote it, and what a reader must find for it.
struct Written {
    std::string text;
    std::vector<std::string> choices = {};
    std::vector<std::string> key = {};     ///< Of choices, or what a student types.
    std::vector<std::string> printed = {}; ///< A typed key as the test prints it, for a page that only shows it.
    std::map<std::string, std::string> pairs = {};
    bool essay = false;
};

/// A target, its reader, and what its format can tell.
struct Target {
    const char* name;
    ExportFormat format;
    int variant;
    std::vector<ReadItem> (*read)(const Package& package);
    bool marksTyping = true;   ///< Otherwise it shows a typed key as printed.
    bool tellsEssays = true;   ///< Otherwise an essay reads as a typed answer.
    bool holdsMatching = true; ///< Otherwise a matching question is its placeholder, which the report names.
    bool oneItemPerRun = true; ///< Otherwise each member of a matching run is an item.
};

const Target kTargets[] = {
    {"Blackboard 5", ExportFormat::Blackboard, 5,
     [](const Package& package) { return readBlackboard5(fileEndingIn(package, ".dat")); }},
    {"Blackboard 6", ExportFormat::Blackboard, 6,
     [](const Package& package) { return readBlackboard6(fileEndingIn(package, ".dat")); }},
    {"WebCT 3", ExportFormat::WebCT, 3,
     [](const Package& package) { return readWebct(fileEndingIn(package, ".txt")); }},
    {"WebCT 4", ExportFormat::WebCT, 4,
     [](const Package& package) { return readWebct(fileEndingIn(package, ".txt")); }},
    {"Vista", ExportFormat::WebCTVista, 3, [](const Package& package) { return readQti(package.path); }},
    {"HTML items", ExportFormat::Html, 1,
     [](const Package& package) { return readHtmlItems(fileEndingIn(package, ".html")); }, false, false, true, false},
    {"Tressal", ExportFormat::Tressal, 5,
     [](const Package& package) { return readTressalVersion(fileEndingIn(package, "-A.xml")); }, false, false, false,
     false},
};

class HostileTextTest : public ModelFixture {
protected:
    HostileTextTest() {
        using enum QuestionType;
        const std::string stem = std::string{"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u6b63\u65b9\u4f53 "} +
                                 kJoined + " " + kFlags + " " + kRightToLeft + " " + kMarks + " " + kMarkup;
        const auto pictured = add({.text = MString::fromUtf8(stem),
                                   .answers = {MString::fromUtf8("*\u03b1\u03b2\u03b3 \U0001F1EF\U0001F1F5"),
                                               MString::fromUtf8("\u6f22\u5b57"), MString::fromUtf8(kMarks),
                                               MString::fromUtf8(kRightToLeft)}},
                                  {stem,
                                   {"\u03b1\u03b2\u03b3 \U0001F1EF\U0001F1F5", "\u6f22\u5b57", kMarks, kRightToLeft},
                                   {"\u03b1\u03b2\u03b3 \U0001F1EF\U0001F1F5"}});
        for (int picture = 0; picture < 3; ++picture) addInlinePicture(*exam.exam, *pictured->getQuestion()->getText());
        add({.text = MString::fromUtf8(std::string{"Which are written right to left? "} + kJoined),
             .answers = {MString::fromUtf8("*\u0627\u0644\u0639\u0631\u0628\u064a\u0629"),
                         MString::fromUtf8("*\u05e2\u05d1\u05e8\u05d9\u05ea"),
                         MString::fromUtf8("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")}},
            {"Which are written right to left? " + std::string{kJoined},
             {"\u0627\u0644\u0639\u0631\u0628\u064a\u0629", "\u05e2\u05d1\u05e8\u05d9\u05ea",
              "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
             {"\u0627\u0644\u0639\u0631\u0628\u064a\u0629", "\u05e2\u05d1\u05e8\u05d9\u05ea"}});
        add({.type = TrueFalse,
             .text = MString::fromUtf8("\U0001F1EB\U0001F1F7 is the flag of France."),
             .isTrue = true},
            {"\U0001F1EB\U0001F1F7 is the flag of France.", {}, {"True"}});
        drawn("What is 68101328 times 967? " + std::string{kJoined}, "\\v1(68101328,68101328)", "\\v2(\\v1 967*)",
              {"65853984176", "65,853,984,176"});
        drawn("What is three times the loss?", "\\v1(-50,-10)", "\\v2(\\v1 3*)", {});
        drawn("What is a quarter of it?", "\\v1(1,9)", "\\v2(\\v1 0.25*)", {});
        const std::vector<std::pair<std::string, std::vector<MString>>> run = {
            {"premise \u015d\u0151 " + std::string{kRightToLeft}, {"*\u6b63\u65b9\u4f53", "", ""}},
            {std::string{kMarks} + " " + kJoined + " " + kFlags, {"*\u03c0 > 3", ""}},
            {kMarkup, {"*x < y"}}};
        std::map<std::string, std::string> pairs;
        for (const auto& [premise, answers] : run) pairs[premise] = answers.front().substring(1).toUtf8();
        for (const auto& [premise, answers] : run)
            add({.type = Matching, .text = MString::fromUtf8(premise), .answers = answers, .instruction = "Match"},
                {premise, {}, {}, {}, pairs});
        const std::string essayText = std::string{"Explain "} + kMarkup + " " + kFlags + " " + kRightToLeft;
        const auto essay = add({.type = Essay,
                                .text = MString::fromUtf8(essayText),
                                .answers = {MString::fromUtf8("*Because 1 < 2 & \u03c0 > 3.")}},
                               {essayText, {}, {}, {}, {}, true});
        addInlinePicture(*exam.exam, *essay->getQuestion()->getText());
        addInlinePicture(*exam.exam, *essay->getQuestion()->getText());
        std::string longStem;
        while (longStem.size() < 2000) longStem += "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u6f22\u5b57 ";
        longStem += "?";
        add({.text = MString::fromUtf8(longStem), .answers = {"*1", "2"}}, {longStem, {"1", "2"}, {"1"}});
    }

    MRefPtr<MNode> add(const QuestionSpec& spec, Written question) {
        written.push_back(std::move(question));
        return exam.add(spec);
    }

    /// A short answer whose key is drawn; `typed` is what a student types when that is not what prints, with the
    /// keyboard's hyphen for the minus sign.
    void drawn(const std::string& text, const char* generation, const char* calculation,
               std::vector<std::string> typed) {
        const auto node = add(
            {.type = QuestionType::ShortAnswer, .text = MString::fromUtf8(text), .answers = {"*\\v\\o2\\v"}}, {text});
        makeAlgorithmic(*node, generation, calculation);
        std::string printed = node->getQuestion()->getAnswer(1)->getText()->getPlainText().toUtf8();
        if (typed.empty()) {
            typed = {printed};
            if (printed.starts_with("\u2212")) typed.front() = "-" + printed.substr(std::string_view{"\u2212"}.size());
        }
        written.back().key = typed;
        written.back().printed = {printed};
    }

    /// Question for question, what the teacher wrote; the report says why a matching question has no item.
    void expectWhatWasWritten(const Target& target, const std::vector<ReadItem>& items, const std::string& log) {
        // The matching run is questions 7 to 9.
        const std::size_t runLength = 3, lastOfRun = 8;
        ASSERT_EQ(items.size(), written.size() - (target.oneItemPerRun ? runLength - 1 : 0)) << log;
        for (std::size_t at = 0, index = 0; at < items.size(); ++at, ++index) {
            const ReadItem& item = items[at];
            const Written& question = written[index];
            SCOPED_TRACE("question " + std::to_string(index + 1));
            if (!question.pairs.empty()) {
                if (target.oneItemPerRun) index = lastOfRun;
                if (!target.holdsMatching) {
                    EXPECT_TRUE(item.placeholder());
                    EXPECT_THAT(log,
                                HasSubstr(std::to_string(index + 1) + "\t\tWarning\tWritten as a placeholder item"));
                    continue;
                }
                std::map<std::string, std::string> read, pairs;
                for (const auto& [premise, match] : item.pairs) read[composed(premise)] = composed(match);
                for (const auto& [premise, match] : question.pairs) pairs[composed(premise)] = composed(match);
                EXPECT_EQ(read, pairs);
                continue;
            }
            EXPECT_FALSE(item.placeholder());
            EXPECT_THAT(composed(item.question), testing::StartsWith(composed(question.text)));
            if (question.essay) {
                EXPECT_TRUE(item.essay || !target.tellsEssays);
                continue;
            }
            if (!question.choices.empty()) {
                EXPECT_EQ(composed(item.choices), composed(question.choices));
            }
            EXPECT_EQ(composed(item.key),
                      composed(target.marksTyping || question.printed.empty() ? question.key : question.printed));
        }
    }

    TestExam exam{pathOf("Hostile.tst")};
    std::vector<Written> written;
    static constexpr int kPictures = 5;
};

TEST_F(HostileTextTest, EveryTargetGivesBackEveryCharacterKeyAndPicture) {
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        const std::string path =
            folder / (std::string{target.name} + (target.format == ExportFormat::Html ? "" : ".zip"));
        const std::string log =
            exportLearningPackage(*exam.exam, target.format, target.variant, MString::fromUtf8(path));
        const Package package = target.format == ExportFormat::Html ? folderPackage(path) : zipPackage(path);
        expectWhatWasWritten(target, target.read(package), log);
        const Contents contents = contentsOf(package);
        EXPECT_GE(contents.pictures, kPictures);
        EXPECT_EQ(contents.picturesFound, contents.pictures) << testing::PrintToString(contents.missing);
        EXPECT_THAT(log, testing::Not(HasSubstr("\tError\t"))) << log;
        EXPECT_THAT(log, testing::Not(HasSubstr("cannot hold"))) << log;
        std::filesystem::remove_all(path);
    }
}

} // namespace
} // namespace quillet::test
