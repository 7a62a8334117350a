#pragma once

#include "library/search/TestbankSearch.h"
#include "shell/VDocumentWindow.h"
#include "widgets/VListBox.h"

#include <memory>
#include <vector>

namespace quillet {

class MPickingList;
class MSearchDocument;
class MSearchOptions;

/// A search across testbank files, bound to one search document: on its first page the files and folders to look
/// in, on the second what to look for, and on the third the questions found, grouped by section, with the selected
/// one shown beside them. The criteria and results live in the document, so saving it keeps both; the controls are
/// only a view of the criteria, brought in line by `loadCriteria` and `storeCriteria`.
class VSearchArchiveWin final : public VDocumentWindow {
public:
    enum class Page { Testbanks, Criteria, Results };

    /// The name that the file choosers offer, in the testbanks folder, until the user has chosen something.
    static constexpr char16_t kFirstLocation[] = u"Testbank.bok";

    VSearchArchiveWin();
    ~VSearchArchiveWin() override;

    /// Takes the document's criteria and results, checks that their testbanks are still where they were, and shows
    /// the results page when there are results.
    void loadDocument(MRefPtr<MSearchDocument> document);
    [[nodiscard]] MRefPtr<MSearchDocument> getSearchDocument() const;
    [[nodiscard]] MRefPtr<MPickingList> getPickingList() const;
    [[nodiscard]] MRefPtr<MSearchOptions> getCriteria() const;

    /// Controls to criteria record, and back.
    void storeCriteria();
    void loadCriteria();

    /// The buttons of the window.
    void doSearchBut();
    void doRevertBut();
    void doSaveBut();
    /// Asks for the ID of a question and lists its copies; false when it was not found.
    bool findRelated();

    [[nodiscard]] bool canRevert() const { return savedCriteria_ != nullptr; }
    [[nodiscard]] Page getPage() const { return static_cast<Page>(notebook("CNBookSearch").page()); }
    void showPage(Page page);
    /// The question that the preview shows; null for none.
    [[nodiscard]] MRefPtr<MNode> getPreviewedNode() const { return previewed_; }

    NodeList getSelectedNodes() const override;
    void selectNodes(const NodeList& nodes, MRefPtr<MNode> shown = nullptr) override;
    bool isEditable() const override { return false; }
    bool canInsertAtSelection() override { return false; }
    bool canPasteAt(const MNode*) override { return false; }

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    /// Keeps Open Search, whose number other windows give to a main-window command.
    void pruneMenus() override;
    void modelChanged(const ModelChanges& changes) override;

private:
    struct PathList;

    bool confirmClose() override;
    void onClosed() override;

    // The testbank page
    void addFile();
    void addFolder();
    void addPath(PathList& paths, const MString& path);
    void removeSelectedPath(PathList& paths);
    void refillPathList(PathList& paths, int selectedRow);
    void refreshTestbankPage();

    // The criteria page
    void refreshCriteriaPage();

    // Searching
    /// Replaces the results when the run went through.
    void runAndShow(bool unlimited);
    void showResults(const SearchResults& results);

    // The results page
    /// Marks the window modified, dates the list and lists the results again.
    void resultsChanged();
    void rebuildResults();
    void refreshResultsPage();
    void resultSelectionChanged();
    void selectGroupResults();
    void toggleCheckMarks();
    void deleteSelectedResults();
    /// New values for the first selected question, shown in the preview.
    void regenerateSelected();
    void drawResultRow(gfx::Port& port, kit::Cell cell, const gfx::Rect& rect) const;
    void showPreview(MRefPtr<MNode> node);
    void layOutPreview();
    void drawPreview(gfx::Port& port, const gfx::Rect& area) const;
    [[nodiscard]] bool selectionHasVariants() const;

    void refreshControls();
    void updateTitle();

    MRefPtr<MSearchOptions> criteria_;
    MRefPtr<MSearchOptions> savedCriteria_;
    MString lastLocation_;
    std::unique_ptr<PathList> files_, folders_;
    VListBox<MRefPtr<MNode>> results_;
    NodeList checked_;
    MRefPtr<MNode> previewed_;
    struct Preview;
    std::unique_ptr<Preview> preview_;
    bool showingResults_ = false;
};

} // namespace quillet
