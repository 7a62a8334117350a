#pragma once

#include "model/sets/MExam.h"
#include "windows/VPrintableWindow.h"

namespace quillet {

class DeliveryCheck;
class ExamLayout;

/// Shows one test as its printed pages, on which its questions are selected, edited and moved.
///
///     auto& window = makeWindow<VExamWin>();
///     window.setDocument(document);
///     VMainWin::instance()->dockWindow(window, VMainWin::Pane::Document);
///
/// Every `ChangeBatch` on the test lays it out again and marks the window modified. Without a test, every query has a
/// neutral answer.
class VExamWin final : public VPrintableWindow {
public:
    VExamWin();
    ~VExamWin() override;

    void setDocument(MRefPtr<MDocument> document) override;

    // The test; its questions count from 1

    MRefPtr<MExam> getExam() const;
    MRefPtr<MNode> getTopNode() const;
    MRefPtr<MNode> getQuestionNodeAt(int number) const;
    int getQuestionCount() const;
    bool hasQuestions() const { return getQuestionCount() > 0; }
    bool hasSeveralQuestions() const { return getQuestionCount() > 1; }
    MString getDocumentName() const;
    TestType getTestType() const;
    int getWebPlatform() const;
    bool isPaperTest() const { return getTestType() <= TestType::Paper; }
    /// The platform is stored only for a web test.
    void setTestType(TestType type, int platform);
    /// Whether this kind of test has any use for points.
    bool retainsPoints() const;
    bool hasWeightedPoints() const;
    /// Every question counts at least 1.
    int getTotalPoints() const;

    // The selection

    /// -1 when nothing is selected.
    int getSelectedQuestionIndex() const;
    /// Selects it alone, and scrolls it into view.
    void selectQuestionAt(int number);
    void selectAllQuestions();

    // The pages, which count from 1

    /// Only while there is a test.
    ExamLayout& getLayout() const { return *layout_; }
    int getPageCount() const;
    int getFirstShownPage() const;
    int getLastShownPage() const;
    void scrollToPage(int page);
    /// Names the file and the kind of test, and heads the answer key with the name; call it when either has changed.
    void updateTitle();
    void refresh() override;
    /// Sorts the test as its order mode says, and lays it out again.
    void applyOrderAndRefresh();

    // Order and pins

    /// Not in label order, nor with a page break before the last question.
    bool canScramble() const;
    bool anyPinned() const;
    void unpinAll();
    /// Asks only until the user has agreed once.
    bool confirmPinnedMove() override;
    /// What Pin asks before it pins questions: agreeing puts the test into user-defined order.
    bool confirmUserDefinedOrder();
    /// Gives every run of questions that share an instruction a resource of its own.
    void splitInstructionRuns();
    /// A stored node, without a parent, for content like that of `near`. A question's is labelled as the user's own.
    MRefPtr<MNode> newQuestionNode(const MNode* near = nullptr);
    /// Stamps the question; one that came from a testbank gains the pencil mark, and its label a "+" if it has none.
    static void markQuestionEdited(MNode& node);

    // What the test's delivery can carry

    /// Checks every question for that type and platform, which default to the test's own. True when there is no issue,
    /// or the user chooses the button `goOnLabel`; otherwise the issues are shown, with `quiet` unasked.
    bool checkDeliveryContent(TestType type, int platform, const MString& goOnLabel, bool quiet = false);
    /// The same for some of the test's questions, which leaves out what only the others would show.
    bool checkQuestionsForDelivery(const MRefArray<MNode>& questions, TestType type, const MString& goOnLabel);
    bool canDeliverType(QuestionType type) const;
    /// False for a question with an error.
    bool checkNodeForDelivery(const MNode& node) const;
    bool acceptsQuestionType(QuestionType type) override { return canDeliverType(type); }
    bool acceptsQuestion(const MNode& node) override { return checkNodeForDelivery(node); }

    // Closing

    /// A working test of an export closes without any question.
    void setExporting(bool exporting) { exporting_ = exporting; }
    bool isExporting() const { return exporting_; }
    /// Closing no longer reminds the user to export or publish.
    void markExported() { exported_ = true; }
    /// Asks about saving, checks the content and reminds of exporting.
    bool confirmClose() override;
    bool save() override;

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void objectWillBeRemoved(MObservable& subject) override;
    void modelChanged(const ModelChanges& changes) override;

private:
    ElementRoot* getElements() const override;
    void drawView(gfx::Port& port, const gfx::Rect& area) override;
    void layOutAgain() override;
    void editedTextResized(MNode* node) override;
    void editingEnded(PrintElement& element, bool changed) override;
    std::optional<DropTarget> findDropTarget(gfx::Point point, const MNode* dragged) const override;
    void executeDrop(VDocumentWindow& source, const DropTarget& target) override;
    void onRealized() override;
    void onClosed() override;

    void layOutPages();
    void updateStatus();
    bool isPageView() const;
    void togglePageView();
    bool doOwnCommand(Cmd command);
    void turnPage(Cmd command);
    void togglePageBreak();
    void addNote();
    bool deleteSelectedElement();
    bool removeEmptiedResource(const MNode& row, TextKind kind);
    bool confirmSaveOnClose();
    bool confirmReminder();
    /// Warns of the issues that the check found, as `checkDeliveryContent` does.
    bool acceptDeliveryIssues(const DeliveryCheck& check, const MString& goOnLabel, bool quiet);

    std::unique_ptr<ExamLayout> layout_;
    bool askedAboutPinned_ = false;
    bool exporting_ = false;
    bool exported_ = false;
    /// The issue report of the content warning that the teacher last went on past.
    MString acceptedIssues_;
};

} // namespace quillet
