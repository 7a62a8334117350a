/*
 * Drives widgets with simulated clicks, keys, drags and drops, then checks what they hold, report
 * and draw. A test describes its window in JSON, loads and activates it, and calls settle so that
 * pending events and drawing are done before it looks at pixels or positions. The fixture does
 * this in one call for the common case. Handlers write short words into a shared list, so one
 * comparison shows which messages came, in which order, and that no others did. Drawing is checked
 * by reading pixels from the image behind a widget's port.
 */
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/PageSetup.h"
#include "platform/kit/Ruler.h"
#include "platform/kit/qt/Native.h"
#include "support/Pixels.h"
#include "support/TestResources.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QLabel>

#include <gmock/gmock.h>

#include <functional>
#include <set>

namespace quillet::kit {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Holds what the tests share. A test that needs a menu, an owner or a second window loads its
// windows itself instead of calling show.
class WidgetTest : public testing::Test {
protected:
    /// Shows a window that holds the entries, and answers the one named "It".
    template <class Kind>
    Kind& show(const std::string& entries) {
        // Replaces any Sample window registered before. The entries go into the column as they
        // stand, so a caller can pass several widgets parted by commas.
        test::addResource("Sample.window.json",
                          R"({"window": "document", "size": [400, 200], "column": [)" + entries + "]}");
        // The old window is destroyed here if show is called again, and references to its widgets
        // end with it.
        window = loadWindow("sample");
        window->activate();
        ui.settle();
        return window->get<Kind>("It");
    }

    // Declared before the window, so it is constructed first and destroyed after it.
    test::WindowDriver ui;
    std::unique_ptr<Window> window;
    std::vector<std::string> heard;
};

// The row without a name adds no level of its own: its field is child 1 of the panel, after Inner
// at 0. A bare name finds that nearer field although Inner, which has a Name too, comes first; the
// inner one needs its path. Asking for a widget as the wrong kind throws instead of giving null.
TEST_F(WidgetTest, WidgetsAreFoundByNamePathAndIndex) {
    auto& panel = show<Panel>(R"({"panel": "It", "column": [
        {"panel": "Inner", "row": [{"field": "Name", "text": "inner"}]}, {"row": [{"field": "Name", "caption": "Name:"}]}]})");
    EXPECT_EQ(window->findWidget("NAME"), &panel.child(1));
    EXPECT_EQ(ui.text("it.inner.name"), "inner");
    EXPECT_EQ(window->findWidget("Inner.Other"), nullptr);
    EXPECT_THROW((void)window->get<Button>("Name"), Error);
}

// Index 0 is C, 1 is an unshown placeholder for the null, and 2 is A. B is not in the order and
// follows at 3. A name in the order that no child has makes loading fail.
TEST_F(WidgetTest, AnExplicitOrderGivesChildrenTheirIndexesWithPlaceholdersBetween) {
    auto& panel = show<Panel>(R"({"panel": "It", "order": ["C", null, "A"], "row": [
        {"field": "A"}, {"field": "B"}, {"check": "C", "text": "C"}]})");
    ASSERT_EQ(panel.childCount(), 4);
    EXPECT_EQ(panel.child(0).name(), "C");
    EXPECT_FALSE(panel.child(1).isShown());
    EXPECT_EQ(panel.child(2).name(), "A");
    EXPECT_EQ(panel.child(3).name(), "B");
    test::addResource("Sample.window.json", R"({"order": ["Missing"], "column": [{"field": "A"}]})");
    EXPECT_THROW((void)loadWindow("sample"), Error);
}

// Both fields get the same Ctrl+P, but only It lists p among its command keys. There the key
// reaches the field's own handler and no menu choice follows; from Other it goes to the menu.
TEST_F(WidgetTest, AFieldKeepsItsOwnCtrlKeysAheadOfTheMenus) {
    test::addResource("SampleMenu.menu.json", R"({"items": [{"text": "&File", "items": [
        {"id": 7, "text": "&Print", "key": "Ctrl+P"}]}]})");
    test::addResource("Sample.window.json", R"({"window": "document", "size": [400, 200], "menu": "SampleMenu",
        "column": [{"field": "It"}, {"field": "Other"}]})");
    window = loadWindow("sample");
    window->activate();
    ui.settle();
    window->after(Msg::MenuChoice, [this] { heard.push_back("menu"); });
    auto& field = window->get<TextField>("It");
    field.setAttribute("commandKeys", "p");
    field.before(Msg::KeyDown, [this](Message& key) {
        if (key.modifiers.command) heard.push_back(std::string(1, static_cast<char>(key.character)));
    });
    ui.click("It");
    ui.press("Ctrl+P");
    ui.click("Other");
    ui.press("Ctrl+P");
    EXPECT_THAT(heard, ElementsAre("p", "menu"));
}

