#include "support/Algorithmic.h"
#include "support/EveryTypeExam.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/PackageReferences.h"
#include "support/Programs.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

// Each learning system's reader, written from what its format says, reads back what a test of every question type
// exports: question for question the printed key, no empty choice, no placeholder, and one item for a matching run
// whose other members the report names.
namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

/// A target that marks what students type, and its reader of a package.
struct Target {
    const char* name;
    ExportFormat format;
    int variant;
    std::vector<ReadItem> (*read)(const std::string& archive);
};

const Target kTypingTargets[] = {
    {"Blackboard 5", ExportFormat::Blackboard, 5,
     [](const std::string& zip) { return readBlackboard5(entryEndingIn(zip, ".dat")); }},
    {"Blackboard 6", ExportFormat::Blackboard, 6,
     [](const std::string& zip) { return readBlackboard6(entryEndingIn(zip, ".dat")); }},
    {"WebCT 3", ExportFormat::WebCT, 3, [](const std::string& zip) { return readWebct(entryEndingIn(zip, ".txt")); }},
    {"WebCT 4", ExportFormat::WebCT, 4, [](const std::string& zip) { return readWebct(entryEndingIn(zip, ".txt")); }},
    {"Vista", ExportFormat::WebCTVista, 3, readQti},
};

class LearningSystemReadersTest : public ModelFixture {
protected:
    /// Exports the test and answers the archive; the report's lines go to `log`.
    std::string exportTo(ExportFormat format, int variant, const char* name) {
        log = exportLearningPackage(*test.exam.exam, format, variant, pathOf(name));
        return folder / name;
    }

    /// Question for question, the printed test, with one item for the matching run.
    void expectThePrintedTest(const std::vector<ReadItem>& items) {
        ASSERT_EQ(items.size(), test.itemCount()) << "one item per printed question but the run's others\n" << log;
        for (std::size_t index = 0; index < items.size(); ++index) {
            const ReadItem& item = items[index];
            const PrintedQuestion& printed = test.printed[EveryTypeExam::numberOfItem(index) - 1];
            const std::string number = std::to_string(EveryTypeExam::numberOfItem(index));
            for (const std::string& choice : item.choices) EXPECT_FALSE(choice.empty()) << "question " << number;
            EXPECT_FALSE(item.placeholder()) << "question " << number;
            if (item.placeholder()) continue;
            if (!printed.pairs.empty()) {
                EXPECT_EQ(item.pairs, printed.pairs) << "question " << number;
                continue;
            }
            EXPECT_THAT(item.question, StartsWith(printed.text)) << "question " << number;
            if (printed.essay) {
                EXPECT_TRUE(item.essay) << "question " << number;
            } else if (!item.essay) {
                std::vector<std::string> keys = printed.key;
                std::ranges::copy(printed.alsoTyped, std::back_inserter(keys));
                EXPECT_EQ(item.key, keys) << "question " << number;
            }
        }
        for (int member = EveryTypeExam::kFirstPair + 1; member <= EveryTypeExam::kLastPair; ++member)
            EXPECT_THAT(log, HasSubstr(leftOutMemberLine(member)));
        EXPECT_THAT(log, testing::Not(HasSubstr("\tError\t"))) << "every key can be typed: " << log;
    }

    EveryTypeExam test{pathOf("Every.tst")};
    std::string log;
};

TEST_F(LearningSystemReadersTest, Blackboard5ReadsThePrintedKeys) {
    expectThePrintedTest(readBlackboard5(entryEndingIn(exportTo(ExportFormat::Blackboard, 5, "Bb5.zip"), ".dat")));
}

TEST_F(LearningSystemReadersTest, Blackboard6ReadsThePrintedKeys) {
    expectThePrintedTest(readBlackboard6(entryEndingIn(exportTo(ExportFormat::Blackboard, 6, "Bb6.zip"), ".dat")));
}

TEST_F(LearningSystemReadersTest, Webct4ReadsThePrintedKeys) {
    expectThePrintedTest(readWebct(entryEndingIn(exportTo(ExportFormat::WebCT, 4, "Webct.zip"), ".txt")));
}

