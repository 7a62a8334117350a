#pragma once

#include "windows/VPrintableWindow.h"

#include <memory>

namespace quillet {

class BookOutline;
class MBook;
class PropertiesPane;

/// Shows a testbank as an outline of chapters, sections and questions, which are edited where they stand, above a pane
/// with the properties of the selected questions. Make it with `makeWindow`, give it its document and dock it.
///
/// The store is committed after every edit. The window counts as modified until the user's own file has it all, which
/// for a working copy takes a Save.
class VBookWin final : public VPrintableWindow {
public:
    VBookWin();
    ~VBookWin() override;

    /// Also fills the outline and shows the testbank's name.
    void setDocument(MRefPtr<MDocument> document) override;
    /// Null without a document.
    MRefPtr<MBook> getBook() const;
    /// After the testbank or its file got another name.
    void updateTitle();

    int getChapterCount() const;
    /// Counted from 1.
    MRefPtr<MNode> getChapter(int index) const;
    /// Both are 0 when nothing is selected.
    int getFirstSelectedChapterNumber() const;
    int getLastSelectedChapterNumber() const;

    /// Expands whatever hides them.
    void selectNodes(const NodeList& nodes, MRefPtr<MNode> shown = nullptr) override;
    void revealNode(const MRefPtr<MNode>& node) { selectNodes(NodeList{node}, node); }
    /// The elements that show the rows. Only while there is a document.
    BookOutline& getOutline() const { return *outline_; }

    /// Shows the texts of the questions and puts the caret into that of the selected one.
    void writeSelectedQuestion();
    /// Whether the rows of questions show their texts, or only their labels. The choice is kept for the next window.
    bool showsQuestionText() const { return showsQuestionText_; }
    void toggleQuestionText();

    /// Runs the search again, if there is one, and renders every row anew.
    void refresh() override;
    /// A question gets two answers, and a section a new question, in new sections where levels lie between.
    MRefPtr<MNode> repairAfterDelete(MNode& container) override;
    /// The nearest sibling of the first node that stays, else its section. Null when no chapter stays.
    MRefPtr<MNode> nodeToSelectAfterDelete(const NodeList& deleted) override;

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void updateToolbar() override;
    bool save() override;
    /// Closes the testbank's editors, asks for a study guide's options and saves. False when the user cancels, or
    /// does not want to lose what could not be saved.
    bool confirmClose() override;

    void objectWillBeRemoved(MObservable& subject) override;
    void modelChanged(const ModelChanges& changes) override;
    void handleMessage(kit::Message& message) override;

private:
    ElementRoot* getElements() const override;
    void layOutAgain() override;
    bool takesClickAt(gfx::Point point) const override;
    void clickEnded(gfx::Point point, bool wasSelected) override;
    void openAt(gfx::Point point) override;
    void selectionChanged() override;
    void editedTextResized(MNode* node) override;
    void editingEnded(PrintElement& element, bool changed) override;
    std::optional<DropTarget> findDropTarget(gfx::Point point, const MNode* dragged) const override;
    void executeDrop(VDocumentWindow& source, const DropTarget& target) override;
    void scrollToRect(const gfx::Rect& area) override;
    void onClosed() override;

    void connectOutline();
    bool handleOutlineKey(const kit::Message& key);
    /// Opens the title of a chapter or section for editing, all of it selected, so that what is typed replaces it.
    /// False when it may not be changed.
    bool editSectionTitle(const MNode& section);
    void toggleRow(int row);
    void scrollOutline(Cmd command);
    void expandSelection();
    bool selectionFullyExpanded() const;
    void deleteSelectedMark();
    /// False when that failed, which the user has been told.
    bool commitStore();
    bool saveBeforeClosing();
    void updateSearchStatus();
    void updateQuestionPosition();

    kit::ListBox& list_;
    std::unique_ptr<BookOutline> outline_;
    std::unique_ptr<PropertiesPane> properties_;
    bool showsQuestionText_ = false;
    /// A title opened by a click on its selected row, whose next double click selects all of it.
    bool titleOpenedByClick_ = false;
};

/// What a chapter or section made for the teacher to rename is called in `parent`: "New Chapter" under the testbank's
/// top node, "New Section" further down.
MString blankContainerName(const MNode& parent);
/// Puts a multiple-choice question with four empty answers, the first correct, at the end of `parent`; inside a
/// new chapter or section for each level of the testbank that lies between. Answers the new child of `parent`.
MRefPtr<MNode> appendBlankBranch(MBook& book, MNode& parent);
/// The same at `position` among the children of `parent`, counted from 1.
MRefPtr<MNode> insertBlankBranch(MBook& book, MNode& parent, int position);

} // namespace quillet
