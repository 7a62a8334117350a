#pragma once

#include "model/outline/MNode.h"
#include "shell/CCommand.h"

namespace quillet {

class VBookWin;

/// What the three page-reference commands share: the testbank window they were made for.
class CPageRefCommand : public CCommand {
protected:
    CPageRefCommand(MString name, VBookWin& window);

    /// Tells the testbank's windows that its questions changed.
    void showChanges() const;

    VBookWin& window_;
};

/// Writes the page references of the whole testbank to a file that the user names.
class CPageRefExport final : public CPageRefCommand {
public:
    explicit CPageRefExport(VBookWin& window) : CPageRefCommand("Export Page References", window) {}

private:
    bool prepare() override;
    bool doIt() override;

    MString path_;
};

/// Reads a page-reference file of this testbank into the selected chapters and sections.
class CPageRefImport final : public CPageRefCommand {
public:
    explicit CPageRefImport(VBookWin& window) : CPageRefCommand("Import Page References", window) {}

private:
    bool prepare() override;
    bool doIt() override;

    MString path_;
};

/// Shifts every page number of the selected questions, once each, by the number of pages the user gives.
class COffsetPageRefs final : public CPageRefCommand {
public:
    explicit COffsetPageRefs(VBookWin& window) : CPageRefCommand("Offset Page References", window) {}

private:
    bool prepare() override;
    bool doIt() override;

    int offset_ = 0;
};

/// The three commands of the testbank window, enabled with a selection where they work on it.
void registerPageReferenceCommands();

} // namespace quillet
