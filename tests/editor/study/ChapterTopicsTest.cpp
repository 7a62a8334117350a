/*
 * Edits the topics of a study guide's chapters in the topic editor and its topic list, then
 * compares titles, texts and positions. The fixture builds a testbank with two chapters and talks
 * to it directly to create topics, while the tests go through the windows. Edits gather in the
 * editor until it saves, so a test that cares about storage closes and reopens the testbank before
 * looking again.
 */
#include "editor/study/VChapTopicEdWin.h"
#include "editor/study/VChapTopicListWin.h"

#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "support/Builders.h"
#include "support/FailingDisk.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

constexpr const char* kArea = "CRichTextSubTopics";
constexpr const char* kSaveQuestion = "Do you want to save changes";

class ChapterTopicsTest : public test::ModelFixture {
protected:
    // Only the first chapter gets topics; the second stays without, which the test that changes
    // chapters relies on.
    ChapterTopicsTest() {
        for (const char* name : {"Fractions", "Decimals"})
            bank.chapter(name).section().add({.text = "1/2 = ?", .answers = {"*0.5", "2"}});
        makeTopic(1, 1, "Halves", "One of two equal parts.");
        makeTopic(1, 2, "Quarters", "One of four equal parts.");
    }
    ~ChapterTopicsTest() override {
        for (VChapTopicEdWin* open : openWindows<VChapTopicEdWin>()) open->close();
        ui.settle();
    }

    void makeTopic(int chapter, int position, const char* title, const char* text) {
        // The parent ID ties the topic to its chapter and the position gives its place there. The
        // text object has to be attached before its words can be set through getText().
        const auto topic = bank.book->getResourceManager()->newOutlineResource();
        topic->setParentID(bank.node(chapter)->getID());
        topic->setPosition(position);
        topic->setDescription(title);
        topic->setText(bank.document->newFormattedText());
        topic->getText()->setPlainText(text);
    }
    // editChapterTopics() gives null when an open editor for another chapter refuses to close, and
    // this dereferences the result. Call it only where nothing can refuse.
    VChapTopicEdWin& open(int chapter = 1) {
        VChapTopicEdWin* editor = editChapterTopics(bank.book, bank.node(chapter));
        ui.settle();
        return *editor;
    }
    /// "I. Halves = One of two equal parts.", topic by topic, in their order and with their positions.
    std::vector<std::string> topics(const VChapTopicEdWin& editor) const {
        std::vector<std::string> shown;
        for (const auto& topic : editor.getTopics())
            shown.push_back(std::to_string(topic->getPosition()) + " " + topic->getDescription().toUtf8() + " = " +
                            topic->getText()->getPlainText().toUtf8());
        return shown;
    }
    /// Through the topic list, answering the title dialog with `title`.
    void addThroughList(VChapTopicEdWin& editor, int row, const char* button, const char* title) {
        // Rows count from 1, and 0 leaves the list's selection as it is. The dialog's answers are
        // registered before the click, because that click is what opens the dialog.
        VChapTopicListWin& list = editor.openTopicList();
        ui.settle();
        if (row > 0) ui.clickCell("CLBoxTopic", {row, 2});
        ui.expectDialog("VCtListEd", [&] {
            ui.enter("CSTEdCats", title);
            ui.click("CPButOK");
        });
        ui.click(button);
        (void)list;
    }

    // Members are destroyed in reverse order, so the driver goes before the testbank. The editors,
    // which work on the testbank, are closed earlier still, in the destructor's body.
    test::TestBank bank{pathOf("Guide.BOK")};
    test::WindowDriver ui;
};

TEST_F(ChapterTopicsTest, TheFirstTopicShowsAndEditsStayWithTheirTopicUntilSaved) {
    VChapTopicEdWin& editor = open();
    EXPECT_EQ(ui.text("CTAreaChapterTitle"), "Chapter 1  Fractions");
    EXPECT_EQ(ui.text("CCBoxTopics"), "I. Halves");
    EXPECT_EQ(editor.richText(kArea).getText()->getPlainText(), u"One of two equal parts.");

    ui.click(kArea);
    // The caret has to be at the end, since the new words are to follow the old ones.
    ui.press("Ctrl+End");
    ui.type(" Like 1/2.");
    // Switching topics must neither lose the edit to "Halves" nor write over "Quarters", and the
    // editor stays modified although the topic now shown is untouched.
    ui.pick("CCBoxTopics", "II. Quarters");
    EXPECT_EQ(editor.richText(kArea).getText()->getPlainText(), u"One of four equal parts.");
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(editor.save());
    EXPECT_FALSE(editor.isModified());

    editor.close();
    ui.settle();
    // Closing the testbank and opening it again makes the second editor load its topics from the
    // file.
    bank.close();
    bank.reopen();
    VChapTopicEdWin& again = open();
    EXPECT_EQ(topics(again), (std::vector<std::string>{"1 Halves = One of two equal parts. Like 1/2.",
                                                       "2 Quarters = One of four equal parts."}));
}

