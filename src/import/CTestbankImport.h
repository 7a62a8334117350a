#pragma once

#include "shell/CCommand.h"

namespace quillet {

class VDocumentWindow;

/// Asks for a Moodle export or a tagged text and adds its questions to the window's testbank, as a new chapter beside
/// the selection. It is not done when nothing could be imported.
class CTestbankImport final : public CCommand {
public:
    explicit CTestbankImport(VDocumentWindow& window) : CCommand("Testbank Import"), window_(window) {}

private:
    bool prepare() override;
    bool doIt() override;
    void recoverFromFailure() override;

    VDocumentWindow& window_;
    MString path_;
};

void registerImportCommands();

} // namespace quillet
