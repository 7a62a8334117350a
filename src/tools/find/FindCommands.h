#pragma once

#include "model/outline/MNode.h"
#include "shell/CCommand.h"

namespace quillet {

class VDocumentWindow;
class VBookWin;
class VExamWin;

/// Find: opens the find window for a testbank window or a test window, and runs it until Done.
class CFindCommand : public CCommand {
protected:
    CFindCommand(VDocumentWindow& window, bool forTest) : CCommand("Find"), window_(window), forTest_(forTest) {}
    /// What "Everything" searches.
    virtual NodeList everything() const = 0;

private:
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 30720; }

    VDocumentWindow& window_;
    bool forTest_;
};

/// Searches a testbank's chapters.
class CFindInTestbank final : public CFindCommand {
public:
    explicit CFindInTestbank(VBookWin& window);

private:
    NodeList everything() const override;
    VBookWin& bookWindow_;
};

/// Searches a test's questions, in their order.
class CFindInTest final : public CFindCommand {
public:
    explicit CFindInTest(VExamWin& window);

private:
    NodeList everything() const override;
    VExamWin& examWindow_;
};

/// Edit > Find and Replace, in testbank and test windows.
void registerFindCommands();

} // namespace quillet
