/*
 * Prints one or more forms of a test and afterwards names the questions that could not be given
 * new values. prepare() checks the content and fills options_ from the dialog, print() hands them
 * to printForms() and keeps the outcome in result_, and doIt() reports from it once the base class
 * has ended the job.
 */
#include "commands/printing/CPrintExam.h"

#include "commands/order/Scrambling.h"
#include "model/sets/MExam.h"
#include "platform/kit/Alerts.h"
#include "widgets/DModalDialog.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

class DExamPrintDialog final : public DModalDialog {
public:
    DExamPrintDialog(FormOptions& options, const MExam& exam) : DModalDialog("CExamPrint") {
        map("CSTEd3", options.count);
        map("CCButPreserveQOrder", options.keepQuestionOrder);
        map("CCButPreserveNValues", options.keepValues);
        map("CCButPreserveMCAnswers", options.keepChoiceOrder);
        map("CCButPrintCorrelation", options.correlation);
        label("CLblFixedOrder").setShown(!canScramble(exam));
        // This note appears for a test that is not for paper, and for a paper test whose answer
        // key is switched off.
        label("CLblNoKey").setShown(exam.getTestType() != TestType::Paper || !exam.getAnswerKeyOptions().answerKeyOn);
        field("CSTEd3").onChange([this] { followFormCount(); });
        // Called once by hand, so that the boxes match the initial count before the user changes
        // it.
        followFormCount();
    }

private:
    void followFormCount() {
        // An empty or unreadable count is taken as 1, which disables the boxes: they only matter
        // from two forms on.
        const bool several = field("CSTEd3").number().value_or(1) > 1;
        for (const char* name :
             {"CCButPreserveQOrder", "CCButPreserveNValues", "CCButPreserveMCAnswers", "CCButPrintCorrelation"})
            checkBox(name).setEnabled(several);
    }
};

} // namespace

CPrintExam::CPrintExam(VExamWin& window)
    : CPrintCommand("Print Exam", window), examWindow_(window), options_(FormOptions::fromPreferences()) {}

bool CPrintExam::prepare() {
    const auto exam = examWindow_.getExam();
    // Comes before the dialog, so a refusal here ends the command without asking for options or
    // storing them.
    if (!examWindow_.checkDeliveryContent(TestType::Paper, exam->getWebPlatform(), "Print as is")) return false;
    if (!DExamPrintDialog{options_, *exam}.run()) return false;
    options_.storeInPreferences();
    return true;
}

bool CPrintExam::doIt() {
    const bool printed = CPrintCommand::doIt();
    // The window may have been painted while the test was one of its other forms.
    if (options_.count > 1) examWindow_.refresh();
    // Reported only after a complete job; a cancelled one shows no message about its forms.
    if (printed) reportRepeatedValues();
    return printed;
}

bool CPrintExam::print(PrintRun& run) {
    // Kept in a member because the report is made after this call has returned.
    result_ = printForms(*examWindow_.getExam(), options_, run);
    return result_.printed;
}

void CPrintExam::recoverFromFailure() {
    // Refreshes whatever the number of forms, since a failure can leave doIt() before its own
    // refresh.
    examWindow_.refresh();
}

void CPrintExam::reportRepeatedValues() const {
    MString numbers;
    // Locations 3 and 7 become "3, 7"; the text stays empty when every question got its values,
    // and then no message appears.
    for (const auto& node : result_.notRegenerated)
        numbers += (numbers.isEmpty() ? "" : ", ") + node->getLocationText();
    if (numbers.isEmpty()) return;
    kit::inform("No new values could be found for these questions, so some forms show those of form A: " + numbers +
                ".\n\nThe answer keys are right for what was printed.");
}

} // namespace quillet
