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
    /// How many processes share the forms of a PDF file: 0 for those of `setSharedFormProcesses`, 1 for this one
    /// alone. The pages are the same either way.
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

/// How many processes share the forms of a PDF file whose options leave it open; answers the number it replaces.
/// At 0, as the program starts, that is as many as the processors idle at the time suit, so that the progress shown,
/// and how a cancel lands, follow the machine's load. Whatever must meet the same print at any load pins it here.
/// Called on the thread that prints.
int setSharedFormProcesses(int processes);

/// Hands the forms to `run`, each with the key and the answer sheet that the test asks for, and then the correlation
/// report. Form A is the test as it stands.
///
/// The other forms are made in the test itself, without telling its observers. Whichever way this ends, the questions
/// have their order, their choices and their values back.
FormsResult printForms(MExam& exam, const FormOptions& options, PrintRun& run);

} // namespace quillet
