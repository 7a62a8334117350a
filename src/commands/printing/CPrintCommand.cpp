/*
 * Ends editing before a print command prepares, then runs the derived class's print() as one job
 * named after the document.
 */
#include "commands/printing/CPrintCommand.h"

#include "model/sets/MProblemSet.h"
#include "render/pages/PrintLoop.h"
#include "shell/VBusyWin.h"
#include "shell/VDocumentWindow.h"

namespace quillet {

void CPrintCommand::beforePrepare() {
    window_.endEditing();
}

bool CPrintCommand::doIt() {
    VBusyWin busy{"Printing...", *this};
    PrintRun run{{.title = window_.getProblemSet()->getName()}, busy};
    // The job is only finished if print() accepted everything.
    return print(run) && run.finish();
}

} // namespace quillet
