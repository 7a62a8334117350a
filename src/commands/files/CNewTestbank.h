#pragma once

#include "shell/CCommand.h"

namespace quillet {

/// Asks for a file and a number of levels, makes a testbank of one empty question there, opens it and runs its setup.
/// A file that it replaces is untouched until the new one is complete.
class CNewTestbank final : public CCommand {
public:
    CNewTestbank() : CCommand("New Testbank") {}

private:
    static constexpr int kUsualLevels = 3;

    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 512000; }

    MString path_;
    int levels_ = kUsualLevels; ///< That of the questions included.
};

} // namespace quillet
