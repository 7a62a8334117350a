/*
 * Drives windows of the widget library through simulated clicks, keys, alerts and dialogs. The
 * fixture registers menus and windows as JSON resources, and the recording window writes the
 * commands it takes, its closing and its deletion into a diary that the test owns. The tests
 * compare that diary, so they check the order of events as well as the events. An alert or dialog
 * has to be announced to the driver before the action that raises it, as an unannounced one counts
 * as a failure.
 */
#include "support/TestResources.h"
#include "support/WindowDriver.h"
#include "widgets/DInfoDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

namespace quillet {
namespace {

using testing::ElementsAre;

// The numbers repeat the ids in the JSON below: 110 is the Save item and button, 10032 the command
// of tool 206 and of the Bold button, 10013 the one item of Colours.
enum class Item { Save = 110, Bold = 10032, Red = 10013 };

/// Takes the commands that it is told to, and keeps a diary.
class VRecorder : public VWindow {
public:
    VRecorder(std::string_view resource, std::vector<std::string>& diary) : VWindow(resource), diary_(diary) {}
    ~VRecorder() override { note("deleted"); }

    bool doCommand(kit::Id command) override {
        // Left empty, the filter lets every command in. Once set, any other command returns false,
        // which lets a docked window hand it to its host.
        if (takes && takes != command) return false;
        note(std::to_string(command.value));
        return true;
    }
    void updateMenus() override { enableMenuItem(Item::Save, modified); }

    std::optional<kit::Id> takes;
    bool modified = false;

private:
    // An unmodified window closes without a question, since the condition is settled before the
    // alert is reached.
    bool confirmClose() override { return !modified || kit::askYesNo("Discard?"); }
    void onClosed() override { note("closed"); }
    void note(const std::string& event) { diary_.push_back(getName() + " " + event); }

    std::vector<std::string>& diary_;
};

class WindowTest : public testing::Test {
protected:
    WindowTest() {
        test::addResource("Bar.menu.json", R"({"items": [
            {"text": "&File", "items": [{"id": 110, "text": "&Save", "key": "Ctrl+S"}, "-", {"id": 208, "text": "Delete", "key": "Del"}]},
            {"id": 9, "text": "&Window", "items": []}]})");
        test::addResource("Colours.menu.json", R"({"items": [{"id": 10013, "text": "Red"}]})");
        test::addResource("Host.window.json", R"({"window": "main", "menu": "Bar", "size": [500, 300], "column": [
            {"toolbar": "Tools", "items": [{"id": 206, "text": "B", "command": 10032}, "-", {"id": 214, "text": "C", "menu": "Colours"}]},
            {"splitter": "", "row": [{"panel": "Left"}, {"panel": "Right"}]}]})");
        // Both names get the same widgets, so a test with both windows open has to write
        // Library.Name or Test.Bold.
        for (const char* name : {"Library.window.json", "Test.window.json"})
            test::addResource(name, R"({"window": "document", "column": [{"field": "Name"}, {"richText": "Text"},
                {"buttons": [{"button": "Act", "text": "Act"}, {"button": "Lost", "text": "Lost", "onClick": "Nobody::knows"},
                             {"button": "Bold", "text": "Bold", "command": 10032}, {"button": "Save", "text": "Save", "command": 110}, "close"]}]})");
    }

    // Stands before ui because members are destroyed in reverse order: a recorder deleted along
    // with ui can still write here.
    std::vector<std::string> diary;
    test::WindowDriver ui;
};

TEST_F(WindowTest, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
    auto& window = openWindow<VRecorder>("Test", diary);
    window.button("Act").onClick([&] { (void)window.field("Misspelt"); });
    ui.expectAlert("The widget Misspelt is missing from Test.\nModule kit   Message   1: file Widget.cpp, line ");
    ui.click("Act");
    ui.expectAlert("No handler is registered as Nobody::knows");
    ui.click("Lost");
    EXPECT_THAT(VProcRegistry::unboundNames(window.window()), ElementsAre("Nobody::knows"));

    window.get<kit::Canvas>("Text").onDraw(
        [](gfx::Port&, const gfx::Rect&) { throw Failure(os::DiskFull, "No room."); });
    ui.expectAlert("No room.");
    window.widget("Text").invalidate();
    // The exception from drawing must not stop later input from reaching the window.
    ui.enter("Name", "still here");
    EXPECT_EQ(ui.text("Name"), "still here");
}

TEST_F(WindowTest, AHandlerClosesItsOwnWindowWhichOutlastsEvenAModalLoop) {
    auto& window = openWindow<VRecorder>("Test", diary);
    window.attachChildWindow(makeWindow<VRecorder>("Library", diary));
    window.button("Act").onClick([&] {
        // close() takes the window out of findWindow at once but puts off its deletion. Without
        // that delay, getName() below would read a destroyed object, since the handler is still
        // running after the dialog's own event loop.
        window.close();
        EXPECT_EQ(findWindow<VRecorder>(), nullptr);
        DInfoDialog{}.run();
        diary.push_back(window.getName() + " handler ends");
    });
    ui.expectDialog("DInfoDialog", [&] { ui.press("Return"); });
    ui.click("Act");
    EXPECT_THAT(diary,
                ElementsAre("Library closed", "Test closed", "Test handler ends", "Test deleted", "Library deleted"));
}