// Both windows come from one resource, so both menus start with items 7 and 8. Hiding 8 in the
// front window leaves Ctrl+Q for the owner alone, while Ctrl+P, which both have, goes to the front
// window and is not heard twice.
TEST_F(WidgetTest, AMenuKeyInADocumentWindowInFrontOfItsOwnerIsThatWindowsWhenBothMenusHaveIt) {
    test::addResource("SampleMenu.menu.json", R"({"items": [{"text": "&File", "items": [
        {"id": 7, "text": "&Print", "key": "Ctrl+P"}, {"id": 8, "text": "&Quit", "key": "Ctrl+Q"}]}]})");
    test::addResource("Sample.window.json", R"({"window": "document", "size": [400, 200], "menu": "SampleMenu",
        "column": [{"field": "It"}]})");
    window = loadWindow("sample");
    window->activate();
    const auto front = loadWindow("sample");
    front->setOwner(window.get());
    front->menuBar()->setShown(Id{8}, false);
    front->activate();
    ui.settle();
    window->after(Msg::MenuChoice,
                  [this](Message& choice) { heard.push_back("owner " + std::to_string(choice.item.value)); });
    front->after(Msg::MenuChoice,
                 [this](Message& choice) { heard.push_back("front " + std::to_string(choice.item.value)); });
    ui.click("It");
    ui.press("Ctrl+P");
    // What the front window's menus lack is still the owner's.
    ui.press("Ctrl+Q");
    EXPECT_THAT(heard, ElementsAre("front 7", "owner 8"));
}

// The typed words begin with W and contain an i, the access letters of the second menu and its
// item. Had a menu kept the keys, letters would be lost from the field or item 8 would be chosen.
TEST_F(WidgetTest, EscapeFromAMenuGivesTheKeysBackToTheFieldThatHadThem) {
    test::addResource("SampleMenu.menu.json", R"({"items": [{"text": "&File", "items": [{"id": 7, "text": "&Print"}]},
        {"text": "&What", "items": [{"id": 8, "text": "&Is"}]}]})");
    test::addResource("Sample.window.json", R"({"window": "document", "size": [400, 200], "menu": "SampleMenu",
        "column": [{"field": "It"}]})");
    window = loadWindow("sample");
    window->activate();
    ui.settle();
    window->after(Msg::MenuChoice, [this] { heard.push_back("menu"); });
    ui.click("It");
    for (const char* opening : {"Alt+F", "Alt+W"}) {
        ui.press(opening);
        // Makes sure that the menu did open; otherwise Escape would have nothing to close and the
        // rest would prove nothing.
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << opening;
        ui.press("Escape");
        ui.type("What is");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << opening;
    }
    // The words appear twice because the loop runs once for each menu and the field is not emptied
    // between.
    EXPECT_EQ(ui.text("It"), "What isWhat is");
    EXPECT_THAT(heard, IsEmpty());
}

// A row of 22 points is 22 * 96 / 72 = 29 1/3 pixels high, so rows end at 29 1/3, 58 2/3 and 88
// pixels. Lines drawn at unrounded places would come out two pixels thick or blurred at some of
// these ends.
TEST_F(WidgetTest, EveryGridLineOfAListIsOnePixelThickWhereRowsEndBetweenPixels) {
    // At 96 dots to the inch the rows of 22 points end a third, two thirds and a whole way into a pixel.
    auto& list = show<ListBox>(R"({"list": "It", "gridLines": true, "rowHeight": 22, "columns": [{"width": 200}]})");
    list.setRowCount(6);
    ui.settle();
    const gfx::Image& image = dynamic_cast<gfx::ImagePort&>(list.port()).image();
    std::vector<int> thicknesses;
    // Walks down one pixel column and measures each unbroken run of pixels that are not white. A
    // run is stored when the next white pixel ends it, and exchange sets the count back to zero
    // for the next line.
    for (int y = 0, run = 0; y < image.height(); ++y) {
        const bool line = image.pixel(image.width() / 4, y) != gfx::kWhitePixel;
        if (line) ++run;
        if (!line && run > 0) thicknesses.push_back(std::exchange(run, 0));
    }
    EXPECT_THAT(thicknesses, ElementsAre(1, 1, 1, 1, 1, 1));
}

// The window is narrowed to 160 after it is shown, so the hint has to be laid out again for the
// new width.
TEST_F(WidgetTest, TheHintOfAnEmptyListTooNarrowForItRunsOnInMoreLinesAndStaysInside) {
    auto& list = show<ListBox>(
        R"({"list": "It", "placeholder": "Drop a testbank file here, or add one from the File menu.",
            "columns": [{"width": 140}]})");
    window->resize({160, 200});
    ui.settle();
    const gfx::Image& image = dynamic_cast<gfx::ImagePort&>(list.port()).image();
    const gfx::Rect ink = test::inkBounds(image);
    int lines = 0;
    // Counts lines of text as bands of inked pixel rows: a line begins where an inked row follows
    // a blank one. The inner loop stops at the first inked pixel it meets.
    for (int y = ink.top, inLine = false; y < ink.bottom; ++y) {
        bool inked = false;
        for (int x = ink.left; x < ink.right && !inked; ++x) inked = image.pixel(x, y) != gfx::kWhitePixel;
        if (inked && !inLine) ++lines;
        inLine = inked;
    }
    EXPECT_GE(lines, 2);
    // Ink in the first or last pixel column would mean that the text touches or runs past the
    // edge.
    EXPECT_GT(ink.left, 0);
    EXPECT_LT(ink.right, image.width());
}

