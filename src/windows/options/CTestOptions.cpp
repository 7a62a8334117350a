/*
 * Lets a dialog change options_, which is filled from the test when the command is made, and
 * writes it to the test only in doIt. Pending edits in the window are ended before the dialog
 * opens.
 */
#include "windows/options/CTestOptions.h"

#include "model/base/ChangeBatch.h"
#include "shell/CDatabaseSave.h"
#include "windows/options/DTestOptionsDialog.h"
#include "windows/test/VExamWin.h"

namespace quillet {

CTestOptions::CTestOptions(VExamWin& window) : CCommand("Test Options"), window_(window), options_(*window.getExam()) {}

bool CTestOptions::prepare() {
    window_.endEditing();
    return DTestOptionsDialog{*window_.getExam(), options_}.run();
}

bool CTestOptions::doIt() {
    const auto exam = window_.getExam();
    options_.applyTo(*exam);
    ChangeBatch batch{false};
    batch.addModified(exam);
    batch.commit();
    return runCommand<CDatabaseSave>(exam);
}

} // namespace quillet
