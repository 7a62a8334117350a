/*
 * Runs the topic title dialog against a testbank with one chapter and checks which topic it
 * creates, renames or leaves out. Each run is scripted: the driver gets the answers first, then
 * the dialog runs and reports its topic.
 */
#include "editor/study/TopicDialog.h"

#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class TopicDialogTest : public test::ModelFixture {
protected:
    TopicDialogTest() { bank.chapter("Fractions").section().add({.text = "1/2 + 1/2 = ?", .answers = {"*1", "2"}}); }

    /// Runs the dialog, whose script types `typed` and presses `button`; answers the topic it gives.
    MString runDialog(const MString& topic, const std::string& typed, const std::string& button) {
        // The script must be registered before run(), which returns only once a button has ended
        // the dialog. An empty `typed` leaves the title field as the dialog filled it.
        VCtLsWin dialog{bank.book->getResourceManager(), topic, chapterID()};
        ui.expectDialog("VCtListEd", [&] {
            if (!typed.empty()) ui.enter("CSTEdCats", typed);
            ui.click(button);
        });
        dialog.run();
        return dialog.getTopic();
    }
    ObjectID chapterID() const { return bank.node(1)->getID(); }

    test::TestBank bank{pathOf("Guide.BOK")};
    test::WindowDriver ui;
};

TEST_F(TopicDialogTest, OkMakesATopicOfTheChapterAndRenamingItLeavesItsTextAlone) {
    // An empty topic asks for a new one, and the string that comes back is the key getOutline()
    // finds it by.
    const MString topic = runDialog({}, "Adding halves", "CPButOK");
    const auto outline = bank.book->getResourceManager()->getOutline(topic);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->getParentID(), chapterID());
    EXPECT_EQ(outline->getDescription(), u"Adding halves");
    ASSERT_TRUE(outline->getText());
    outline->getText()->setPlainText("Two halves make a whole.");

    VCtLsWin dialog{bank.book->getResourceManager(), topic, chapterID()};
    ui.expectDialog("VCtListEd", [&] {
        EXPECT_EQ(ui.text("CSTEdCats"), "Adding halves");
        const auto selected = ui.get<kit::TextField>("CSTEdCats").selection();
        // "Adding halves" has 13 characters, so the whole title is selected and one Backspace
        // empties it. OK stays disabled until there is a title again.
        EXPECT_EQ(selected.end - selected.start, 13);
        ui.press("Backspace");
        EXPECT_FALSE(ui.isEnabled("CPButOK"));
        ui.type("Halves");
        ui.click("CPButOK");
    });
    ASSERT_TRUE(dialog.run());
    // Renaming changes the description only; the key remains, so whatever refers to the topic by
    // it still finds it.
    EXPECT_EQ(dialog.getTopic(), topic);
    EXPECT_EQ(outline->getDescription(), u"Halves");
    EXPECT_EQ(outline->getText()->getPlainText(), u"Two halves make a whole.");
}

TEST_F(TopicDialogTest, CancelAddsNothing) {
    const int before = bank.book->getResourceManager()->iterateOutlineEntries(chapterID()).count();
    EXPECT_TRUE(runDialog({}, "Never stored", "CPButCancel").isEmpty());
    EXPECT_EQ(bank.book->getResourceManager()->iterateOutlineEntries(chapterID()).count(), before);
}

} // namespace
} // namespace quillet