TEST_F(LearningSystemReadersTest, QtiAndVistaReadThePrintedKeys) {
    expectThePrintedTest(readQti(exportTo(ExportFormat::WebCTVista, 3, "Vista.zip")));
}

// A reader resolves a picture's reference as a URL from the text that shows it, or from the base that a pool's
// manifest gives it; an absolute server path leads out of the package.
TEST_F(LearningSystemReadersTest, EveryPictureThatAQuestionShowsIsInThePackageWhereItsReaderLooks) {
    struct Case {
        ExportFormat format;
        int variant;
        const char* name;
    };
    for (const Case& c : {Case{ExportFormat::Blackboard, 5, "Bb5.zip"}, Case{ExportFormat::Blackboard, 6, "Bb6.zip"},
                          Case{ExportFormat::WebCT, 3, "Webct3.zip"}, Case{ExportFormat::WebCT, 4, "Webct.zip"},
                          Case{ExportFormat::WebCTVista, 3, "Vista.zip"}}) {
        SCOPED_TRACE(c.name);
        const Contents contents = contentsOf(zipPackage(exportTo(c.format, c.variant, c.name)));
        EXPECT_EQ(contents.pictures, 2) << "the prime's picture and the essay's";
        EXPECT_EQ(contents.picturesFound, 2) << testing::PrintToString(contents.missing);
    }
    const std::string vista = folder / "Vista.zip";
    const std::vector<std::string> files = filesInZip(vista);
    int pictures = 0;
    for (const ReadItem& item : readQti(vista))
        for (const std::string& picture : item.pictures) {
            EXPECT_THAT(files, testing::Contains(picture)) << "the item reader finds it in the package";
            ++pictures;
        }
    EXPECT_EQ(pictures, 2);
}

// A drawn key of 10,000 and more prints grouped, and a "*" that a reader may take for any text.
TEST_F(LearningSystemReadersTest, EveryTargetKeysWhatAStudentTypesAndWhatIsPrinted) {
    const auto drawn = test.exam.add(
        {.type = QuestionType::ShortAnswer, .text = "What is 1000 times \\v\\o1\\v?", .answers = {"*\\v\\o2\\v"}});
    makeAlgorithmic(*drawn, "\\v1(12,99)", "\\v2(\\v1 1000*)");
    const std::string printed = drawn->getQuestion()->getAnswer(1)->getText()->getPlainText().toUtf8();
    ASSERT_EQ(printed.find(','), 2U) << printed;
    const std::string typed = printed.substr(0, 2) + printed.substr(3);
    test.exam.add(
        {.type = QuestionType::ShortAnswer, .text = "Write x times y as a program does.", .answers = {"*x*y"}});
    test.exam.add({.type = QuestionType::ShortAnswer,
                   .text = "How wide is a right angle?",
                   .answers = {MString::fromUtf8("*90\u00b0")}});
    test.exam.add({.type = QuestionType::ShortAnswer, .text = "How many atoms, roughly?", .answers = {"*1.5e+300"}});
    for (const Target& c : kTypingTargets) {
        SCOPED_TRACE(c.name);
        const std::vector<ReadItem> items = c.read(exportTo(c.format, c.variant, "Typed.zip"));
        ASSERT_EQ(items.size(), test.itemCount() + 4);
        EXPECT_EQ(items.back().key, std::vector<std::string>{"1.5e+300"}) << "no three hundred digits";
        EXPECT_THAT(log, HasSubstr(std::to_string(test.printed.size() + 4) +
                                   "\t\tAlert\tIts key is a number that only an exponent form shows, which a student "
                                   "must type as it stands: \"1.5e+300\"."));
        EXPECT_EQ(items[test.itemCount()].key, (std::vector<std::string>{typed, printed}));
        EXPECT_EQ(items[test.itemCount() + 1].key, std::vector<std::string>{"x*y"}) << "no wildcard";
        EXPECT_THAT(log, HasSubstr(std::to_string(test.printed.size() + 3) +
                                   "\t\tAlert\tA student may not find every character of its key on a keyboard, "
                                   "and a typed answer without them is marked wrong: \"\u00b0\"."));
        std::filesystem::remove(folder / "Typed.zip");
    }
}

