#pragma once

#include "shell/CCommand.h"

namespace quillet {

class VDocumentWindow;
class VBookWin;
class VExamWin;

/// Find: opens the find window for a testbank window or a test window, and runs it until Done.
class CFindCommand final : public CCommand {
public:
    explicit CFindCommand(VBookWin& window);
    explicit CFindCommand(VExamWin& window);

private:
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 30720; }

    VDocumentWindow& window_;
    bool forTest_;
};

/// Edit > Find and Replace, in testbank and test windows.
void registerFindCommands();

} // namespace quillet