// Rows start 20 high and become 60 when seen, so the end of the list moves down while the list
// scrolls to it. A position worked out once from the old heights would leave row 200 below the
// view.
TEST_F(WidgetTest, TheLastRowReachedByTheEndKeyIsInViewThoughTheRowsBeforeItGrewAsTheyCameIntoView) {
    auto& list = show<ListBox>(R"({"list": "It", "rowHeight": 20, "columns": [{"width": 200}]})");
    constexpr int kRows = 200;
    list.setRowCount(kRows);
    // As a long outline does, a row takes its true height only once it is seen.
    std::set<int> measured;
    list.after(Msg::Scrolled, [&] {
        const gfx::Rect view = list.visibleRect();
        // Row numbers start at 1, hence the lower bound. Since rowRect is asked afresh each time,
        // rows that grow push later ones out of the loop: in a view 200 high from a row's top,
        // rows starting at 0, 60, 120 and 180 are measured, and the one at 240 is not. A row
        // enters the set before its height changes, so a Scrolled message caused by that change
        // would not set it again.
        for (int row = std::max(list.cellAt({0, view.top}).row, 1); row <= kRows && list.rowRect(row).top < view.bottom;
             ++row)
            if (measured.insert(row).second) list.setRowHeight(row, 60);
    });
    list.selectRow(1);
    ui.press("End");
    const gfx::Rect view = list.visibleRect();
    EXPECT_GE(list.rowRect(kRows).top, view.top);
    EXPECT_LE(list.rowRect(kRows).bottom, view.bottom);
}

// Of the four rows, 1 and 3 are odd. Row 1 must show the shade, row 2 stays white, and row 3 is
// selected, so its selection colour has to win over the shade.
TEST_F(WidgetTest, AShadedOutlineFillsItsOddRowsUnderTheExpandControlsButNotTheSelection) {
    auto& list = show<ListBox>(R"({"outline": "It", "rowHeight": 20, "columns": [{"width": 200}]})");
    list.insertRows(1, 1, 0);
    list.insertRows(2, 1, 1);
    list.insertRows(3, 2, 2);
    list.setRowBranch(1, ListBox::Branch::Expanded);
    list.setRowBranch(2, ListBox::Branch::Expanded);
    list.setOddRowShade(gfx::Color::fromRgb(0xFFFFCC));
    // Draws nothing in the cells, which leaves only the list's own background, controls and
    // selection in the image.
    list.onDrawCell([](gfx::Port&, Cell, const gfx::Rect&) {});
    list.selectRow(3);
    ui.settle();
    const auto& port = dynamic_cast<gfx::ImagePort&>(list.port());
    // Left of the cells lie the expand controls.
    const auto leftEdgeOf = [&](int row) {
        // Row rectangles are in the list's own units and the image in pixels, so the height is
        // multiplied by the port's scale. The column is already a pixel, close to the left edge.
        return port.image().pixel(1, static_cast<int>(list.rowRect(row).center().y * port.scale()));
    };
    EXPECT_EQ(leftEdgeOf(1), gfx::toPixel(gfx::Color::fromRgb(0xFFFFCC)));
    EXPECT_EQ(leftEdgeOf(2), gfx::kWhitePixel);
    EXPECT_NE(leftEdgeOf(3), gfx::toPixel(gfx::Color::fromRgb(0xFFFFCC)));
}

// Adding items selects nothing, and asking for the unknown ID 4 fails without a message. Inserting
// Bimodal at 0 moves the selected Matching from index 1 to 2.
TEST_F(WidgetTest, AComboBoxTellsWhoSelectedAndKeepsItsChoiceWhileItemsChange) {
    auto& box = show<ComboBox>(R"({"combo": "It"})");
    box.after(Msg::ItemSelected,
              [&](Message& m) { heard.push_back((m.byUser ? "user " : "program ") + std::to_string(m.item.value)); });
    box.onChange([&] { heard.push_back("changed"); });
    box.addItem("Essay", 7);
    box.addItem("Matching", 3);
    EXPECT_FALSE(box.hasSelection());
    EXPECT_FALSE(box.selectId(4));
    EXPECT_TRUE(box.selectId(3));
    box.insertItem(0, "Bimodal", 5);
    EXPECT_EQ(box.selectedIndex(), 2);
    // Picking the item that is already chosen still sends ItemSelected, but it is no change.
    // Picking Essay is both. Essay is then at index 1, so removing that item clears the selection,
    // and does so without a message.
    ui.pick("It", "Matching");
    ui.pick("It", "Essay");
    box.removeItem(1);
    EXPECT_FALSE(box.hasSelection());
    EXPECT_THAT(heard, ElementsAre("program 3", "user 3", "user 7", "changed"));
}

