#pragma once

#include "import/DBookImportDialog.h"
#include "shell/CCommand.h"

#include <optional>

namespace quillet {

class VDocumentWindow;

/// Adds questions from outside files to the window's testbank. An ordinary testbank takes a Moodle export or a tagged
/// text, as a new chapter beside the selection; a study guide takes one chapter of Gablewinds study material, plain
/// or coded, beside or into the chapter of the selection. It is not done when nothing could be imported.
class CTestbankImport final : public CCommand {
public:
    explicit CTestbankImport(VDocumentWindow& window);

private:
    bool prepare() override;
    bool doIt() override;
    void recoverFromFailure() override;

    bool importForeignFile();
    bool importChapter();

    VDocumentWindow& window_;
    ImportKind kind_;
    ChapterPlacement placement_;
    MString path_;
    std::optional<GablewindsFiles> chapter_;
};

void registerImportCommands();

} // namespace quillet
