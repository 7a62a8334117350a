#pragma once

#include "model/outline/MNode.h"
#include "widgets/VHierListBox.h"

#include <functional>

namespace quillet {

/// One of the library's two lists: nodes drawn as they print, which are read only when their row is expanded and
/// measured only when it comes into view.
class LibraryOutline final : public VHierListBox<MRefPtr<MNode>> {
public:
    enum class Kind { Testbanks, Resources };

    /// `topNodes` answers the nodes of the first level.
    LibraryOutline(kit::ListBox& list, Kind kind, std::function<MRefArray<MNode>()> topNodes);

    /// Adds and removes rows until they match the library, and contracts the testbanks that are locked for editing.
    /// Opens no testbank before the current event has ended.
    void update();
    /// With their texts, the questions that a search did not find have no rows; without, they are grey.
    void setShowsQuestionText(bool shows);
    /// After a search has changed which questions have rows.
    void refilter();

    NodeList getSelectedNodes() const;
    /// Those that have rows.
    void selectNodes(const NodeList& nodes);

    /// With everything beneath.
    void expandSelection();
    void collapseAll();
    bool hasExpandedRow() const;
    bool hasCollapsedSelection() const;

    bool isScrolledToTop() const { return list().scrollPosition().y <= 0; }
    bool isScrolledToEnd() const;
    void scrollByPages(int pages) { list().scrollBy(0, pages * list().viewSize().height); }
    void scrollToEnd();

    void handleMessage(kit::Message& message) override;

private:
    struct RowItem;

    void matchRows(int row, int level, const MRefArray<MNode>& wanted);
    void refreshEntries();
    void measureVisibleRows();
    void drawRow(gfx::Port& port, int row, const gfx::Rect& rect) const;

    Kind kind_;
    std::function<MRefArray<MNode>()> topNodes_;
    bool showsQuestionText_ = true;
};

/// Tells the user so when `isTestbankLocked`, and answers that.
bool refuseLockedTestbank(const MNode* node);

} // namespace quillet
