#pragma once

#include "model/outline/MNode.h"
#include "render/pages/OutlineRowGroup.h"

#include <unordered_set>
#include <vector>

namespace quillet {

namespace gfx {
class Port;
}
namespace kit {
class ListBox;
}
class MQuestionNodeFilter;

/// A testbank's chapters, sections and questions as the rows of an outline list. It keeps the list's rows, and the
/// elements that draw them, in step with the model. Rows count from 1; 0 is none.
///
/// Only the rows in view are rendered, and they are let go again when they are far out of it, so neither opening nor
/// scrolling costs more for a large testbank. Until a row has been seen its height is a guess.
class BookOutline final : public PageView {
public:
    /// Both must outlive it.
    BookOutline(kit::ListBox& list, ItemDisplayContext& context);

    kit::ListBox& list() const { return list_; }
    /// Holds the selection, and the edit that is going on.
    OutlineRowGroup& elements() { return elements_; }

    /// Shows the children of `top`, contracted; null shows nothing.
    void fill(MRefPtr<MNode> top);
    void setWidth(int width);
    /// With their texts, the questions that a search did not find have no rows; without, they are grey.
    void setShowsQuestionText(bool shows);

    int getRowCount() const { return elements_.getRowCount(); }
    MNode* getRowNode(int row) const;
    int findRow(const MNode& node) const;

    // Following the model. `update` makes the others take effect.

    void invalidateNodeRow(const MNode& node);
    void invalidateAllRows();
    /// With the rows beneath it.
    void removeNodeRow(const MNode& node);
    /// Adds, removes and moves rows until they match the model, and renders those in view.
    void update();

    // Expanding

    bool isExpanded(const MNode& section) const { return expanded_.contains(section.getID()); }
    /// Whether it is expanded, and so is every section beneath it.
    bool isFullyExpanded(const MNode& section) const;
    bool allRowsContracted() const;
    /// Contracting a row also contracts those beneath it.
    void toggleRow(int row);
    void expandFully(const NodeList& sections);
    void contractAll();
    /// Expands whatever hides these nodes, and makes sure that the rows of answers have elements to select.
    void reveal(const NodeList& nodes);

    // Scrolling

    void showRow(int row);
    void scrollToEnd();
    /// Renders the rows in view. Call it when the list has been scrolled or resized.
    void layOut();
    void drawRow(gfx::Port& port, int row);

    void invalidateRect(const gfx::Rect& area) override;
    void scrollToRect(const gfx::Rect& area) override;
    int getVisibleHeight() const override;

private:
    struct Row {
        MRefPtr<MNode> node;
        int level;
    };

    void collectRows(const MNode& parent, int level, const MQuestionNodeFilter* filter, std::vector<Row>& rows) const;
    void matchRows(const std::vector<Row>& wanted);
    void insertRow(int row, const Row& wanted);
    void deleteRow(int row);
    void markExpanded(const MNode& section);
    ItemFlags displayCodeOf(const MNode& node) const;
    /// Answers by how much the row has grown.
    int renderRow(int row);
    void renderVisibleRows();
    void placeRows();

    kit::ListBox& list_;
    OutlineRowGroup elements_;
    MRefPtr<MNode> top_;
    std::unordered_set<ObjectID> expanded_;
    bool showsQuestionText_ = false;
};

} // namespace quillet
