#pragma once

#include "model/sets/MExam.h"

#include <vector>

namespace quillet {

/// Everything that Test Options sets.
struct TestOptions {
    explicit TestOptions(const MExam& exam);

    void applyTo(MExam& exam) const;
    /// Makes them what new tests start with, except for the labels of choices and the points in the key.
    void storeAsDefaults() const;

    DisplayOptions display;
    AnswerKeyOptions key;
    MString keyLetters;
    MString optionLetters;
    int firstQuestionNumber;
    std::vector<MFont> styles; ///< In the order in which the dialog lists them.
};

} // namespace quillet
