#pragma once

#include "util/MString.h"
#include "widgets/DModalDialog.h"

namespace quillet {

/// What a finished web exam shows the student about missed and skipped questions. A box that depends on another is
/// greyed and cleared while the other is unchecked.
class DHtmExamOptions final : public DModalDialog {
public:
    DHtmExamOptions();

    /// Checks all five boxes.
    void setup();
    /// "1" for each checked box and "0" for each other: missed questions, their correct answers, the student's
    /// responses, skipped questions, their correct answers.
    MString getOptionFlags() const;

    void doShowMissedBut();
    void doShowSkipBut();

    static void registerHandlers();
};

/// Which form of web test to make, and whether an exam shows the questions that were missed.
class DHtmExpt final : public DModalDialog {
public:
    DHtmExpt();

    bool isExamForm() const { return examForm_; }
    /// Only ever true for the exam form.
    bool showsMissedQuestions() const { return showMissed_; }

    void doOKBut();
    void doCancelBut();
    void doToggleRadioBut();

    static void registerHandlers();

private:
    bool examForm_ = false;
    bool showMissed_ = false;
};

} // namespace quillet
