#pragma once

#include "shell/CCommand.h"
#include "windows/options/TestOptions.h"

namespace quillet {

class VExamWin;

/// Asks how a test is to be formatted, numbered, styled and keyed. When the store cannot be written the test has the
/// new options all the same, and stays modified.
class CTestOptions final : public CCommand {
public:
    explicit CTestOptions(VExamWin& window);

private:
    bool prepare() override;
    bool doIt() override;

    VExamWin& window_;
    TestOptions options_;
};

} // namespace quillet
