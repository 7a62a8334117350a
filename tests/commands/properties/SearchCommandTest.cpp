/*
 * Searches an open testbank through its dialog and checks which questions the window then shows. A
 * search that finds something becomes a filter on the top node, and the tests compare that filter,
 * or ask it about single nodes. One shared helper fills the dialog, expects the message with the
 * outcome and confirms. The dialog starts from the criteria of the search now shown, so what one
 * step enters carries into the next unless it is cleared.
 */
#include "commands/properties/CSearch.h"
#include "model/prefs/Preferences.h"
#include "model/search/MQuestionNodeFilter.h"
#include "support/AppFixture.h"
#include "windows/book/VBookWin.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

/// A testbank open in its window, with questions of difficulty 1, 2, 2 and 3 and words to look for.
class SearchCommandTest : public AppFixture {
protected:
    SearchCommandTest() {
        {
            TestBank bank{pathOf("Algebra.BOK")};
            bank.chapter("Numbers").section("Sums");
            bank.add({.text = "cell wall", .answers = {"*yes", "no"}, .difficulty = 1});
            bank.add({.text = "plant cell", .answers = {"*yes", "no"}, .difficulty = 2});
            bank.add({.text = "mitosis", .answers = {"*yes", "no"}, .difficulty = 2});
            bank.chapter("Shapes").section("Circles");
            bank.add({.text = "radius", .answers = {"*yes", "no"}, .difficulty = 3});
            bank.close();
        }
        setPreference(Pref::TestbankEditingDisabled, 0);
        window = &dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    }

    // Looks in the chapter's first section, the only one that each chapter has here. Positions
    // count from 1.
    MRefPtr<MNode> question(int chapter, int position) const {
        return window->getProblemSet()->getTopNode()->getChild(chapter)->getChild(1)->getChild(position);
    }
    // Gives null when no search is in effect.
    MRefPtr<MQuestionNodeFilter> shownSearch() const {
        return getNodeFilter(window->getProblemSet()->getTopNode().get());
    }
    // Hands over the dialog's steps before opening it, and announces the alert before OK, since OK
    // is what raises it.
    void search(const std::function<void()>& fill, const std::string& outcome) {
        ui.expectDialog("DSearch", [&] {
            fill();
            ui.expectAlert(outcome);
            ui.click("CPButOK");
        });
        ui.chooseMenu(Cmd::SearchTestbank);
    }

    VBookWin* window = nullptr;
};

TEST_F(SearchCommandTest, AMatchingSearchIsShownAndOneWithoutMatchesKeepsTheSearchBefore) {
    search(
        [&] {
            ui.pick("CCBoxDifficultyCompare", "Is");
            ui.enter("CSTEdDifficulty", "2");
        },
        "2 question(s) found in the search.");
    const auto found = shownSearch();
    ASSERT_TRUE(found);
    // Difficulty 2 fits "plant cell" and "mitosis" but not "cell wall", which has difficulty 1.
    EXPECT_TRUE(found->containsNode(*question(1, 2)));
    EXPECT_TRUE(found->containsNode(*question(1, 3)));
    EXPECT_FALSE(found->containsNode(*question(1, 1)));

    // The difficulty from the search before still applies: "plant cell" falls to the minus sign
    // and "cell wall" to its difficulty.
    search([&] { ui.enter("CSTEdQuestionWords", "cell -plant"); },
           "No question(s) match the specified search criteria.");
    // Compares the filters themselves, so an equal search made anew would not pass.
    EXPECT_EQ(shownSearch(), found) << "difficulty 2 and cell without plant match nothing";

    search(
        [&] {
            ui.click("CPButClear");
            EXPECT_EQ(ui.widget("CSTEdQuestionWords").as<kit::TextField>().text(), u"");
            ui.enter("CSTEdCreatedFrom", "");
            // Everything outside chapter 1 leaves the one question "radius".
            ui.pick("CCBoxChapterCompare", "Is not");
            ui.enter("CSTEdChapter", "1");
        },
        "1 question(s) found in the search.");
    EXPECT_TRUE(shownSearch()->containsNode(*question(2, 1)));
}

TEST_F(SearchCommandTest, RevertSearchShowsWhatTheLastSearchReplacedOnce) {
    const auto byDifficulty = [&] {
        ui.pick("CCBoxDifficultyCompare", "Is");
        ui.enter("CSTEdDifficulty", "2");
    };
    // Nothing has been searched yet, so there is nothing to go back to.
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::RevertSearch));
    search(byDifficulty, "2 question(s) found");
    ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::RevertSearch));
    ui.chooseMenu(Cmd::RevertSearch);
    EXPECT_FALSE(shownSearch()) << "every question shows again";
    EXPECT_EQ(ui.text("CTAreaStatus"), "");
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::RevertSearch));

    search(byDifficulty, "2 question(s) found");
    const auto first = shownSearch();
    // With the difficulty cleared, "cell" fits "cell wall" and "plant cell": two again, but not
    // the same two.
    search(
        [&] {
            ui.click("CPButClear");
            ui.enter("CSTEdQuestionWords", "cell");
        },
        "2 question(s) found");
    // This search fails while the one for "cell" is shown, so the revert below must go back past
    // "cell" to the search by difficulty.
    search([&] { ui.enter("CSTEdQuestionWords", "zebra"); }, "No question(s) match");
    ui.chooseMenu(Cmd::RevertSearch);
    EXPECT_EQ(shownSearch(), first) << "a search that found nothing replaced nothing";
    EXPECT_EQ(ui.text("CTAreaStatus"), "Search criteria in effect. 2 questions found out of 4.");
    EXPECT_TRUE(first->containsNode(*question(1, 3)));
    // Only one step back is kept; after it the command is off again.
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::RevertSearch));
}

TEST_F(SearchCommandTest, TheDialogShowsTheCriteriaOfTheSearchShownAndRefusesAUsedDateThatIsNone) {
    search([&] { ui.enter("CSTEdQuestionWords", "cell"); }, "2 question(s) found");
    // Opened directly and not through the helper, because here OK is refused and the dialog must
    // be left by Cancel.
    ui.expectDialog("DSearch", [&] {
        EXPECT_EQ(ui.widget("CSTEdQuestionWords").as<kit::TextField>().text(), u"cell");
        ui.pick("CCBoxModifiedCompare", "On");
        // Not a date, so OK has to be turned down with a message.
        ui.enter("CSTEdModifiedFrom", "soon");
        ui.expectAlert("Please enter a date");
        ui.click("CPButOK");
        ui.click("CPButCancel");
    });
    ui.chooseMenu(Cmd::SearchTestbank);
}

} // namespace
} // namespace quillet::test