TEST_F(ChapterTopicsTest, TheListPlacesNewTopicsAndNumbersThemByRow) {
    VChapTopicEdWin& editor = open();
    // Inserting before row 1 gives "Wholes" position 1 and moves the others up: Halves from 1 to
    // 2, Quarters from 2 to 3. The new topic has no text yet, so nothing follows its "=".
    addThroughList(editor, 1, "CPButInsertBefore", "Wholes");
    EXPECT_EQ(topics(editor), (std::vector<std::string>{"1 Wholes = ", "2 Halves = One of two equal parts.",
                                                        "3 Quarters = One of four equal parts."}));
    EXPECT_EQ(ui.text("CCBoxTopics"), "I. Wholes");
    EXPECT_EQ(ui.rows("CLBoxTopic", 1), (std::vector<std::string>{"I", "II", "III"}));

    // Row 3 is now the last, so inserting after it gives position 4 and moves nothing.
    addThroughList(editor, 3, "CPButInsertAfter", "Eighths");
    EXPECT_EQ(editor.getTopics().back()->getDescription(), u"Eighths");
    EXPECT_EQ(editor.getTopics().back()->getPosition(), 4);

    // Cancelling the title dialog must add no topic, so the count stays at the four reached above.
    ui.expectDialog("VCtListEd", [&] { ui.click("CPButCancel"); });
    ui.click("CPButAdd");
    EXPECT_EQ(editor.getTopics().size(), 4u);
}

TEST_F(ChapterTopicsTest, DeletingTheShownTopicShowsTheFirstThatIsLeft) {
    VChapTopicEdWin& editor = open();
    ui.pick("CCBoxTopics", "II. Quarters");
    editor.openTopicList();
    ui.settle();
    ui.clickCell("CLBoxTopic", {2, 2});
    ui.click("CPButDelete");
    EXPECT_EQ(topics(editor), (std::vector<std::string>{"1 Halves = One of two equal parts."}));
    EXPECT_EQ(editor.getShownTopic()->getDescription(), u"Halves");

    // No row is clicked in between: the list must have selected the remaining topic by itself for
    // this to delete it. With none left, the button goes grey and there is no text to be active.
    ui.click("CPButDelete");
    EXPECT_TRUE(editor.getTopics().empty());
    EXPECT_EQ(ui.get<kit::ComboBox>("CCBoxTopics").count(), 0);
    EXPECT_FALSE(ui.isEnabled("CPButDelete"));
    EXPECT_EQ(editor.getActiveRichText(), nullptr);
}

TEST_F(ChapterTopicsTest, AnotherChapterOpensOnlyWhenTheFirstEditorLetsGo) {
    VChapTopicEdWin& first = open(1);
    ui.click(kArea);
    ui.type("Draft ");
    // Cancel keeps the first editor, so the second chapter gets none and the call gives null.
    ui.expectAlert(kSaveQuestion, "Cancel");
    EXPECT_EQ(editChapterTopics(bank.book, bank.node(2)), nullptr);
    EXPECT_EQ(openWindows<VChapTopicEdWin>(), std::vector<VChapTopicEdWin*>{&first});
    // Asking for the chapter already open returns its editor without a question, even with unsaved
    // edits.
    EXPECT_EQ(editChapterTopics(bank.book, bank.node(1)), &first);

    // No drops the draft and lets the first editor close, after which chapter 2 opens with an
    // empty list.
    ui.expectAlert(kSaveQuestion, "No");
    VChapTopicEdWin* second = editChapterTopics(bank.book, bank.node(2));
    ui.settle();
    ASSERT_TRUE(second);
    EXPECT_EQ(openWindows<VChapTopicEdWin>(), std::vector<VChapTopicEdWin*>{second});
    EXPECT_TRUE(second->getTopics().empty());
}

TEST_F(ChapterTopicsTest, AFailedSaveLeavesTheEditorModified) {
    test::FailingDisk disk;
    // The testbank is reopened with the failing disk in place but not yet armed, so opening
    // succeeds and the refusal comes only once the edit has been typed.
    bank.close();
    bank.reopen();
    VChapTopicEdWin& editor = open();
    ui.click(kArea);
    ui.type("Unsaved ");
    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("Unable to save changes.");
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(editor.isModified());
    // The failed save kept the edits, so the same call succeeds as soon as writes go through.
    disk.arm();
    EXPECT_TRUE(editor.save());
}

} // namespace
} // namespace quillet
