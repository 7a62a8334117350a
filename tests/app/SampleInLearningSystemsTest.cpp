#include "app/sample/SampleTestbank.h"
#include "export/learning/ScriptItemWriter.h"
#include "export/markup/VrsMarkupWriter.h"
#include "export/testbank/CTestbankExport.h"
#include "model/base/Progress.h"
#include "model/documents/MBookDocument.h"
#include "model/outline/MNode.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "support/Builders.h"
#include "support/DrawnTest.h"
#include "support/EveryTypeExam.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/PackageReferences.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The sample testbank, as a test of all its questions and as a testbank, and a test and a testbank of every type go
// into every learning system: each system's reader takes in one item for every question (for every matching run,
// where the system holds a run as one item), none that says it cannot be used, and finds every picture where the
// package says it is.
namespace quillet::test {
namespace {

/// What a learning system reads of a package: its items, in order.
using Reader = std::vector<ReadItem> (*)(const Package& package);

struct Target {
    const char* name;
    ExportFormat format;
    int variant;
    Reader read;
    /// Whether a matching run is one item, whose later members get none.
    bool oneItemPerMatchingRun = true;
};

const Target kTestTargets[] = {
    {"Blackboard 5 pool", ExportFormat::Blackboard, 5,
     [](const Package& package) { return readBlackboard5(fileEndingIn(package, ".dat")); }},
    {"Blackboard 6", ExportFormat::Blackboard, 6,
     [](const Package& package) { return readBlackboard6(fileEndingIn(package, ".dat")); }},
    {"WebCT", ExportFormat::WebCT, 4, [](const Package& package) { return readWebct(fileEndingIn(package, ".txt")); }},
    {"Vista/QTI", ExportFormat::WebCTVista, 3, [](const Package& package) { return readQti(package.path); }},
    {"HTML items", ExportFormat::Html, 1,
     [](const Package& package) { return readHtmlItems(fileEndingIn(package, ".html")); }, false},
};

const Target kTestbankTargets[] = {
    {"DVML", ExportFormat::Vrs, 1,
     [](const Package& package) {
         std::vector<std::string> documents, order;
         for (const std::string& file : package.files) {
             if (file.ends_with(".dvml")) documents.push_back(package.read(file));
             if (file.ends_with(".xml")) std::ranges::copy(dvmlListOrder(package.read(file)), back_inserter(order));
         }
         return readVrsProblems(documents, order);
     },
     false},
    {"VRS", ExportFormat::Vrs, 2,
     [](const Package& package) { return readVrsProblems({fileEndingIn(package, ".vrsml")}); }, false},
};

/// How many items the target takes in for the set's questions.
std::size_t itemsFor(const Target& target, MProblemSet& set) {
    const std::vector<Keyed> keyed = keyOf(set);
    if (!target.oneItemPerMatchingRun) return keyed.size();
    return static_cast<std::size_t>(std::ranges::count(keyed, false, &Keyed::laterMember));
}

class SampleInLearningSystemsTest : public ModelFixture {
protected:
    SampleInLearningSystemsTest() {
        registerScriptItemWriters();
        registerVrsMarkupWriter();
        buildSampleTestbank(pathOf("Sample.BOK"));
        bank = makeRef<MBookDocument>(pathOf("Sample.BOK"));
        EXPECT_TRUE(bank->openStore(false));
    }

    /// Every item of the reading holds a question, and every picture of the package is found; the figures go to the
    /// test's record.
    void expectEverythingTakenIn(const Target& target, const Package& package, std::size_t questions) {
        SCOPED_TRACE(target.name);
        const std::vector<ReadItem> items = target.read(package);
        EXPECT_EQ(items.size(), questions);
        const auto held = std::ranges::count_if(items, [](const ReadItem& item) { return !item.placeholder(); });
        EXPECT_EQ(held, std::ssize(items)) << "no item that says it cannot be used";
        const Contents contents = contentsOf(package);
        EXPECT_GT(contents.pictures, 0);
        EXPECT_EQ(contents.picturesFound, contents.pictures) << testing::PrintToString(contents.missing);
        RecordProperty(target.name, std::to_string(questions) + " items, " + std::to_string(held) +
                                        " of them questions, " + std::to_string(contents.picturesFound) + " of " +
                                        std::to_string(contents.pictures) + " pictures found");
    }

    void expectEveryTestTargetTakesIn(MExam& exam) {
        for (const Target& target : kTestTargets) {
            const std::string archive = folder / (std::string{target.name[0] == 'H' ? "html" : "package"} + ".zip");
            exportLearningPackage(exam, target.format, target.variant, MString::fromUtf8(archive));
            expectEverythingTakenIn(target,
                                    target.format == ExportFormat::Html ? folderPackage(archive) : zipPackage(archive),
                                    itemsFor(target, exam));
            std::filesystem::remove_all(archive);
        }
    }

    void expectEveryTestbankTargetTakesIn(MBook& book) {
        for (const Target& target : kTestbankTargets) {
            CTestbankExport command{book, nullptr, NodeList{book.getTopNode()}};
            ExportSettings& settings = command.getSettings();
            settings.format = target.format;
            settings.variant = target.variant;
            settings.textKind = ExportTextKind::Html;
            settings.exportUnit = ExportUnit::Outline;
            settings.originalNames = true;
            settings.imagesFolder = "medialib";
            settings.partialPath = true;
            settings.charMode = ExportCharMode::References;
            settings.questionChecks = false;
            settings.baseName = "sample";
            const std::string archive = folder / "markup.zip";
            command.setOutputPath(MString::fromUtf8(archive));
            user.expectAlert("questions exported in");
            ASSERT_TRUE(command.exportTo(noProgress()));
            expectEverythingTakenIn(target, zipPackage(archive), itemsFor(target, book));
            std::filesystem::remove(archive);
        }
    }

    MRefPtr<MBookDocument> bank;
    ScriptedUser user;
};

TEST_F(SampleInLearningSystemsTest, EveryLearningSystemTakesInEveryQuestionAndPictureOfTheSampleTest) {
    TestExam quiz{pathOf("Quiz.tst")};
    quiz.addAll(*bank->findBook()->getTopNode());
    expectEveryTestTargetTakesIn(*quiz.exam);
    quiz.close();
}

TEST_F(SampleInLearningSystemsTest, DvmlAndVrsMarkupTakeInEveryQuestionAndPictureOfTheSampleTestbank) {
    expectEveryTestbankTargetTakesIn(*bank->findBook());
}

// As the sample does, a test of every type with what readers trip on, and a testbank drawn from a seed.
TEST_F(SampleInLearningSystemsTest, EveryLearningSystemTakesInATestOfEveryTypeAndADrawnTestbank) {
    EveryTypeExam every{pathOf("Every.tst")};
    expectEveryTestTargetTakesIn(*every.exam.exam);
    every.exam.close();
    TestBank drawn{pathOf("Drawn.BOK"), "KEY"};
    drawn.chapter("Keys").section("Drawn");
    constexpr unsigned kSeed = 26;
    constexpr int kQuestions = 28;
    drawTestbank(kSeed, drawn, kQuestions);
    expectEveryTestbankTargetTakesIn(*drawn.book);
    drawn.close();
}

} // namespace
} // namespace quillet::test