TEST_F(WidgetTest, AnEditableComboBoxChecksKeysAndCommitsItsText) {
    auto& box = show<ComboBox>(R"({"combo": "It", "editable": true, "items": ["Arial", "Palatino"]})");
    // Takes the place of the normal key handling: a key that is not passed on is lost, so the
    // exclamation mark never reaches the text.
    box.instead(Msg::KeyTyped, [](Message& key) {
        if (key.character != u'!') key.passOn();
    });
    box.after(Msg::ItemSelected, [&] { heard.push_back("item " + ui.text("It")); });
    box.after(Msg::EntryCommitted, [&] { heard.push_back("text " + ui.text("It")); });
    // What is left, "palatino", matches an item apart from its case, so the item is selected and
    // the text takes the item's spelling. "Other" matches none, so it is committed as plain text
    // and the box ends with no selection.
    ui.enter("It", "pala!tino\n");
    ui.enter("It", "Other\n");
    EXPECT_THAT(heard, ElementsAre("item Palatino", "text Other"));
    EXPECT_FALSE(box.hasSelection());
}

// Return adds a line here instead of ending the entry.
TEST_F(WidgetTest, AFieldOfSeveralLinesTakesReturnAndWholeCharacters) {
    auto& field = show<TextField>(R"({"field": "It", "lines": 3, "maxLength": 6}, {"field": "Next"})");
    field.after(Msg::EntryEnded, [&] { heard.push_back(ui.text("It")); });
    ui.type("a\n");
    // The length counts UTF-16 units. "a" and the line break use 2 of 6, and the paste needs 2 + 1
    // + 2 more, which makes 7. The last character is dropped whole, with a beep, instead of being
    // cut in half to fill the sixth unit.
    ui.paste("\U0001D465b\U0001D466");
    EXPECT_EQ(ui.beeps(), 1);
    // Focus leaves the field twice, but EntryEnded is heard once: the second visit changed
    // nothing.
    ui.press("Tab Shift+Tab Tab");
    EXPECT_THAT(heard, ElementsAre("a\n\U0001D465b"));
}

// The field supplies the slashes itself, whether the text is set by the program, typed or pasted.
TEST_F(WidgetTest, ADateFieldTakesDigitsBetweenItsOwnSlashes) {
    auto& field = show<TextField>(R"({"field": "It", "date": true}, {"field": "Next"})");
    field.setText("12/29/26");
    EXPECT_EQ(ui.text("It"), "12/29/26");
    field.setText("120126");
    EXPECT_EQ(ui.text("It"), "12/01/26") << "the digits alone fill the places";
    // Holds the keys typed, the text that results and the number of beeps. In "12-01-26" the two
    // hyphens beep, yet the digits still fall into place because a full part leads on to the next.
    // In "ab 1" the two letters and the space beep, and the 1 stands before two slashes with empty
    // parts.
    const struct {
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {
        {"030105", "03/01/05", 0}, {"3/7/5", "3/7/5", 0},       // a slash moves on to the next part
        {"12/1/99", "12/1/99", 0}, {"12-01-26", "12/01/26", 2}, // other characters are refused
        {"ab 1", "1//", 3},        {"1231990", "12/31/99", 1},  // no place for the seventh digit
    };
    for (const auto& [typed, text, beeps] : cases) {
        // The driver's count of beeps runs on through the test, so each case compares it with the
        // count before.
        const int before = ui.beeps();
        ui.enter("It", typed);
        EXPECT_EQ(ui.text("It"), text) << typed;
        EXPECT_EQ(ui.beeps() - before, beeps) << typed;
    }
    // Goes on from the last case, 12/31/99, with the caret at the end. The two digits of the year
    // go; after Home, the four pasted digits replace month and day and leave the new year alone.
    ui.press("Backspace Backspace");
    EXPECT_EQ(ui.text("It"), "12/31/") << "erasing keeps the slashes";
    ui.type("26");
    EXPECT_EQ(ui.text("It"), "12/31/26");
    ui.press("Home");
    ui.paste("0704");
    EXPECT_EQ(ui.text("It"), "07/04/26") << "digits go over the places after the caret";
}

// The same four clicks run in each mode. In "multiple", row 2 gives way to 1, Command adds 3, and
// Shift with Command adds the range 3 to 5, which makes 1, 3, 4, 5. In "toggle" a plain click adds
// to the selection, so 2 stays. "single" keeps the last click and "none" keeps nothing.
TEST_F(WidgetTest, ListsSelectAsTheirModeSays) {
    const struct {
        const char* mode;
        std::vector<int> selected;
    } cases[] = {{"none", {}}, {"single", {5}}, {"multiple", {1, 3, 4, 5}}, {"toggle", {1, 2, 3, 4, 5}}};
    for (const auto& each : cases) {
        auto& list = show<ListBox>(R"({"list": "It", "items": ["a", "b", "c", "d", "e"], "select": ")" +
                                   std::string{each.mode} + "\"}");
        ui.clickCell("It", {2});
        ui.clickCell("It", {1});
        ui.clickCell("It", {3}, test::kCommand);
        ui.clickCell("It", {5}, {.shift = true, .command = true});
        EXPECT_EQ(list.selectedRows(), each.selected) << each.mode;
    }
}

