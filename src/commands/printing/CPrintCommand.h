#pragma once

#include "shell/CCommand.h"

namespace quillet {

class PrintRun;
class VDocumentWindow;

/// Prints a window's document as one job, under a progress window with Cancel. Run it without a target.
class CPrintCommand : public CCommand {
protected:
    CPrintCommand(MString name, VDocumentWindow& window) : CCommand(std::move(name)), window_(window) {}

    VDocumentWindow& getWindow() const { return window_; }

    /// Hands its layouts to the run; false as soon as the run refuses one.
    virtual bool print(PrintRun& run) = 0;

    void beforePrepare() override;
    std::size_t memoryNeeded() const override { return kMemoryNeed; }
    bool doIt() override;

private:
    static constexpr std::size_t kMemoryNeed = 50 * 1024;

    VDocumentWindow& window_;
};

} // namespace quillet
