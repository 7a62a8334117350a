/*
 * Drives a VHierListBox in a window whose tree is computed from node numbers instead of being
 * stored. VOutline records which rows were drawn, which were reported as expanded and where a drag
 * was dropped, and the cases read these records after working the list by mouse and keys. Rows
 * count from 1 and shift as nodes open and close, while node numbers stay the same.
 */
#include "support/TestResources.h"
#include "support/WindowDriver.h"
#include "widgets/VHierListBox.h"
#include "widgets/VWindow.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

constexpr int kChapters = 100'000;
constexpr int kTop = 0;

/// Chapter n has the questions -10n-1 to -10n-3.
class VOutline : public VWindow {
public:
    // Child indexes start at 1, so child 2 of chapter 7 is -10 * 7 - 2 = -72. The sign tells the
    // kinds apart: a positive node has three children, a negative one none.
    explicit VOutline(int chapters)
        : VWindow("Outline"),
          outline(listBox("Rows"),
                  {.childCount = [chapters](int node) { return node == kTop ? chapters
                                                               : node > 0   ? 3
                                                                            : 0; },
                   .child = [](int node, int index) { return node == kTop ? index : -10 * node - index; }}) {
        outline.showChildrenOf(kTop);
        outline->onDrawCell([this](gfx::Port&, kit::Cell cell, const gfx::Rect&) { drawn.insert(cell.row); });
        outline->on(kRowExpanded, [this](int row) { expanded.push_back(row); });
    }
    bool validateDrag(kit::Message& message) const { return outline->isSelected(outline->cellAt(message.point)); }
    void drop(kit::Message& message) { droppedOn = outline.getRowObject(outline->cellAt(message.point).row); }

    VHierListBox<int> outline;
    std::set<int> drawn;
    std::vector<int> expanded;
    // 0 is the root, which has no row, so it can stand for nothing dropped.
    int droppedOn = 0;
};

class OutlineTest : public testing::Test {
protected:
    OutlineTest() {
        test::addResource("Outline.window.json", R"({"window": "document", "size": [300, 240], "column": [
            {"outline": "Rows", "select": "multiple", "dragType": "node", "dropTypes": ["node"],
             "validateDrag": "Outline:validate", "onDrop": "Outline:drop"}]})");
        VProcRegistry::addDragValidateProc("Outline:validate", &VOutline::validateDrag);
        VProcRegistry::addCallbackProc("Outline:drop", &VOutline::drop);
    }

    test::WindowDriver ui;
};

TEST_F(OutlineTest, AHundredThousandRowsCostOnlyWhatIsInView) {
    auto& window = openWindow<VOutline>(kChapters);
    auto& outline = window.outline;
    // Heights cycle through 25, 35, 45 and 15, which is 30 on average, and kChapters divides by
    // four, so the total is exactly kChapters * 30.
    for (int row = 1; row <= kChapters; ++row) outline->setRowHeight(row, 15 + row % 4 * 10);
    // Hands over the rows drawn so far and empties the set, so that the next count starts afresh.
    const auto drawnSince = [&] { return std::exchange(window.drawn, {}); };
    ui.press("End");
    EXPECT_EQ(outline->scrollPosition().y + outline->viewSize().height, kChapters * 30);
    EXPECT_TRUE(window.drawn.contains(kChapters));
    EXPECT_LT(drawnSince().size(), 25U);

    ui.clickExpandControl("Rows", 70'000);
    EXPECT_THAT(window.expanded, ElementsAre(70'000));
    EXPECT_EQ(outline.getRowCount(), kChapters + 3);
    // The questions take rows 70,001 to 70,003 at the default height, and chapter 70,001 moves
    // down to row 70,004.
    EXPECT_EQ(outline->rowRect(70'004).top, outline->rowRect(70'000).bottom + 3 * outline->defaultRowHeight());
    ui.clickCell("Rows", {70'002});
    ui.clickCell("Rows", {70'004}, test::kShift);
    EXPECT_THAT(outline.getSelectedObjects(), ElementsAre(-700'002, -700'003, 70'001));
    EXPECT_LT(drawnSince().size(), 35U);

    const int before = outline->scrollPosition().y;
    ui.pressMouse("Rows", outline->contentRect({70'003}).center());
    // Holding the pointer just above the lower edge makes the list scroll by itself. The target is
    // read after the move back to the middle, because scrolling has changed the row found there.
    ui.moveMouse("Rows", {100, outline->visibleRect().bottom - 2});
    ui.waitUntil([&] { return outline->scrollPosition().y > before + 60; });
    ui.moveMouse("Rows", outline->visibleRect().center());
    const int target = outline.getRowObject(outline->cellAt(outline->visibleRect().center()).row);
    ui.releaseMouse();
    EXPECT_EQ(window.droppedOn, target);
    EXPECT_GT(target, 70'001);
    EXPECT_EQ(outline.getSelectedObjects().size(), 3U) << "a drag keeps the selection it began on";
}

TEST_F(OutlineTest, RowsFollowTheTreeTheFilterAndTheKeys) {
    auto& window = openWindow<VOutline>(3);
    auto& outline = window.outline;
    outline.setRowFilter([](int node) { return node != -22; });
    outline.selectObject(3);
    outline.expandRow(2);
    // The second call finds the row already open and adds nothing. With -22 filtered out, the rows
    // are now 1, 2, -21, -23 and 3.
    outline.expandRow(2);
    EXPECT_EQ(outline.getRowCount(), 5);
    EXPECT_EQ(outline.findRow(-23), 4);
    EXPECT_EQ(outline.getRowLevel(4), 1);
    EXPECT_EQ(outline.getSelectedObject(), 3) << "the selection moves with its row";
    EXPECT_EQ(outline.appendRow(-22), 0);
    // Expanding by a call sends no kRowExpanded, unlike a click on the control.
    EXPECT_THAT(window.expanded, ElementsAre());

    // Up reaches -23, and Left goes from there to its chapter, 2. The next Left closes that
    // chapter.
    ui.press("Up Left");
    EXPECT_EQ(outline.getSelectedObject(), 2);
    ui.press("Left");
    EXPECT_TRUE(outline.isRowContracted(2));
    ui.doubleClickCell("Rows", {1});
    ui.press("Right");
    EXPECT_EQ(outline.getSelectedObject(), -11);
    // Chapter 1 takes its three open questions with it, so the selected -11 goes too and leaves no
    // selection.
    outline.deleteRow(1);
    EXPECT_EQ(outline.getRowCount(), 2);
    EXPECT_EQ(outline.getSelectedObject(), std::nullopt);
}

TEST_F(OutlineTest, EscapeGivesADragUpAndAHiddenListOnlyStopsDrawing) {
    auto& window = openWindow<VOutline>(5);
    ui.pressMouse("Rows", {50, 8});
    ui.moveMouse("Rows", {50, 60});
    EXPECT_TRUE(kit::isDragging());
    ui.press("Escape");
    ui.releaseMouse();
    EXPECT_EQ(window.droppedOn, 0);

    // Rows drawn up to here would spoil the check that a hidden list draws nothing.
    window.drawn.clear();
    window.outline->hide();
    window.outline.appendRow(6);
    ui.settle();
    EXPECT_TRUE(window.drawn.empty());
    EXPECT_TRUE(window.outline->isOnScreen() && window.outline->hasFocus());
    window.outline->show();
    ui.settle();
    EXPECT_TRUE(window.drawn.contains(6));
}

} // namespace
} // namespace quillet