// Only column 2 may be edited.
TEST_F(WidgetTest, CellsAreEditedInPlace) {
    auto& list =
        show<ListBox>(R"({"list": "It", "cells": true, "columns": ["Name", {"title": "Value", "editable": true}]})");
    for (const char* name : {"x", "y", "locked"}) list.addRow({name, "0"});
    // Passing the message on lets the edit begin; holding it back for row 3 keeps that cell
    // locked.
    list.instead(Msg::EditBegin, [](Message& begin) {
        if (begin.cell.row != 3) begin.passOn();
    });
    list.instead(Msg::KeyTyped, [](Message& key) {
        if (key.character != u'!') key.passOn();
    });
    // The typed text replaces the "0" and, without its exclamation mark, becomes 42. Down stores
    // it and opens row 2, where Escape throws the 7 away. The next Down comes to the locked row 3,
    // so the 9 goes into no cell. The last double click is on column 1, which is not editable.
    ui.doubleClickCell("It", {1, 2});
    ui.type("4!2");
    ui.press("Down");
    ui.type("7");
    ui.press("Escape Down");
    ui.type("9");
    ui.doubleClickCell("It", {2, 1});
    EXPECT_FALSE(list.editedCell());
    EXPECT_THAT(ui.rows("It", 2), ElementsAre("42", "0", "0"));
}

// Tab goes from row 1, columns 2 and 3, to row 2, columns 2 and 3. Shift+Tab steps back once, so
// the 4 replaces the 2 typed there. The double Tab then passes over the 3 without changing it, the
// 5 fills the last cell, and one more Tab leaves for the field, which gets the 6.
TEST_F(WidgetTest, TabMovesTheEntryThroughTheEditableCellsAndLeavesTheListAtItsEnd) {
    auto& list = show<ListBox>(R"({"list": "It", "cells": true, "columns": ["Name", {"title": "Low", "editable": true},
                                   {"title": "High", "editable": true}]}, {"field": "After"})");
    for (const char* name : {"x", "y"}) list.addRow({name, "0", "0"});
    ui.doubleClickCell("It", {1, 2});
    ui.type("1");
    ui.press("Tab");
    ui.type("2");
    ui.press("Tab");
    ui.type("3");
    ui.press("Shift+Tab");
    ui.type("4");
    ui.press("Tab Tab");
    ui.type("5");
    ui.press("Tab");
    ui.type("6");
    EXPECT_THAT(ui.rows("It", 2), ElementsAre("1", "3"));
    EXPECT_THAT(ui.rows("It", 3), ElementsAre("4", "5"));
    EXPECT_EQ(window->get<TextField>("After").text(), u"6");
}

// The first click closes the window from inside the button's own handler, so the second press
// finds it closed and must not run the handler again.
TEST_F(WidgetTest, AButtonThatClosesItsWindowHearsOnlyTheFirstClickOfADoubleClick) {
    auto& button = show<Button>(R"({"button": "It", "text": "OK"})");
    button.onClick([&] {
        heard.push_back("clicked");
        window->close();
    });
    ui.doubleClickAt("It", {5, 5});
    EXPECT_THAT(heard, ElementsAre("clicked"));
}

// Positions in the millions show that drawing, clicks and children share content coordinates,
// which do not shrink to what fits in the window.
TEST_F(WidgetTest, AScrollingPanelDrawsAndHearsInContentCoordinatesFarDown) {
    auto& panel = show<ScrollPanel>(
        R"({"scroll": "It", "children": [{"button": "Far", "text": "Far", "rect": [10, 5000040, 60, 24]}]})");
    gfx::Rect drawn;
    gfx::Point clicked;
    panel.onDraw([&](gfx::Port& port, const gfx::Rect& area) {
        drawn = area;
        port.fill(gfx::Rect{0, 5'000'000, 30, 5'000'030}, gfx::kBlack);
    });
    panel.after(Msg::MouseDown, [&](Message& press) { clicked = press.point; });
    window->get<Button>("Far").onClick([&] { heard.push_back("far"); });
    panel.setContentSize({300, 9'000'000});
    panel.scrollToY(5'000'000);
    ui.clickAt("It", {100, 5'000'101});
    ui.click("Far");
    // Checked after the click on the button as well, so it also shows that the button's press was
    // not passed to the panel as a MouseDown.
    EXPECT_EQ(clicked, (gfx::Point{100, 5'000'101}));
    EXPECT_EQ(drawn.top, 5'000'000);
    // Only the visible strip is asked for, not the 9,000,000 of the content; the window is 200
    // high.
    EXPECT_LE(drawn.height(), 201);
    EXPECT_THAT(heard, ElementsAre("far"));

    // The image covers just the visible part, so pixel 5, 5 lies inside the square that starts at
    // 5,000,000.
    const auto corner = [&] { return dynamic_cast<gfx::ImagePort&>(panel.port()).image().pixel(5, 5); };
    EXPECT_EQ(corner(), gfx::kBlackPixel);
    // Turns the black square white outside the draw handler. If settle made the panel draw again,
    // the handler would fill it black once more.
    panel.port().invert(gfx::Rect{0, 5'000'000, 30, 5'000'030});
    ui.settle();
    EXPECT_EQ(corner(), gfx::kWhitePixel) << "what is drawn between updates stays";

    // Content of 100 is shorter than the view, so the scroll position falls back to the origin.
    panel.setContentSize({300, 100});
    EXPECT_EQ(panel.scrollPosition(), gfx::Point{});
}

