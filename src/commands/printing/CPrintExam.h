#pragma once

#include "commands/printing/CPrintCommand.h"
#include "commands/printing/ExamForms.h"

namespace quillet {

class VExamWin;

/// Asks how many forms are wanted and prints them; see `printForms`.
class CPrintExam final : public CPrintCommand {
public:
    explicit CPrintExam(VExamWin& window);

private:
    bool prepare() override;
    bool doIt() override;
    bool print(PrintRun& run) override;
    void recoverFromFailure() override;
    void reportRepeatedValues() const;

    VExamWin& examWindow_;
    FormOptions options_;
    FormsResult result_;
};

} // namespace quillet
