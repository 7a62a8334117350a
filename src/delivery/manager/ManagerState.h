#pragma once

#include "delivery/practice/ResultDialogs.h"
#include "delivery/records/StudentRecord.h"
#include "delivery/records/StudentRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The one current selection that the manager, its dialogs, the pickers, the message centre and publishing share:
/// the course and section, the student and the test, with the report dates and today's date.
namespace quillet {

/// What the option dialogs of the reports and of erasing scores answered last: the next run starts from them.
struct ReportChoices {
    int signOnSort = 0;    ///< 0 by name, 1 by ID.
    int testsOptions = 1;  ///< 0 in test order, 1 by percent.
    int testsSections = 0; ///< 0 by name, 1 by ID, 2 by percent.
    bool byChapter = false;
    bool brief = true;
    EraseScoresChoice eraseScores;
};

struct ManagerState {
    /// The command that opened the manager (119), or 151 once it was asked to go back to the main window.
    std::int32_t mode = 0;
    /// `sd_Course` and `sd_Class` are the current course and section; a first byte 0 means none is chosen.
    StudentRecord student;
    /// `tt_Testname` is the current test, empty when none is open.
    TestRecord test;
    std::int32_t lastReportCommand = 0;
    std::int16_t suppressOptions = 0;
    std::string reportStartDate = "01/01/99";
    std::string reportEndDate = "##/##/##";
    std::string today;
    std::int32_t leavingForMail = 0;
    /// The message centre's own identity: the section's instructor.
    StudentRecord sender;
    ReportChoices reportChoices;

    /// Set by the manager window while it is open: shows the selection, and enables its Mail button.
    std::function<void(const std::string& courseSection, const std::string& testName)> showSelection;
    std::function<void()> enableMail;
};

ManagerState& managerState();

/// The course and section under which tests are published.
[[nodiscard]] const StudentRecord& kv_current_student();
void kv_set_manager_student(const StudentRecord& record);
void kv_manager_show_selection();
void kv_today_text();
void kv_default_date_to();

/// The raw keys of the students whose key begins like the record's over `prefixLength` bytes, all zero, for the
/// address dialog to fill; nothing after a reported failure.
[[nodiscard]] std::optional<std::vector<RecordKeyBuffer>> kv_mailing_list_buffer(const StudentRecord& record,
                                                                                 std::size_t prefixLength);

} // namespace quillet
