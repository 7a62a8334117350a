#pragma once

#include "windows/options/DOptionsDialog.h"
#include "windows/options/TestOptions.h"

namespace quillet {

/// Edits `options`, which count only when `run` answers true. Its default button also stores them for new tests.
class DTestOptionsDialog final : public DOptionsDialog {
public:
    DTestOptionsDialog(const MExam& exam, TestOptions& options);

private:
    void setUpQuestionForms();
    void setUpAnswerKey();
    void setUpSpacing();
    void setUpNumbering();
    void doSaveDefaultBut();

    /// In hundredths of an inch.
    std::int16_t& selectedSpacing();
    void showSpacing();
    void stepSpacing(int steps);

    TestOptions& options_;
};

} // namespace quillet
