/*
 * Launches the application on a study guide and checks that the topics command follows the
 * selection in the testbank window. Unlike a direct call to the editor, this goes through the menu
 * and its enabled state.
 */
#include "editor/study/VChapTopicEdWin.h"
#include "model/prefs/Preferences.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "windows/book/VBookWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class TopicsCommandTest : public test::AppFixture {
protected:
    void TearDown() override {
        ui.expectDialog("CBKLPCat", [this] { ui.click("CPButOK"); }); // a study guide asks on closing
        ui.expectAlert("Do you want to save your changes to the testbank", "No");
        quit();
    }
};

TEST_F(TopicsCommandTest, TheTopicsOfTheSelectionsChapterAreEditedAndNothingWithoutASelection) {
    launch();
    setPreference(Pref::TestbankEditingDisabled, 0);
    // The testbank is built and closed first, so that the application opens a finished file.
    test::TestBank guide{pathOf("Guide.bos")};
    for (const char* name : {"Fractions", "Decimals"})
        guide.chapter(name).section().add({.text = "1/2 = ?", .answers = {"*0.5", "2"}});
    guide.close();
    auto& window = dynamic_cast<VBookWin&>(open(guide.path));
    // Children count from 1, so this is "Decimals". Taking the second chapter shows that the
    // command does not simply open the first.
    const auto chapter = window.getBook()->getTopNode()->getChild(2);
    const auto section = chapter->getChild(1);

    window.selectNodes({});
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::StudyGuideTopics));
    // A section, a question inside it and the chapter itself must all lead to the same chapter.
    // The editor is closed after each, so the next round has to open its own.
    for (const MRefPtr<MNode>& selected : {section, section->getChild(1), chapter}) {
        window.selectNodes(NodeList{selected});
        ui.chooseMenu(Cmd::StudyGuideTopics);
        ui.settle();
        auto* editor = findWindow<VChapTopicEdWin>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->getChapter(), chapter);
        editor->close();
        ui.settle();
    }
}

} // namespace
} // namespace quillet