// The text is made 4000 high and keeps that height inside the column, which pushes Below far out
// of view. Composed input arrives as a single KeyTyped with the finished character.
TEST_F(WidgetTest, ArrangedContentGrowsWithARichTextAndFollowsTheFocus) {
    auto& panel = show<ScrollPanel>(R"({"scroll": "It", "column": [{"richText": "Text"}, {"field": "Below"}]})");
    auto& text = window->get<RichTextArea>("Text");
    text.after(Msg::KeyTyped, [&](Message& key) { heard.push_back(Text{std::u16string{key.character}}.utf8()); });
    text.setRect(gfx::Rect::at({}, {0, 4000}));
    ui.compose("é");
    EXPECT_THAT(heard, ElementsAre("é"));
    EXPECT_EQ(text.size().height, 4000);
    EXPECT_LT(text.port().bounds().height(), 250) << "only what is visible has an image";
    // Tab leaves the rich text instead of being typed into it, and the panel scrolls to show the
    // field that now has the focus, close to 4000 less the height of the view.
    ui.press("Tab");
    EXPECT_TRUE(panel.visibleRect().contains(window->get("Below").rect()));
    EXPECT_GT(panel.scrollPosition().y, 3800);
}

// The choice ends the modal run with its index plus one, which leaves 0 to mean that Escape closed
// the palette. With two columns, Down from index 0 reaches index 2, so that run answers 3. The
// field never hears FocusLost in the three runs.
TEST_F(WidgetTest, APopUpPaletteIsChosenFromWithoutTakingTheFocus) {
    auto& field = show<TextField>(R"({"field": "It"})");
    field.after(Msg::FocusLost, [&] { heard.push_back("lost"); });
    test::addResource(
        "Greek.window.json",
        R"({"window": "popup", "column": [{"palette": "Letters", "columns": 2, "items": ["a", "b", "c"]}]})");
    const auto popup = loadWindow("Greek");
    popup->get<Palette>("Letters").onChoose([&](int index) { popup->endModal(index + 1); });
    popup->placeBelow(field.screenRect());
    const std::pair<std::function<void()>, int> cases[] = {{[&] { ui.clickPaletteCell("Letters", 1); }, 2},
                                                           {[&] { ui.press("Left Down Return"); }, 3},
                                                           {[&] { ui.press("Escape"); }, 0}};
    for (const auto& [script, result] : cases) {
        // The script is registered first, because runModal returns only when the script has closed
        // the popup.
        ui.expectDialog("Greek", script);
        EXPECT_EQ(popup->runModal(), result);
    }
    EXPECT_THAT(heard, IsEmpty());
}

// The anchor's bottom is at 100 + 20 = 120, and 5 more gives 125. The second anchor ends 10 above
// the screen's bottom and starts 10 from its right edge, so the popup is pushed back on both axes.
TEST_F(WidgetTest, APaletteOpensFivePointsBelowItsAnchorAndIsKeptOnTheScreen) {
    test::addResource("Greek.window.json",
                      R"({"window": "popup", "column": [{"palette": "Letters", "columns": 2, "items": ["a", "b"]}]})");
    const auto popup = loadWindow("Greek");
    const gfx::Rect screen = screenRect();
    popup->placeBelow(gfx::Rect::at({screen.left + 100, screen.top + 100}, {40, 20}));
    EXPECT_EQ(popup->rect().topLeft(), (gfx::Point{screen.left + 100, screen.top + 125}));

    popup->placeBelow(gfx::Rect::at({screen.right - 10, screen.bottom - 30}, {40, 20}));
    const gfx::Rect kept = popup->rect();
    EXPECT_EQ(kept.bottom, screen.bottom) << "on the screen's bottom, not flipped above the anchor";
    EXPECT_EQ(kept.right, screen.right);
}

