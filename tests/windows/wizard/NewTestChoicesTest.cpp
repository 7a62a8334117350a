/*
 * Runs the wizard and a related menu command inside the launched application, so each test calls
 * launch() before it touches the interface. The wizard tests hand expectDialog a script before
 * they call run(), and that script plays the user's part while the dialog is up. Both scripts end
 * on CPButCancel, which is why run() is expected to return false. The last test needs no dialog
 * and works through preferences and the state of the menu item.
 */
#include "model/prefs/Preferences.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "windows/wizard/DTestWizard.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class NewTestChoicesTest : public test::AppFixture {};

TEST_F(NewTestChoicesTest, TheWizardRefusesANameThatCannotBeAFileOfItsOwn) {
    launch();
    test::TestBank bank{pathOf("Wizard.BOK")};
    bank.chapter("One").section();
    bank.add({.text = "Only", .answers = {"*yes", "no"}});

    DTestWizard wizard{*bank.book};
    ui.expectDialog("CTestWiz", [&] {
        // One sample for each kind of refusal: the two directory names, the separators slash,
        // backslash and colon, and the control characters tab and 0x7F.
        for (const char16_t* name : {u".", u"..", u"a/b", u"a\\b", u"a:b", u"Tab\there", u"Bell\x7F"}) {
            // Control characters cannot be typed, but a paste brings them.
            ui.get<kit::TextField>("CSTEdTestName").setText(name);
            // The alert has to be announced before the click, because the click is what raises it.
            ui.expectAlert("Test name contains invalid characters.");
            ui.click("CPButNext");
            // CPButPrev stays disabled while the wizard is on its first page, so this shows that
            // the refused name did not turn the page.
            EXPECT_FALSE(ui.isEnabled("CPButPrev")) << MString{name}.toUtf8();
        }
        // Dots inside a name are a teacher's own business.
        ui.enter("CSTEdTestName", u"Unit 3.1 .. review");
        ui.click("CPButNext");
        EXPECT_TRUE(ui.isEnabled("CPButPrev"));
        ui.click("CPButCancel");
    });
    EXPECT_FALSE(wizard.run());
    bank.close();
}

TEST_F(NewTestChoicesTest, ARefusedCountIsTypedAgainInItsOwnRow) {
    launch();
    test::TestBank bank{pathOf("Counts.BOK")};
    bank.chapter("One").section();
    // The counts to choose from become one Multiple-Choice and two Essay questions, so the first
    // row accepts 1 at most.
    bank.add({.text = "First", .answers = {"*yes", "no"}});
    bank.add({.type = QuestionType::Essay, .text = "Second"});
    bank.add({.type = QuestionType::Essay, .text = "Third"});

    // Whatever closes the entry, the teacher is put back to mend the count that was too high.
    for (const std::function<void()>& moveOn : std::initializer_list<std::function<void()>>{
             [&] { ui.press("Tab"); }, [&] { ui.press("Down"); }, [&] { ui.click("CPButNext"); },
             [&] {
                 // Cells are given as row and column, both counted from 1, so this click lands on
                 // the Essay count while the Multiple-Choice count is still open.
                 ui.clickCell("CLBoxSelRandom", {2, 3});
             }}) {
        // Each way of leaving the entry gets a new wizard, so no count carries over from the pass
        // before.
        DTestWizard wizard{*bank.book};
        ui.expectDialog("CTestWiz", [&] {
            ui.enter("CSTEdTestName", u"Counts");
            ui.click("CPButNext");
            ui.click("CPButNext");
            ui.click("CPButNext");
            ASSERT_EQ(ui.rows("CLBoxSelRandom"), (std::vector<std::string>{"Multiple-Choice", "Essay"}));

            ui.type("5");
            ui.expectAlert("You cannot have a selected value greater than available questions.");
            moveOn();
            auto& counts = ui.get<kit::ListBox>("CLBoxSelRandom");
            // Tab, Down and the click on the Essay row would all move elsewhere, yet the editor
            // must be back in row 1, where 5 was more than the 1 available.
            EXPECT_EQ(counts.editedCell(), (kit::Cell{1, 3}));
            ui.type("1");
            EXPECT_EQ(counts.editField().text(), u"1") << "the count it had is typed over";
            ui.press("Down");
            // Down now closes the entry because 1 is within range. The Essay row still reads 0, so
            // the refused 5 leaked neither into it nor into the total.
            EXPECT_EQ(ui.rows("CLBoxSelRandom", 3), (std::vector<std::string>{"1", "0"}));
            EXPECT_EQ(ui.text("CTAreaSelTotal"), "1");
            ui.click("CPButCancel");
        });
        EXPECT_FALSE(wizard.run());
    }
    bank.close();
}

TEST_F(NewTestChoicesTest, ForgettingTheNewTestKindClearsARememberedPlatformToo) {
    launch();
    for (const Pref remembered : {Pref::NewTestType, Pref::NewTestWebPlatform}) {
        // Both preferences are cleared first, so that the one set below is alone in enabling the
        // menu item. This also shows that 0 in both leaves it disabled.
        setPreference(Pref::NewTestType, 0);
        setPreference(Pref::NewTestWebPlatform, 0);
        EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::ShowNewTestOptions));

        setPreference(remembered, 2);
        ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::ShowNewTestOptions));
        ui.chooseMenu(Cmd::ShowNewTestOptions);
        EXPECT_EQ(getPreference(Pref::NewTestType), 0);
        EXPECT_EQ(getPreference(Pref::NewTestWebPlatform), 0);
        EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::ShowNewTestOptions));
    }
}

} // namespace
} // namespace quillet
