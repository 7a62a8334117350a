/*
 * Collects the date range and options for two reports and for erasing scores, and hands the
 * answers back through the caller's references. A common base dialog checks both dates when it is
 * about to close, so the report functions only fill in labels, tie the options to widgets and run
 * it. The erase dialog can switch that check off through a shared flag, because its dates matter
 * only for practice sessions. Its entry function alternates between the dialog and a confirmation
 * until the user agrees or gives up.
 */
#include "delivery/practice/ResultDialogs.h"

#include "delivery/mail/MailFiles.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"
#include "widgets/DModalDialog.h"

#include <cstdio>
#include <cstdlib>

namespace quillet {
namespace {

constexpr int kMonths = 12;
constexpr int kDays = 31;

MString text(const auto& field) {
    return MString::fromUtf8(fieldText(field));
}

/// The date check of both fields, and their order; false after a message.
bool datesInOrder(std::string& start, std::string& end) {
    // The test stops at the first bad date, so the user sees one message at a time. Each good date
    // is rewritten in place on the way.
    if (kv_check_date(start) != 0 || kv_check_date(end) != 0) return false;
    // The conversion gets copies, so the rewritten strings that the caller puts back into the
    // fields stay as they are.
    std::string from = start;
    std::string to = end;
    // Equal dates pass, which allows a range of a single day.
    if (mail_to_records_date(from) > mail_to_records_date(to)) {
        report_error_alert("Date from may not exceed date to.");
        return false;
    }
    return true;
}

/// A dialog whose OK checks the two date fields.
class DDatesDialog : public DModalDialog {
public:
    DDatesDialog(const char* name, std::string& start, std::string& end) : DModalDialog(name) {
        // canClose reads the fields back under these same two names, so a renamed widget has to
        // change in both places.
        map("FTEd_StartDate", start);
        map("FTEd_EndDate", end);
    }

protected:
    // While this is true, closing depends on both dates. The report dialogs leave it alone;
    // DEraseScores sets it from its practice check box.
    bool datesNeeded_ = true;

private:
    // Works on the text now in the widgets; returning false keeps the dialog open for a
    // correction.
    bool canClose() override {
        if (!datesNeeded_) return true;
        std::string start = MString{field("FTEd_StartDate").text()}.toUtf8();
        std::string end = MString{field("FTEd_EndDate").text()}.toUtf8();
        if (!datesInOrder(start, end)) return false;
        // Puts the rewritten form into the widgets: 3/7/2024 is shown as 03/07/24 once both dates
        // have passed.
        field("FTEd_StartDate").setText(MString::fromUtf8(start));
        field("FTEd_EndDate").setText(MString::fromUtf8(end));
        return true;
    }
};

// Fills the labels to fit the scope: the section reads ALL for a whole course, and ID and name are
// blanked unless the scope is a single student.
void showPerson(DModalDialog& dialog, const StudentRecord& student, RecordsScope scope) {
    dialog.label("TArea_Course").setText(text(student.sd_Course));
    dialog.label("TArea_Section").setText(scope == RecordsScope::Course ? MString{"ALL"} : text(student.sd_Class));
    const bool one = scope == RecordsScope::Student;
    dialog.label("TArea_ID").setText(one ? text(student.sd_ID) : MString{});
    dialog.label("TArea_Name").setText(one ? MString::fromUtf8(mail_format_person_name(student)) : MString{});
}

} // namespace

int kv_check_date(std::string& date) {
    const auto first = date.find('/');
    // A missing first slash carries npos over to the second, so the one test below covers both no
    // slash and only one.
    const auto second = first == std::string::npos ? first : date.find('/', first + 1);
    if (second == std::string::npos) {
        report_error_alert("You must use the / character as a separator in the date.");
        return 1;
    }
    // atoi stops at the first character that is not a digit, so the parts need no cutting:
    // 3/7/2024 gives 3, 7 and 2024.
    const int month = std::atoi(date.c_str());
    const int day = std::atoi(date.c_str() + first + 1);
    const int year = std::atoi(date.c_str() + second + 1);
    if (month < 1 || month > kMonths || day < 1 || day > kDays) {
        report_error_alert("You have entered an improper date.");
        return 2;
    }
    char rewritten[16];
    // Month and day have at most two digits after the range check and the year is reduced to its
    // last two, 2024 to 24, so the buffer is large enough. The caller's string changes only here,
    // after every check has passed.
    std::snprintf(rewritten, sizeof rewritten, "%02d/%02d/%02d", month, day, year % 100);
    date = rewritten;
    return 0;
}

bool kv_report_info_dialog(const StudentRecord& student, std::string& startDate, std::string& endDate, bool& byChapter,
                           bool& brief) {
    DDatesDialog dialog{"RprtInfo", startDate, endDate};
    dialog.label("TArea_Course").setText(text(student.sd_Course));
    dialog.label("TArea_Section").setText(text(student.sd_Class));
    dialog.label("TArea_Name").setText(MString::fromUtf8(mail_format_person_name(student)));
    // Each pair of radio buttons stands for one bool: RButChapter is byChapter true and RButDate
    // is false.
    dialog.mapChoice(byChapter, {{"RButChapter", true}, {"RButDate", false}});
    dialog.mapChoice(brief, {{"RButBrief", true}, {"RButDetailed", false}});
    return dialog.run();
}

bool kv_test_results_dialog(const StudentRecord& student, std::string& startDate, std::string& endDate,
                            RecordsScope scope) {
    DDatesDialog dialog{"TestRslt", startDate, endDate};
    showPerson(dialog, student, scope);
    return dialog.run();
}

namespace {

// Two check boxes decide what is to be erased, and through enableOptions also which other widgets
// are usable and whether the dates are checked.
class DEraseScores : public DDatesDialog {
public:
    DEraseScores(EraseScoresChoice& choice) : DDatesDialog("ErsCh_St", choice.startDate, choice.endDate) {
        map("CButEraseTests", choice.eraseTests);
        map("CButErasePractice", choice.erasePractice);
        mapChoice(choice.allTests, {{"RButAllTests", true}, {"RButThisTest", false}});
        checkBox("CButEraseTests").onChange([this] { enableOptions(); });
        checkBox("CButErasePractice").onChange([this] { enableOptions(); });
        // Called once by hand so that the widgets and the date check fit the starting state before
        // any box is clicked.
        enableOptions();
        // Ready for the end of the range when practice sessions are to go, else for the choice to erase them.
        if (choice.erasePractice)
            field("FTEd_EndDate").setFocus();
        else
            checkBox("CButErasePractice").setFocus();
    }

private:
    void enableOptions() {
        const bool tests = checkBox("CButEraseTests").isChecked();
        const bool practice = checkBox("CButErasePractice").isChecked();
        enableWidgets({"RButThisTest", "RButAllTests"}, tests);
        enableWidgets({"FTEd_StartDate", "FTEd_EndDate"}, practice);
        // With practice sessions left out the date fields are disabled, and text the user cannot
        // edit must not keep the dialog from closing.
        datesNeeded_ = practice;
    }
};

// Expects at least one of the two erase flags to be set, since otherwise the message would name
// nothing to erase; the caller returns before that case.
MString confirmation(const StudentRecord& student, const TestRecord& test, const EraseScoresChoice& choice,
                     RecordsScope scope) {
    MString message = "Are you sure you want to erase\nthe scores for:\n\n";
    if (choice.eraseTests)
        message += choice.allTests ? MString{"all tests\n"} : formatMessage("the test - %s\n", text(test.tt_Testname));
    if (choice.erasePractice)
        message += formatMessage("practice sessions from %s\nto %s\n", MString::fromUtf8(choice.startDate),
                                 MString::fromUtf8(choice.endDate));
    switch (scope) {
    case RecordsScope::Student:
        return message + formatMessage("\nfor the student - %s", MString::fromUtf8(mail_format_person_name(student)));
    case RecordsScope::Section: return message + formatMessage("\nfor the section - %s", text(test.tt_Class));
    case RecordsScope::Course: return message + formatMessage("\nfor the course - %s", text(test.tt_Course));
    }
    // Reached only for a scope value outside the three enumerators.
    return message;
}

} // namespace

bool kv_erase_scores_dialog(const StudentRecord& student, const TestRecord& test, EraseScoresChoice& choice,
                            RecordsScope scope) {
    for (;;) {
        // The dialog edits a copy, so cancelling it leaves the caller's choice as it was before
        // this round.
        EraseScoresChoice edited = choice;
        DEraseScores dialog{edited};
        dialog.label("TArea_Test").setText(text(test.tt_Testname));
        dialog.label("TArea_Course").setText(text(student.sd_Course));
        dialog.label("TArea_Section").setText(scope == RecordsScope::Course ? MString{"All"} : text(student.sd_Class));
        const bool one = scope == RecordsScope::Student;
        dialog.label("TArea_ID").setText(one ? text(student.sd_ID) : MString{});
        dialog.label("TArea_Name").setText(one ? MString::fromUtf8(mail_format_person_name(student)) : MString{});
        if (!dialog.run()) return false;
        // Stored before the confirmation, so that after No the next round opens with the answers
        // just given.
        choice = edited;
        // The result is true here although nothing is to be erased, so a caller has to look at the
        // two flags as well.
        if (!choice.eraseTests && !choice.erasePractice) return true;
        switch (showCustomAlert(confirmation(student, test, choice, scope))) {
        case AlertButton::Yes: return true;
        case AlertButton::No: continue;
        default: return false;
        }
    }
}

} // namespace quillet