// A key that no typed answer can match makes an essay, marked by hand, on every target, in the same words.
TEST_F(LearningSystemReadersTest, EveryFormatSaysWhichKeyCannotBeTypedAndWritesAnEssay) {
    const auto ratio = test.exam.add({.type = QuestionType::ShortAnswer, .text = "Name it.", .answers = {"*pi"}});
    addInlinePicture(*test.exam.exam, *ratio->getQuestion()->getAnswer(1)->getText());
    test.exam.node(6)->getQuestion()->getAnswer(1)->getText()->insertPlainText(" x &lt; y");
    for (const Target& target : kTypingTargets) {
        SCOPED_TRACE(target.name);
        const std::vector<ReadItem> items = target.read(exportTo(target.format, target.variant, "Keys.zip"));
        const std::string cannot = "\t\tError\tAnswer contains information that cannot be entered or evaluated in "
                                   "target delivery mode. Its key holds ";
        EXPECT_THAT(log, HasSubstr("15" + cannot + "a picture")) << log;
        EXPECT_THAT(log, HasSubstr("6" + cannot + "\"&lt;\"")) << log;
        EXPECT_THAT(log, testing::Not(HasSubstr("Written as a placeholder item"))) << log;
        ASSERT_EQ(items.size(), test.itemCount() + 1);
        for (const int number : {6, 15}) {
            EXPECT_TRUE(items[EveryTypeExam::itemOf(number)].essay) << number;
            EXPECT_THAT(log, HasSubstr(std::to_string(number) + "\t\tWarning\tWritten as an essay, which is marked "
                                                                "by hand, since no typed answer can match its key."));
        }
        std::filesystem::remove(folder / "Keys.zip");
    }
}

// A choice question with no right answer keeps its choices on every target: scored by none of them, or, where the
// target scores a choice only by a right one, an essay that lists them and is marked by hand.
TEST_F(LearningSystemReadersTest, AChoiceWithNoRightAnswerKeepsItsChoicesOnEveryTarget) {
    test.exam.add({.text = "Which planet is largest?", .answers = {"Venus", "Mars"}});
    const std::string number = std::to_string(test.printed.size() + 1);
    for (const Target& target : kTypingTargets) {
        SCOPED_TRACE(target.name);
        const std::vector<ReadItem> items = target.read(exportTo(target.format, target.variant, "None.zip"));
        ASSERT_EQ(items.size(), test.itemCount() + 1);
        const ReadItem& item = items.back();
        EXPECT_TRUE(item.key.empty());
        EXPECT_THAT(log, HasSubstr(number + "\t\tWarning\tNone of its choices is marked right: written "));
        if (target.format == ExportFormat::WebCT) {
            EXPECT_TRUE(item.essay);
            EXPECT_THAT(item.question, HasSubstr("A. VenusB. Mars")) << "the choices listed after the text";
            EXPECT_THAT(log, HasSubstr("as an essay that lists its choices, which is marked by hand"));
        } else {
            EXPECT_EQ(item.choices, (std::vector<std::string>{"Venus", "Mars"}));
            EXPECT_THAT(log, HasSubstr("with its choices, none of which scores."));
        }
        std::filesystem::remove(folder / "None.zip");
    }
    // A web page of items and a Tressal test, which only show a key, say the same.
    exportTo(ExportFormat::Html, 1, "None");
    const std::vector<ReadItem> page = readHtmlItems(fileEndingIn(folderPackage(folder / "None"), ".html"));
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.back().choices, (std::vector<std::string>{"Venus", "Mars"}));
    EXPECT_TRUE(page.back().key.empty());
    EXPECT_THAT(log, HasSubstr(number + "\t\tWarning\tNone of its choices is marked right: written with its choices"));
    exportTo(ExportFormat::Tressal, 5, "None.zip");
    EXPECT_THAT(log, HasSubstr(number + "\t\tWarning\tNone of its choices is marked right: written with its choices"));
}

} // namespace
} // namespace quillet::test
