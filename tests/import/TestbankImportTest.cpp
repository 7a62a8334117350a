/*
 * Runs the testbank import command on small files written by each test, with the chooser and the
 * closing alert answered by script. import() opens a window on the fixture's testbank and returns
 * what the command returns, after which the tests look at the window's state and the outline. A
 * refused file has to leave both untouched.
 */
#include "import/CTestbankImport.h"
#include "platform/os/FileSystem.h"
#include "support/AppFixture.h"
#include "support/BankWindow.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

class TestbankImportTest : public AppFixture {
protected:
    TestbankImportTest() {
        // One chapter from the start, so a child count of 1 later means that nothing came in.
        bank.chapter("First").add({.text = "Already there."});
        launch();
    }

    /// Imports the file that the chooser is answered with, which ends in the alert.
    bool import(const std::string& path, const std::string& alert) {
        auto& window = makeWindow<BankWindow>(bank.document);
        // Kept so that the test can look at the window after the command has ended.
        window_ = &window;
        ui.expectChooser(path);
        ui.expectAlert(alert);
        return runCommand<CTestbankImport>(window);
    }
    void TearDown() override {
        if (window_) window_->close();
    }
    std::string write(const std::string& name, const std::string& content) {
        os::writeFile(folder / name, Bytes(content.begin(), content.end()));
        return folder / name;
    }

    TestBank bank{pathOf("Imports.BOK")};
    BankWindow* window_ = nullptr;
};

TEST_F(TestbankImportTest, AFileThatGivesNoQuestionsSaysWhyAndChangesNothing) {
    // One case for each way to fail: unreadable, well-formed but empty, malformed, and untagged
    // text. The capital .XML must still be treated as XML, as its message shows.
    const std::pair<std::string, const char*> cases[] = {
        {folder / "missing.xml", "There was an error reading the file."},
        {write("empty.xml", "<quiz></quiz>"), "No questions found."},
        {write("broken.XML", "<quiz><question>"), "not well-formed XML"},
        {write("notes.txt", "Nothing tagged here.\n"), "No questions found."},
    };
    for (const auto& [path, message] : cases) {
        EXPECT_FALSE(import(path, message)) << path;
        EXPECT_FALSE(window_->isModified());
        EXPECT_EQ(bank.node()->getChildCount(), 1);
        window_->close();
    }
}

TEST_F(TestbankImportTest, ImportedQuestionsAreSelectedAndTheTestbankCountsAsChanged) {
    // The essay question can be imported and the cloze question cannot, so the alert counts one as
    // skipped while the command still succeeds.
    const std::string path = write("quiz.xml", R"(<quiz><question type="essay"><questiontext><text>Why?</text>)"
                                               R"(</questiontext></question><question type="cloze"/></quiz>)");
    EXPECT_TRUE(import(path, "Skipped, being of a type that cannot be imported: 1 question."));
    EXPECT_TRUE(window_->isModified());
    // The chapter "First" plus one new node for the import.
    EXPECT_EQ(bank.node()->getChildCount(), 2);
    ASSERT_EQ(window_->selected.count(), 1);
    EXPECT_THAT(questionTexts(*window_->selected.first()), testing::ElementsAre("Why?"));
}

} // namespace
} // namespace quillet::test
