/*
 * Works dialogs as a user would, through a WindowDriver that types, clicks and expects windows to
 * open. The fixture registers a JSON layout for DSample, whose controls are tied by name to the
 * variables in Options. A script has to be handed over before the dialog runs, because run returns
 * after the dialog has closed. The cases look at both sides: the controls while the dialog is
 * open, and the variables once it is confirmed, applied or cancelled.
 */
#include "support/TestResources.h"
#include "support/WindowDriver.h"
#include "util/MString.h"
#include "widgets/DInfoDialog.h"
#include "widgets/TypingFilters.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

// Scope maps this to the index of a combo box item, so Before and After must keep the order of its
// two items. Nowhere has no item there and belongs to the radio buttons.
enum class Place { Before, After, Nowhere };

struct Options {
    int points = 5;
    int size = 12;
    double indent = 0.333333;
    Place scope = Place::Before;
    Place place = Place::Before;
    bool bold = false;
    MString note = "none";
};

class DSample : public DModalDialog {
public:
    // The variables are bound by reference, so the Options object must outlive the dialog. The
    // names must match those in the layout.
    explicit DSample(Options& options) : DModalDialog("CSample") {
        map("Points", options.points);
        map("Size", options.size);
        map("Indent", options.indent);
        map("Scope", options.scope);
        map("Note", options.note);
        map("Bold", options.bold);
        mapChoice(options.place, {{"Before", Place::Before}, {"After", Place::After}, {"Nowhere", Place::Nowhere}});
    }
    void doResetBut() { field("Points").setNumber(1); }

private:
    // refuse runs only when the note is empty, and its result is then the answer. It also puts the
    // focus on Note, where the refused-OK case goes on typing.
    bool canClose() override { return !field("Note").empty() || refuse("Note", "Please enter a note."); }
};

class DialogTest : public testing::Test {
protected:
    DialogTest() {
        test::addResource("CSample.window.json", R"({"title": "Points", "column": [
            {"form": [
                {"field": "Points", "caption": "&Points:", "range": [1, 99], "suffix": "each"},
                {"combo": "Scope", "caption": "&Scope:", "items": ["Selected questions", "All questions"]},
                {"field": "Note", "caption": "&Note:", "maxLength": 20},
                {"field": "Size", "caption": "Si&ze:", "range": [10, 24], "complaint": "Sizes run from 10 to 24."},
                {"field": "Indent", "caption": "&Indent:", "filter": "decimal", "range": [-2, 2]}]},
            {"group": "", "text": "Show points", "column": [
                {"radio": "Before", "text": "Before"}, {"radio": "After", "text": "After", "disabled": true},
                {"radio": "Nowhere", "text": "Nowhere"}, {"check": "Bold", "text": "In &bold"}]},
            {"buttons": [{"button": "Reset", "text": "&Reset", "onClick": "DSample::doResetBut"},
                         "~", "ok", "cancel", "apply"]}]})");
        // The layout's onClick finds the handler by this string, so the two spellings must agree.
        VProcRegistry::addCallbackProc("DSample::doResetBut", &DSample::doResetBut);
    }

    bool run(std::function<void()> script) {
        ui.expectDialog("CSample", std::move(script));
        return DSample{options}.run();
    }

    test::WindowDriver ui;
    Options options;
};

TEST_F(DialogTest, IsWorkedByKeyboardAlone) {
    EXPECT_TRUE(run([&] {
        ui.type("42\t");
        ui.press("Down Tab");
        ui.type("Für Zoë");
        // Three Tabs lead past Size and Indent to the radio buttons. Down then skips After, which
        // is disabled, and lands on Nowhere.
        ui.press("Tab Tab Tab Down");
        EXPECT_EQ(ui.focus(), "Nowhere");
        ui.press("Tab Space Alt+Z");
        ui.type("18\n");
    }));
    EXPECT_EQ(options.points, 42);
    EXPECT_EQ(options.scope, Place::After);
    EXPECT_EQ(options.note, u"Für Zoë");
    EXPECT_EQ(options.place, Place::Nowhere);
    EXPECT_TRUE(options.bold);
    EXPECT_EQ(options.size, 18);
    EXPECT_EQ(options.indent, 0.333333) << "an untouched number is not rounded";
}

TEST_F(DialogTest, OpensWithTheFocusOnTheFirstFieldSeenWhateverTheOrderOfItsChildren) {
    // The code reaches the buttons by position, so they come first among the children.
    test::addResource("CLine.window.json", R"({"title": "Line", "order": ["CPButOK", "CPButCancel", "Dash"], "column": [
        {"form": [{"combo": "Dash", "caption": "&Line:", "items": ["Solid", "Dashed"]},
                  {"combo": "Colour", "caption": "&Colour:", "items": ["Black", "Red"]}]},
        {"buttons": ["~", "ok", "cancel"]}]})");
    ui.expectDialog("CLine", [&] {
        EXPECT_EQ(ui.focus(), "Dash");
        ui.press("Down Tab");
        EXPECT_EQ(ui.focus(), "Colour");
        ui.press("Return");
    });
    DModalDialog dialog{"CLine"};
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(dialog.comboBox("Dash").selectedIndex(), 1);
}

TEST_F(DialogTest, EveryWayOfCancellingLeavesTheVariablesAlone) {
    const std::function<void()> ways[] = {[&] { ui.press("Escape"); }, [&] { ui.click("CPButCancel"); },
                                          [&] { ui.closeWindow(); }};
    for (const auto& cancel : ways) {
        EXPECT_FALSE(run([&] {
            ui.click("Reset");
            // The field must really have changed, or the cancel would have nothing to discard.
            EXPECT_EQ(ui.text("Points"), "1");
            cancel();
        }));
        EXPECT_EQ(options.points, 5);
    }
}