// The window is not told a side; the name only labels a failure. Anchors in the two upper corners
// leave room to the right or left. Those as wide as the screen leave only the space below or
// above.
TEST_F(WidgetTest, AWindowPlacedBesideAnAnchorLeavesItInSightOnTheSideThatHasRoom) {
    const gfx::Rect screen = screenRect();
    struct Case {
        const char* side;
        gfx::Rect anchor;
        std::function<bool(const gfx::Rect& placed, const gfx::Rect& anchor)> holds;
    };
    const Case cases[] = {
        {"right", gfx::Rect::at({screen.left + 10, screen.top + 10}, {100, 40}),
         [](const gfx::Rect& placed, const gfx::Rect& anchor) { return placed.left >= anchor.right; }},
        {"left", gfx::Rect::at({screen.right - 110, screen.top + 10}, {100, 40}),
         [](const gfx::Rect& placed, const gfx::Rect& anchor) { return placed.right <= anchor.left; }},
        {"below", gfx::Rect::at({screen.left, screen.top + 10}, {screen.width(), 40}),
         [](const gfx::Rect& placed, const gfx::Rect& anchor) { return placed.top >= anchor.bottom; }},
        {"above", gfx::Rect::at({screen.left, screen.bottom - 50}, {screen.width(), 40}),
         [](const gfx::Rect& placed, const gfx::Rect& anchor) { return placed.bottom <= anchor.top; }},
    };
    for (const auto& [side, anchor, holds] : cases) {
        test::addResource("Tool.window.json",
                          R"({"window": "document", "size": [160, 120], "column": [{"label": "", "text": "tool"}]})");
        const auto tool = loadWindow("Tool");
        tool->placeBeside(anchor);
        tool->activate();
        ui.settle();
        EXPECT_TRUE(holds(tool->rect(), anchor)) << side;
        EXPECT_TRUE(screen.contains(tool->rect())) << side;
    }
}

TEST_F(WidgetTest, AWindowWithNoRoomBesideItsAnchorStillShowsAllItsFieldsAndCoversOnlyPartOfTheAnchor) {
    // Scrolled, the fields could shrink to a strip; the window gives up no more height than leaves them whole.
    test::addResource("Scrolled.window.json", R"({"window": "document", "size": [300, 260], "column": [
        {"scroll": "Fields", "grow": 1, "column": [{"richText": "First", "height": 80}, {"richText": "Second", "height": 80}]}
    ]})");
    const gfx::Rect screen = screenRect();
    const auto tool = loadWindow("Scrolled");
    // A small anchor with space beside it gives the window's size when nothing presses on it.
    tool->placeBeside(gfx::Rect::at({screen.left + 20, screen.top + 40}, {300, 200}));
    tool->activate();
    ui.settle();
    const gfx::Size natural = tool->rect().size();
    tool->close();

    // Leaves a margin of 60 on each side, too little for a window 300 wide and 260 high, so some
    // of the anchor has to be covered. The width must stay, and both fields must still lie wholly
    // inside the scroll panel.
    const gfx::Rect anchor = screen.inset(60, 60);
    const auto crowded = loadWindow("Scrolled");
    crowded->placeBeside(anchor);
    crowded->activate();
    ui.settle();
    const gfx::Rect placed = crowded->rect();
    EXPECT_EQ(placed.width(), natural.width);
    EXPECT_TRUE(screen.contains(placed));
    EXPECT_FALSE(placed.contains(anchor));
    for (const char* field : {"First", "Second"})
        EXPECT_TRUE(crowded->find<Widget>("Fields")->screenRect().contains(crowded->find<Widget>(field)->screenRect()))
            << field;
}

// Both lines begin with a Hebrew letter, and isRightToLeft goes by the first character with a
// strong direction, so text handed on unaltered would fail. The carriage return has to arrive as a
// line feed for the split to find two lines.
TEST_F(WidgetTest, EveryLineOfALabelReadsFromLeftToRightWhateverItsFirstWord) {
    Label& label = show<Label>(R"({"label": "It", "text": ""})");
    label.setText(std::u16string{u"\u05DE\u05D1\u05D7\u05DF.tst (Paper)  3 questions\r\u05E9\u05DC\u05D5\u05DD page"});
    const QStringList lines = label.native().as<QLabel>().text().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) EXPECT_FALSE(line.isRightToLeft()) << line.toStdString();
}

// The place given is only 60 by 40 in the lower right corner, so growing to fit the content would
// run off the screen unless the window also moves. This is checked twice: when it is first shown,
// and when a hidden label of five lines appears.
TEST_F(WidgetTest, AWindowInTheScreensCornerThatGrowsToWhatItsContentNeedsStaysOnTheScreen) {
    test::addResource("Sample.window.json", R"({"window": "document", "column": [
        {"label": "It", "text": "A caption that needs far more room than the place that the window was given"},
        {"label": "Later", "hidden": true, "text": "Another line\nand another\nand another\nand another\nand one more"}]})");
    window = loadWindow("sample");
    const gfx::Rect screen = screenRect();
    const gfx::Rect corner = gfx::Rect::at({screen.right - 60, screen.bottom - 40}, {60, 40});
    // Without a window manager the desktop may shift a window by a pixel or two as it first shows it.
    const auto expectOnTheScreen = [&](const char* when) {
        const gfx::Rect shown = window->rect();
        EXPECT_LE(shown.right, screen.right + 3) << when;
        EXPECT_LE(shown.bottom, screen.bottom + 3) << when;
    };

    window->setRect(corner);
    window->activate();
    ui.settle();
    EXPECT_GT(window->rect().width(), corner.width());
    expectOnTheScreen("as it first shows");

    const std::int32_t height = window->rect().height();
    window->get<Label>("Later").setShown(true);
    ui.settle();
    EXPECT_GT(window->rect().height(), height);
    expectOnTheScreen("once it has grown");
}