TEST_F(WindowTest, TheCloseCheckGuardsTheCloseBoxAndTheCloseButton) {
    openWindow<VRecorder>("Test", diary).modified = true;
    // No keeps the window open, so the diary gets its first entry from the second attempt.
    ui.expectAlert("Discard?", "No");
    ui.closeWindow();
    ui.expectAlert("Discard?", "Yes");
    ui.click("CPButClose");
    EXPECT_THAT(diary, ElementsAre("Test closed", "Test deleted"));
}

TEST_F(WindowTest, MenusShortcutsAndToolbarsSendCommands) {
    auto& host = openWindow<VRecorder>("Host", diary);
    auto& test = makeWindow<VRecorder>("Test", diary);
    host.panel("Right").dock(test.window());
    ui.click("Text");
    EXPECT_FALSE(ui.isMenuItemEnabled(Item::Save));
    ui.press("Ctrl+S Del"); // the one is disabled, and the other belongs to the text
    host.modified = true;
    ui.chooseMenu(Item::Save);
    ui.press("Ctrl+S");
    // The diary gets the tool's command, 10032, and not its id, 206.
    ui.clickTool("Tools", 206);
    ui.expectPopupMenu(Item::Red);
    ui.clickTool("Tools", 214);
    EXPECT_THAT(diary, ElementsAre("Host 110", "Host 110", "Host 10032", "Host 10013"));
    EXPECT_EQ(ui.focus(), "Text");
    EXPECT_FALSE(host.get<kit::Toolbar>("Tools").isItemDown(206));

    kit::Menu& bar = *test.window().menuBar();
    // Menu 9 has no items yet and so is hidden.
    EXPECT_FALSE(bar.isShown(9));
    bar.addItem({901, "Quiz 1"}, 9);
    bar.setChecked(901, true);
    ui.chooseMenu(901);
    EXPECT_TRUE(bar.isChecked(901));
    bar.clear(9);
    bar.remove(208);
    EXPECT_THAT(bar.itemIds(), ElementsAre(Item::Save));
}

TEST_F(WindowTest, TheDockedWindowLastWorkedInIsActiveAndPassesOnCommands) {
    auto& host = openWindow<VRecorder>("Host", diary);
    auto& library = makeWindow<VRecorder>("Library", diary);
    auto& test = makeWindow<VRecorder>("Test", diary);
    host.panel("Left").dock(library.window());
    host.panel("Right").dock(test.window());
    ui.click("Library.Name");
    EXPECT_EQ(host.findActiveChildWindow(), &library);

    // Save now falls through to the host, which gives "Host 110".
    test.takes = Item::Bold;
    ui.click("Test.Bold");
    ui.click("Test.Save");
    EXPECT_EQ(host.findActiveChildWindow(), &test);
    ui.click("Test.CPButClose");
    EXPECT_EQ(host.findActiveChildWindow(), &library);
    EXPECT_EQ(host.panel("Right").dockedWindow(), nullptr);
    EXPECT_THAT(diary, ElementsAre("Test 10032", "Host 110", "Test closed", "Test deleted"));
}

TEST_F(WindowTest, ProceduresRunNewestFirstAndMayConsume) {
    constexpr kit::Notice<int> kCount{20001};
    test::addResource("Bound.window.json", R"({"column": [{"check": "Box", "text": "Box", "proc": "BoxNfy"}]})");
    // Only a press with Shift is consumed; everything else is passed on to the box.
    VProcRegistry::addNfyProc("BoxNfy", [](kit::Message& message) {
        if (message.id != kit::Msg::Pressed || !message.modifiers.shift) message.passOn();
    });
    VProcRegistry::addNfyProc("BoxNfy", [](kit::Message&) { FAIL() << "the first procedure keeps the name"; });
    kit::CheckBox& box = openWindow<VWindow>("Bound").checkBox("box");
    box.after(kit::Msg::Pressed, [&] { diary.push_back(box.isChecked() ? "after on" : "after off"); });
    box.before(kit::Msg::Pressed, [&] { diary.push_back(box.isChecked() ? "before on" : "before off"); });
    box.window().onChange([&](kit::Message& message) { diary.push_back(message.source->name()); });
    // The plain press runs before, toggles the box, reports the change and runs after. The shifted
    // one is consumed between before and after, so the box stays on and no change is reported, yet
    // after still runs.
    ui.click("Box");
    ui.clickAt("Box", {5, 6}, test::kShift);
    EXPECT_THAT(diary, ElementsAre("before off", "Box", "after on", "before on", "after on"));

    int count = 1;
    box.on(kCount, [](int& value) { ++value; });
    // The handler gets count by reference, so 1 becomes 2.
    box.send(kCount, count);
    EXPECT_EQ(count, 2);
}

TEST_F(WindowTest, TheDriverFailsOnSurprisesInsteadOfHanging) {
    EXPECT_NONFATAL_FAILURE(DInfoDialog{}.run(), "Unexpected dialog");
    EXPECT_NONFATAL_FAILURE((void)kit::askYesNo("Really?"), "Unexpected alert");
    // The empty script leaves the dialog unanswered; run() must still return, or the test would
    // hang here.
    ui.expectDialog("DInfoDialog", [] {});
    EXPECT_NONFATAL_FAILURE(DInfoDialog{}.run(), "left DInfoDialog open");
}

} // namespace
} // namespace quillet
