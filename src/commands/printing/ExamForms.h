#pragma once

#include "util/MRefArray.h"

namespace quillet {

class MExam;
class MNode;
class PrintRun;

/// How many forms of a test are printed, and how they differ.
struct FormOptions {
    int count = 1;
    bool keepQuestionOrder = false;
    bool keepValues = false;
    bool keepChoiceOrder = false; ///< Also that of the choices of matching groups.
    bool correlation = false;     ///< Only several forms get the report.
    /// How many processes share the forms of a PDF file: 0 for as many as suit the machine's processors, 1 for this
    /// one alone. The pages are the same either way.
    int processes = 0;

    /// As they were last chosen.
    static FormOptions fromPreferences();
    void storeInPreferences() const;
};

struct FormsResult {
    bool printed = false;
    /// Algorithmic questions for which no good draw was found, so that some form repeats the values of form A.
    MRefArray<MNode> notRegenerated;
};

/// Hands the forms to `run`, each with the key and the answer sheet that the test asks for, and then the correlation
/// report. Form A is the test as it stands.
///
/// The other forms are made in the test itself, without telling its observers. Whichever way this ends, the questions
/// have their order, their choices and their values back.
FormsResult printForms(MExam& exam, const FormOptions& options, PrintRun& run);

} // namespace quillet
