#pragma once

#include "objectstore/DbTypes.h"
#include "render/elements/PrintGroup.h"

#include <optional>

namespace quillet {

/// The widget that shows an element tree. Rectangles are in the tree's coordinates.
class PageView {
public:
    virtual ~PageView() = default;

    virtual void invalidateRect(const gfx::Rect& area) = 0;
    virtual void scrollToRect(const gfx::Rect& area) = 0;
    virtual int getVisibleHeight() const = 0;
};

struct ClickOptions {
    bool extend = false;  ///< Shift.
    bool toggle = false;  ///< Ctrl.
    bool mayDrag = false; ///< The button is still down, so what is selected stays selected.
};

enum class Direction { Up, Down };

/// The top of an element tree: it keeps the selection, and the edit that is going on in it. End that before
/// destroying the tree.
class ElementRoot : public PrintGroup {
public:
    ~ElementRoot() override;

    /// A tree is laid out anew, never copied: null.
    ElementPtr clone() const final { return nullptr; }
    ElementRoot* getRoot() final { return this; }
    ItemDisplayContext& getDisplayContext() const final { return *context_; }
    OutputDevice& getDevice() const final { return *device_; }

    /// Not owned; null when the tree is only printed.
    void setView(PageView* view) { view_ = view; }
    PageView* getView() const { return view_; }

    // Selection

    /// Where a range starts from, and what was clicked last. Deleting an element clears them.
    PrintElement* getAnchor() const { return anchor_.get(); }
    PrintElement* getCurrent() const { return current_.get(); }
    void setAnchor(PrintElement* element) { anchor_ = element; }
    void setCurrent(PrintElement* element) { current_ = element; }

    /// Ends an edit and selects the innermost selectable element there. False, with nothing selected, when there is
    /// none.
    bool handleClick(gfx::Point point, ClickOptions options = {});
    /// A range, and a toggle, take only nodes of the anchor's class.
    bool selectElement(PrintElement* element, ClickOptions options = {});
    /// To the next element with the current one's kind of content, which is scrolled into view. False at the end.
    bool moveSelection(Direction direction, ClickOptions options = {});
    /// Selects exactly the elements of these nodes, and makes the first current. Answers how many it found.
    int selectNodes(const NodeList& nodes);
    /// Also ends an edit.
    void deselect() override;
    /// Each once, in reading order.
    NodeList getSelectedNodes();
    /// How many things are selected, with those that stand for no node.
    int countSelected();
    /// Has the view draw the selection again, after its window became active or inactive.
    void redrawSelected();
    /// Asks the selected elements.
    bool querySelected() override;

    // Nodes

    std::optional<gfx::Rect> getNodeRect(const MNode& node);
    /// The node at or before the point, else the first after it, whose content has that class; 0 takes any.
    MNode* nodeNear(gfx::Point point, ClassID contentClass = 0);
    /// Deletes the elements of a node that is about to go, and the blocks they lie in, until the next layout.
    virtual void removeForNode(const MNode& node);

    // Editing in place

    /// A double click: begins to edit the text there. False when there is none that may be edited.
    bool beginEditAt(gfx::Point point);
    bool beginEditOf(PrintElement& element);
    /// The Tab key in a choice: ends the edit and begins one of the next choice of the same question, or of the one
    /// before it; after the last comes the first, and a question's only choice follows itself. False, with the edit
    /// left alone, when what is edited is no choice.
    bool editNeighbouringChoice(Direction direction);
    /// Null when nothing is being edited.
    PrintElement* getEditedElement() const;
    /// Brings the document up to date with the editor, which stays open.
    void storeEdit();
    /// Stores, closes the editor and tells the display context, which may lay the tree out again.
    void endEdit();

protected:
    /// The context must outlive the tree; without one, questions are shown bare.
    explicit ElementRoot(ItemDisplayContext* context);

    /// After elements were moved or replaced: lays the editor over the text's new place, or closes it if it has none.
    void followEdit();

private:
    struct Edit;

    void extendSelectionTo(PrintElement& element);
    void toggle(PrintElement& element);
    void deselectAllBut(const PrintElement* kept);
    PrintElement* findResumedEdit();
    /// What a click on a choice opens: its text. Null for the words True and False, which have none.
    static PrintElement* textOfChoice(PrintElement& choice);
    /// Those of the question that can be edited, in reading order, each once: a part after the test, such as the
    /// answer key, may show them again.
    std::vector<PrintElement*> choicesOf(const MNode& question);

    std::unique_ptr<ItemDisplayContext> defaultContext_;
    ItemDisplayContext* context_;
    std::unique_ptr<OutputDevice> device_;
    PageView* view_ = nullptr;
    ElementLink anchor_;
    ElementLink current_;
    std::unique_ptr<Edit> edit_;
};

} // namespace quillet
