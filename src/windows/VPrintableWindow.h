#pragma once

#include "render/elements/ElementRoot.h"
#include "shell/VDocumentWindow.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace quillet {

namespace kit {
class ScrollPanel;
}
class LayoutHost;
class PanelEditor;

/// The type of a drag of the nodes that are selected in a `VDocumentWindow`. It needs no payload: start it from any
/// widget of that window.
inline constexpr const char* kNodeDrag = "nodes";

/// What the test and testbank windows share: one scrolling view of an element tree, in which the user selects with
/// mouse and keys, edits texts in place and drags nodes about; and the paper that the document is laid out for.
///
/// A subclass supplies the tree and draws it. Its own procedures on the view are newer than those here, and so hear
/// each message first.
class VPrintableWindow : public VDocumentWindow, protected PageView {
public:
    ~VPrintableWindow() override;

    /// Makes a new layout host, so an override drops its tree before calling it, and makes the next afterwards.
    void setDocument(MRefPtr<MDocument> document) override;
    /// Only while there is a document.
    LayoutHost& getLayoutHost() const { return *host_; }

    NodeList getSelectedNodes() const override;
    void selectNodes(const NodeList& nodes, MRefPtr<MNode> shown = nullptr) override;
    MRefPtr<MNode> getCurrentQuestionNode() const override;
    std::optional<gfx::Rect> getCurrentQuestionScreenRect() const override;
    /// Whether a selected question has one of these stored types.
    bool selectionHasType(std::initializer_list<QuestionType> types) const;
    /// Whether no selected node is locked.
    bool selectionHasNoFlagged() const;

    /// Null while nothing is being edited.
    CRichTextWidget* getActiveRichText() override;
    void commitPendingEdit() override;
    /// Leaves what was edited selected.
    void endEditing() override;
    void setEmbedDisplayMode(EmbedDisplayMode mode) override;
    /// A text on the pages has been given other content than the editor left in it: it is shown anew. `node` is the
    /// one that shows it, if any does.
    void showReplacedText(MNode* node) { editedTextResized(node); }
    /// Runs `begin`. What is typed in a text that it opens belongs to the window's last step, as the text of the
    /// question that Add Question has just made does: Undo takes both back together. Any other edit that has changed
    /// its text becomes the window's undo step when it ends.
    void beginEditWithinLastStep(const std::function<void()>& begin);

    /// Whether that node may go in at the selection.
    bool canPasteAt(const MNode* node) override;
    /// Gives a question with choices new answers until it has two, and adds their rows to `created`. Unless `quiet`,
    /// it says so first.
    void ensureTwoAnswers(MNode& node, NodeList& created, bool quiet = false);
    /// Of the first node's siblings that are not listed, the nearest before it, else the nearest after it, else null.
    static MRefPtr<MNode> findNeighbourToSelect(const NodeList& removed);
    MRefPtr<MNode> nodeToSelectAfterDelete(const NodeList& deleted) override { return findNeighbourToSelect(deleted); }

    /// Page Setup; and Text Marks, for the whole view.
    bool doCommand(kit::Id command) override;
    void enableCommands() override;

protected:
    /// Where a drop would put what is dragged.
    struct DropTarget {
        MRefPtr<MNode> node; ///< Null stands for the end of the document.
        gfx::Rect rect;
        bool before = false;
    };

    /// `viewName` is a scrolling panel or a list of the resource.
    VPrintableWindow(std::string_view name, std::string_view resourceName, std::string_view viewName);

    kit::ScrollPanel& getView() const { return view_; }
    /// Made with the host's display context and given `setView(this)`. Null while there is none.
    virtual ElementRoot* getElements() const = 0;
    /// After the view's own drawing, and before the editor's.
    virtual void drawView(gfx::Port& /*port*/, const gfx::Rect& /*area*/) {}
    /// The paper, or the way texts show, has changed: everything must be measured again.
    virtual void layOutAgain() = 0;

    // Clicks and keys

    /// False leaves a press there, with its release and its drag, to the view itself.
    virtual bool takesClickAt(gfx::Point) const { return true; }
    /// A single click has ended without a drag. `wasSelected`: the one selected thing was already selected before it.
    virtual void clickEnded(gfx::Point, bool /*wasSelected*/) {}
    /// A double or secondary click: opens the editor of a heading, header, footer or evaluated answer, or else begins
    /// to edit the text there.
    virtual void openAt(gfx::Point point);
    /// Tells the other windows and updates the menus. An override calls it too.
    virtual void selectionChanged();

    // Editing in place

    /// The edited text, which is stored already, has another height. `node` is the one that shows it, if any does.
    virtual void editedTextResized(MNode* node) = 0;
    /// The text is stored and the editor closed. `changed`: something was typed since the edit began.
    virtual void editingEnded(PrintElement& element, bool changed) = 0;
    /// The question that the element shows, or whose note or instruction it shows; null for none.
    static MRefPtr<MNode> questionNodeOf(const PrintElement& element);
    /// Has the editor's calculation fields show the edited question's present values.
    void refreshEditedValues();

    // Drag and drop

    /// The node under the point that takes `dragged`, or beside which it can stand; without `dragged`, any node there.
    /// Empty when it cannot be dropped there.
    virtual std::optional<DropTarget> findDropTarget(gfx::Point point, const MNode* dragged) const;
    /// Takes in the nodes that are selected in `source`, which may be this window. `transferBeforeFlag` is set as the
    /// target says.
    virtual void executeDrop(VDocumentWindow& source, const DropTarget& target) = 0;

    void invalidateRect(const gfx::Rect& area) override;
    void scrollToRect(const gfx::Rect& area) override;
    int getVisibleHeight() const override;

    /// An override drops its tree after `endEditing`, and calls this last.
    void onClosed() override;

private:
    void connectView();
    void mouseDown(kit::Message& message);
    void mouseUp(kit::Message& message);
    /// A double or secondary click: `openAt`, and a double click that began an edit goes on into the edited text.
    void open(const kit::Message& press);
    void keyDown(kit::Message& message);
    /// Tab and Shift+Tab in a choice edit the next choice and the one before, its text selected; false for any other
    /// key or text, and in a table, whose cells Tab moves between.
    bool tabBetweenChoices(char16_t typed);
    void followFocus();
    void setUpPage();
    void makeRoomForEditedText();
    /// Keeps what was typed as the undo step, then lets the subclass finish the edit.
    void finishEdit(PrintElement& element);
    void startDrag(kit::Message& message);
    void dragOver(kit::Message& message);
    void drop(kit::Message& message);
    void showDropBar(const std::optional<DropTarget>& target);
    void drawDropBar(gfx::Port& port) const;

    kit::ScrollPanel& view_;
    std::unique_ptr<LayoutHost> host_;
    std::unique_ptr<PanelEditor> editor_;
    bool openingWithinLastStep_ = false;
    bool editJoinsLastStep_ = false;
    std::optional<gfx::Rect> dropBar_;
    bool clickPending_ = false; ///< Between a press and its release or drag.
    bool clickedSelection_ = false;
};

} // namespace quillet
