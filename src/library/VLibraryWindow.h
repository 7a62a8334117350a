#pragma once

#include "library/LibraryOutline.h"
#include "library/downloads/DownloadPanel.h"
#include "shell/VDocumentWindow.h"

namespace quillet {

class MRemoteNode;
class VMainWin;

/// The left pane of the main window: the teacher's testbanks, opened read-only down to their questions, and a page of
/// templates. Whatever is selected in it goes into a test by its buttons, by dragging or through the wizard.
class VLibraryWindow final : public VDocumentWindow {
public:
    enum class Page { Testbanks, Resources, Downloads };

    /// Shows the library document, which must be open.
    VLibraryWindow();

    Page getPage() const { return static_cast<Page>(notebook("CNBookLibrary").page()); }
    DownloadPanel& getDownloads() { return downloads_; }
    /// Lists the entries whose testbanks have gone or were replaced, and removes them from the library.
    void showBrokenLinks();
    /// Asks whether to use the selected testbank, and runs the wizard on it or on another that the teacher chooses.
    void startWizard();

    NodeList getSelectedNodes() const override { return currentList().getSelectedNodes(); }
    void selectNodes(const NodeList& nodes, MRefPtr<MNode> shown = nullptr) override;
    void refresh() override;
    bool canInsertAtSelection() override { return false; }
    bool canPasteAt(const MNode*) override { return false; }

    bool doCommand(kit::Id command) override;
    void enableCommands() override;
    void modelChanged(const ModelChanges& changes) override;

private:
    struct MenuRule;
    static const MenuRule kMenuRules[];

    /// The library saves itself.
    bool confirmClose() override { return true; }
    void onClosed() override;

    const LibraryOutline& currentList() const { return getPage() == Page::Testbanks ? testbanks_ : resources_; }
    LibraryOutline& currentList() { return getPage() == Page::Testbanks ? testbanks_ : resources_; }
    void showPage(Page page) { notebook("CNBookLibrary").selectPage(static_cast<int>(page)); }
    void connectList(LibraryOutline& outline);
    void selectionChanged();
    /// The entry of the testbank that the one selected row belongs to; else null.
    MRefPtr<MRemoteNode> getSelectedEntry() const;
    bool canOpenSelectedTestbank() const;
    bool selectionHasLockedTestbank() const;
    bool canSearchSelectedTestbank() const;
    /// Shows in the list only the questions of the selected testbank that the search finds.
    void searchSelectedTestbank();
    /// Where the selected testbank is kept, and what it holds: what tells apart two of the same name.
    void showSelectedTestbankInfo();
    /// The problem set of the selected entry's testbank when it is open; else null.
    MRefPtr<MProblemSet> getSelectedSearchedTestbank() const;

    void addTestbank();
    void addDroppedFiles(const std::vector<std::string>& paths);
    void findTestbanks();
    void addBlankTextField();
    void removeSelection();
    void setUpTestbank();
    void toggleQuestionText();
    void addItems(int count);
    void addMultipleItems();

    void pageChanged();
    void showInstalledTestbanks(const NodeList& entries);

    LibraryOutline testbanks_;
    LibraryOutline resources_;
    DownloadPanel downloads_;
    bool showsQuestionText_ = true;
};

/// Opens the library document. Given the main window, it also docks the library pane there.
class COpenLibrary final : public CCommand {
public:
    explicit COpenLibrary(VMainWin* host = nullptr) : CCommand("Open Testbank Library"), host_(host) {}

private:
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 256000; }

    VMainWin* host_;
};

void registerLibraryCommands();

} // namespace quillet
