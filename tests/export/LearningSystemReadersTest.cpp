#include "support/EveryTypeExam.h"
#include "support/LearningPackages.h"
#include "support/LearningReaders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

// Each learning system's reader, written from what its format says, reads back what a test of every question type
// exports: question for question the printed key, no empty choice, and no placeholder that the report leaves out.
namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr const char* kVistaImportedResources = "/webct/RelativeResourceManager/Template/Imported_Resources/unit/";

class LearningSystemReadersTest : public ModelFixture {
protected:
    /// Exports the test and answers the archive; the report's lines go to `log`.
    std::string exportTo(ExportFormat format, int variant, const char* name) {
        log = exportLearningPackage(*test.exam.exam, format, variant, pathOf(name));
        return folder / name;
    }

    /// Question for question, the printed test.
    void expectThePrintedTest(const std::vector<ReadItem>& items) {
        ASSERT_EQ(items.size(), test.printed.size()) << "one item per printed question\n" << log;
        for (std::size_t index = 0; index < items.size(); ++index) {
            const ReadItem& item = items[index];
            const PrintedQuestion& printed = test.printed[index];
            const std::string number = std::to_string(index + 1);
            for (const std::string& choice : item.choices) EXPECT_FALSE(choice.empty()) << "question " << number;
            if (item.placeholder()) {
                EXPECT_GT(index + 1, EveryTypeExam::kFirstPair) << "only a matching run's members need one";
                EXPECT_LE(index + 1, EveryTypeExam::kLastPair) << "only a matching run's members need one";
                EXPECT_THAT(log, HasSubstr(number + "\t\tWarning\tWritten as a placeholder item"))
                    << "the report names placeholder " << number;
                continue;
            }
            if (!printed.pairs.empty()) {
                EXPECT_EQ(item.pairs, printed.pairs) << "question " << number;
                continue;
            }
            EXPECT_THAT(item.question, StartsWith(printed.text)) << "question " << number;
            if (printed.essay) {
                EXPECT_TRUE(item.essay) << "question " << number;
            } else if (!item.essay) {
                EXPECT_EQ(item.key, printed.key) << "question " << number;
            }
        }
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

TEST_F(LearningSystemReadersTest, EveryPictureThatAQuestionShowsIsInThePackageWhereItsTextLooks) {
    struct Case {
        ExportFormat format;
        int variant;
        const char* name;
    };
    for (const Case& c : {Case{ExportFormat::Blackboard, 5, "Bb5.zip"}, Case{ExportFormat::Blackboard, 6, "Bb6.zip"},
                          Case{ExportFormat::WebCT, 4, "Webct.zip"}, Case{ExportFormat::WebCTVista, 3, "Vista.zip"}}) {
        const std::string archive = exportTo(c.format, c.variant, c.name);
        const std::vector<std::string> files = filesInZip(archive);
        std::set<std::string> shown;
        for (const std::string& file : files) {
            if (!file.ends_with(".dat") && !file.ends_with(".txt") && !file.ends_with("_r.xml")) continue;
            const std::string text = outputOf("unzip", {"-p", archive, file});
            const std::regex source{R"(src=(?:"|&quot;)([^"&]+))"};
            for (auto match = std::sregex_iterator{text.begin(), text.end(), source}; match != std::sregex_iterator{};
                 ++match) {
                std::string reference = (*match)[1];
                // Vista files the content folder of a package among the course's imported resources, under its name.
                if (reference.starts_with(kVistaImportedResources))
                    reference =
                        "x-webct-vista-v0/" + reference.substr(std::string_view{kVistaImportedResources}.size());
                const std::string beside = file.substr(0, file.rfind('/') + 1) + reference;
                // A package's own folder, or that of the text, as learning systems resolve a relative reference.
                EXPECT_TRUE(std::ranges::count(files, reference) + std::ranges::count(files, beside) > 0)
                    << c.name << ": " << file << " shows " << reference;
                shown.insert(reference);
            }
        }
        EXPECT_EQ(shown.size(), 2U) << c.name << ": the prime's picture and the essay's";
    }
}

TEST_F(LearningSystemReadersTest, EveryFormatSaysWhichKeyCannotBeTypedAndWhy) {
    const auto ratio = test.exam.add({.type = QuestionType::ShortAnswer, .text = "Name it.", .answers = {"*pi"}});
    addInlinePicture(*test.exam.exam, *ratio->getQuestion()->getAnswer(1)->getText());
    test.exam.node(6)->getQuestion()->getAnswer(1)->getText()->insertPlainText(" AT&T;");
    struct Case {
        ExportFormat format;
        int variant;
        bool placeholder; ///< Whether a question whose key cannot be typed is written as one.
    };
    const Case cases[] = {{ExportFormat::Blackboard, 5, true},
                          {ExportFormat::Blackboard, 6, false},
                          {ExportFormat::WebCT, 4, true},
                          {ExportFormat::WebCTVista, 3, false}};
    for (const Case& c : cases) {
        exportTo(c.format, c.variant, "Keys.zip");
        const std::string cannot = "\t\tError\tAnswer contains information that cannot be entered or evaluated in "
                                   "target delivery mode. Its key holds ";
        EXPECT_THAT(log, HasSubstr("15" + cannot + "a picture")) << c.variant << "\n" << log;
        EXPECT_THAT(log, HasSubstr("6" + cannot + "\"&T;\"")) << c.variant << "\n" << log;
        EXPECT_EQ(log.find("15\t\tWarning\tWritten as a placeholder item") != std::string::npos, c.placeholder)
            << c.variant << "\n"
            << log;
        std::filesystem::remove(folder / "Keys.zip");
    }
}

} // namespace
} // namespace quillet::test
