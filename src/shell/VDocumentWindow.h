#pragma once

#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/QuestionType.h"
#include "platform/gfx/Geometry.h"
#include "shell/VAppWindow.h"

#include <optional>

namespace quillet {

/// A window that shows the outline of a document and has a selection of its nodes: a test, a testbank, the library.
/// This is all that commands need to know of such a window. It watches its document, so every `ChangeBatch` reaches
/// `modelChanged`.
class VDocumentWindow : public VAppWindow {
public:
    using VAppWindow::VAppWindow;

    MRefPtr<MDocument> getDocument() const { return document_; }
    /// Drops the undo step. An override calls it first.
    virtual void setDocument(MRefPtr<MDocument> document);
    /// Null without a document.
    MRefPtr<MProblemSet> getProblemSet() const;
    MRefPtr<MDocument> getEditedDocument() const override { return document_; }
    MRefPtr<MCalcVariant> getSelectedVariables() const override;
    /// Whether commands may change the document.
    virtual bool isEditable() const { return document_ && document_->isWritable(); }

    // The selection

    /// In the order in which they are shown: containers, questions, and the rows of answers and resources.
    virtual NodeList getSelectedNodes() const = 0;
    /// Selects just these, and scrolls `shown` into view when it is given.
    virtual void selectNodes(const NodeList& nodes, MRefPtr<MNode> shown = nullptr) = 0;
    MRefPtr<MNode> getFirstSelected() const { return getSelectedNodes().first(); }
    MRefPtr<MNode> getLastSelected() const { return getSelectedNodes().last(); }
    /// The selected nodes whose content is of that class.
    int countSelected(ClassID contentClass) const;
    /// The selected question nodes, and all those under selected containers; each once.
    NodeList getSelectedQuestionNodes() const;
    /// The question that is being edited, else the first selected one or the one that holds the first selected row.
    virtual MRefPtr<MNode> getCurrentQuestionNode() const;
    /// Tells the other windows that the selection has changed.
    void syncQuestionWindows();
    /// Keeps a window that serves this one, such as an editor of its selected question, above it, and beside the
    /// question where that shows: one that opens is placed there, and one that is open already is moved there only when
    /// it covers the question.
    void keepAbove(VWindow& tool);
    /// Where the current question shows on the screen, in points; empty where it does not show.
    virtual std::optional<gfx::Rect> getCurrentQuestionScreenRect() const { return std::nullopt; }

    // What commands ask of it

    /// Stores the text that is being edited in place, and goes on editing it.
    virtual void commitPendingEdit() {}
    /// The refresh step: brings what is shown up to date after a change that no `ChangeBatch` described.
    virtual void refresh() {}
    /// Asked before questions are moved, inserted or deleted; false cancels.
    virtual bool confirmPinnedMove() { return true; }
    /// Whether its document may receive such questions.
    virtual bool acceptsQuestionType(QuestionType) { return true; }
    virtual bool acceptsQuestion(const MNode& /*node*/) { return true; }
    /// Whether items can go in at the selection, by Paste or Transfer and by Paste Before.
    virtual bool canInsertAtSelection() { return isEditable(); }
    virtual bool canPasteAt(const MNode* /*node*/) { return isEditable(); }
    /// A removal or a move has left `container` without children. Answers the node that was put into it, if one was.
    virtual MRefPtr<MNode> repairAfterDelete(MNode& /*container*/) { return nullptr; }
    /// The node that takes the selection once `deleted` are gone; null for none.
    virtual MRefPtr<MNode> nodeToSelectAfterDelete(const NodeList& /*deleted*/) { return nullptr; }

protected:
    void onClosed() override;

private:
    MRefPtr<MDocument> document_;
};

/// While set, insertions and transfers go before the selection instead of after it.
inline bool transferBeforeFlag = false;

/// Each is null when there is no such window.
VDocumentWindow* findWindowByProblemSet(const MProblemSet& problemSet);
VDocumentWindow* findWindowByProblemSetName(const MString& title, bool isTestbank);
/// By the file that the user knows, however its path is spelt.
VDocumentWindow* findWindowByPath(const MString& path);

} // namespace quillet