// The tool window is put 40 and 30 from its owner's corner. Moving the owner by 30 and 15 must
// move it by just as much.
TEST_F(WidgetTest, AToolWindowStaysWithTheWindowThatOwnsItAsItMoves) {
    show<Label>(R"({"label": "It", "text": "owner"})");
    test::addResource("Tool.window.json", R"({"window": "tool", "column": [{"label": "", "text": "tool"}]})");
    const auto tool = loadWindow("Tool");
    tool->setOwner(window.get());
    tool->moveTo(window->rect().topLeft() + gfx::Point{40, 30});
    tool->setShown(true);
    ui.settle();
    EXPECT_EQ(tool->owner(), window.get());
    const gfx::Point before = tool->rect().topLeft();
    window->moveTo(window->rect().topLeft() + gfx::Point{30, 15});
    ui.settle();
    EXPECT_EQ(tool->rect().topLeft(), (before + gfx::Point{30, 15}));
}

// The text starts at x = 10, so the tab stop at 72 is found at x = 82.
TEST_F(WidgetTest, TheRulerEditsIndentsAndTabStops) {
    auto& ruler = show<Ruler>(R"({"ruler": "It"})");
    ruler.setTextSpan(10, 360);
    ruler.setParagraph(Ruler::Paragraph{.tabs = {{72}}});
    int changes = 0;
    ruler.onChange([&] { ++changes; });
    // The first drag goes 36 to the right and gives the first value, 36. The second pulls the
    // upper marker far past the left end, but it stops at the start of the text, 36 - 36 = 0. The
    // double click at 154 leaves a centred stop at 154 - 10 = 144, and dragging the stop at 82
    // down off the ruler removes it.
    ui.drag("It", {10, 16}, "It", {46, 16});
    ui.drag("It", {46, 4}, "It", {-50, 4});
    ui.doubleClickAt("It", {154, 14});
    ui.drag("It", {82, 14}, "It", {82, 80});
    EXPECT_EQ(ruler.paragraph(), (Ruler::Paragraph{36, -36, 0, {{144, Ruler::TabKind::Centre}}}));
    EXPECT_EQ(changes, 5);
}

// The canvas takes files only, so the dropped words are heard by nobody. The label takes no drops,
// so its file goes to the handler for opening documents.
TEST_F(WidgetTest, DroppedFilesGoToATakerOrAreOpened) {
    auto& canvas = show<Canvas>(R"({"canvas": "It", "dropTypes": ["files"]}, {"label": "Other", "text": "Other"})");
    canvas.after(Msg::Drop, [&](Message& drop) { heard.push_back("took " + drop.drag->files.at(0)); });
    setOpenDocumentHandler([&](const std::string& path) { heard.push_back("opened " + path); });
    ui.dropFiles("It", {20, 20}, {"/a.png"});
    ui.dropText("It", {20, 20}, "words");
    ui.dropFiles("Other", {2, 2}, {"/b.tst"});
    // The handler is not part of the window and refers to this test's list, so it has to be
    // cleared before the test ends.
    setOpenDocumentHandler(nullptr);
    EXPECT_THAT(heard, ElementsAre("took /a.png", "opened /b.tst"));
}

TEST_F(WidgetTest, AWideListPrintsEveryRowOnce) {
    // Stands in for the print dialogs: it sends the output to a PDF in a temporary folder and
    // notes the last page offered, which is the page count.
    struct ToPdf : gfx::PrintDialogs {
        bool choosePageSetup(gfx::PageSetup&) override { return false; }
        bool chooseSettings(gfx::PrintSettings& settings, const gfx::PageSetup&, const std::string&) override {
            settings.pdfPath = folder / "list.pdf";
            pages = settings.lastPage;
            return true;
        }
        test::TempFolder folder;
        int pages = 0;
    } printer;
    // Thirty rows of 100 on three pages put at least 1000 points of list on some page, more than
    // the 842 of an A4 sheet's height, so the list has to be scaled down to its wide column.
    auto& list = show<ListBox>(R"({"list": "It", "rowHeight": 100, "columns": [{"width": 1080}]})");
    list.setRowCount(30);
    int next = 1;
    // Drawing on the screen satisfies the first half of the test and leaves the counter alone.
    // While printing, each cell must be the next row, so a skipped or repeated row fails, and
    // after row 30 the counter stands at 31.
    list.before(Msg::DrawCell, [&](Message& cell) { EXPECT_TRUE(!isPrintingWidget() || cell.cell.row == next++); });
    gfx::installPrintDialogs(&printer);
    EXPECT_TRUE(printWidget(list));
    // The printer is a local object known to the printing code by its address, so it is taken out
    // before it goes away.
    gfx::installPrintDialogs(nullptr);
    EXPECT_EQ(next, 31);
    EXPECT_EQ(printer.pages, 3);
    EXPECT_THAT(printer.folder.names(), ElementsAre("list.pdf"));
}

} // namespace
} // namespace quillet::kit