TEST_F(DialogTest, NumberFieldsAreCheckedKeyByKeyHoweverTheTextArrives) {
    // A null alert means that none is expected. In Size a 2 may stand because 24 can follow, but
    // no number from 10 to 24 begins with 3, so the old 12 stays. In Indent, 2.5 stops at "2."
    // because the 5 would take it past 2.
    const struct {
        const char* field;
        const char* input;
        const char* result;
        const char* alert;
        int beeps;
    } cases[] = {
        {"Points", "7x", "7", nullptr, 1},
        {"Points", "123", "12", "from 1 to 99", 0},
        {"Points", "0", "5", "from 1 to 99", 0},
        {"Size", "24", "24", nullptr, 0},
        {"Size", "3", "12", "Sizes run", 0},
        {"Indent", "-.75", "-.75", nullptr, 0},
        {"Indent", "2.5", "2.", "from -2 to 2", 0},
        {"Note", "123456789012345678901", "12345678901234567890", nullptr, 1},
    };
    for (const auto deliver : {&test::WindowDriver::type, &test::WindowDriver::paste, &test::WindowDriver::compose}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(each.input);
            run([&] {
                const int beeps = ui.beeps();
                // The alert comes up while the input is being delivered, so it has to be announced
                // first.
                if (each.alert) ui.expectAlert(each.alert);
                ui.click(each.field);
                ui.press("Ctrl+A");
                (ui.*deliver)(each.input);
                EXPECT_EQ(ui.text(each.field), each.result);
                EXPECT_EQ(ui.beeps() - beeps, each.beeps);
                ui.press("Escape");
            });
        }
    }
}

TEST_F(DialogTest, ANumberFieldNeverBecomesEmptyAndTheSwitchLetsLettersThrough) {
    run([&] {
        ui.press("Backspace Ctrl+X End Backspace");
        EXPECT_EQ(ui.text("Points"), "5");

        auto& note = ui.get<kit::TextField>("Note");
        // The filter takes over the typed keys with a limit of 3 characters. With checking off the
        // * gets through, but the limit still holds, so 2*5+1 ends at 2*5.
        note.instead(kit::Msg::KeyTyped, [&](kit::Message& key) { numericTypingFilter(note, 3, key); });
        setNumericEntryChecking(false);
        ui.enter("Note", "2*5+1");
        // The switch is not tied to a dialog, so it has to be turned on again for whatever runs
        // next.
        setNumericEntryChecking(true);
        EXPECT_EQ(ui.text("Note"), "2*5");
        ui.press("Escape");
    });
}

TEST_F(DialogTest, OkIsRefusedUntilRangesAndTheCloseCheckAgree) {
    EXPECT_TRUE(run([&] {
        ui.enter("Size", "2");
        ui.enter("Note", "");
        // Size and Note are both wrong now, yet one alert is expected, since ranges are checked
        // before canClose.
        ui.expectAlert("Sizes run");
        ui.click("CPButOK");
        EXPECT_EQ(ui.focus(), "Size");
        ui.expectAlert("enter a note");
        ui.type("20\n");
        // The ranges are met by now, but nothing is stored until canClose agrees as well.
        EXPECT_EQ(options.size, 12);
        ui.type("Bonus\n");
    }));
    EXPECT_EQ(options.size, 20);
    EXPECT_EQ(options.note, u"Bonus");
}

TEST_F(DialogTest, ApplyRunsTheDialogAgainInARealModalLoop) {
    DSample dialog{options};
    // With the driver taken away, the dialog runs its own loop, and the presses posted below reach
    // it there.
    kit::User* script = kit::setUser(nullptr);
    for (const char* button : {"CPButApply", "CPButApply", "CPButCancel"}) {
        // button is captured by value because the loop variable is gone when the post runs.
        // options.points is read at that later time: 5 + 1 is applied, then 6 + 1, and the third
        // post sets 8, which Cancel drops.
        kit::post([&, button] {
            dialog.field("Points").setNumber(options.points + 1);
            dialog.button(button).press();
        });
    }
    std::vector<int> applied;
    // The result is true although Cancel ends the dialog, as values have been applied before.
    EXPECT_TRUE(dialog.runWithApply([&] {
        EXPECT_TRUE(dialog.window().isOnScreen());
        applied.push_back(options.points);
    }));
    kit::setUser(script);
    EXPECT_THAT(applied, ElementsAre(6, 7));
    EXPECT_FALSE(dialog.window().isOnScreen());
}

TEST_F(DialogTest, DialogsNest) {
    DSample dialog{options};
    dialog.button("Reset").onClick([] {
        DInfoDialog info;
        info.setText("one\rtwo");
        EXPECT_TRUE(info.run());
    });
    ui.expectDialog("CSample", [&] {
        // The inner dialog opens during the click on Reset, so its script must be in place before
        // that click.
        ui.expectDialog("DInfoDialog", [&] {
            ui.type("x");
            EXPECT_EQ(ui.text("CMTEdInfo"), "one\ntwo");
            ui.press("Return");
        });
        ui.click("Reset");
        ui.press("Alt+P");
        ui.type("9\n");
    });
    EXPECT_TRUE(dialog.run());
    EXPECT_EQ(options.points, 9);
}

} // namespace
} // namespace quillet
