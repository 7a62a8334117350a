#pragma once

#include "delivery/records/StudentRecord.h"

#include <string>

/// The questions the manager asks before its practice and result reports and before erasing scores. Dates are
/// MM/DD/YY; each dialog keeps itself open until they are dates and the first is not after the second.
namespace quillet {

/// Who a report or an erasure is about.
enum class RecordsScope { Student = 0, Section = 1, Course = 2 };

/// 0 when the text is a date, rewritten as MM/DD/YY; 1 when a "/" is missing; 2 for an improper date. Each failure
/// shows its message.
int kv_check_date(std::string& text);

bool kv_report_info_dialog(const StudentRecord& student, std::string& startDate, std::string& endDate, bool& byChapter,
                           bool& brief);
bool kv_test_results_dialog(const StudentRecord& student, std::string& startDate, std::string& endDate,
                            RecordsScope scope);

struct EraseScoresChoice {
    bool eraseTests = false;
    bool allTests = false;
    bool erasePractice = false;
    std::string startDate;
    std::string endDate;
};

/// True for OK, also with nothing chosen to erase; the choice is confirmed first.
bool kv_erase_scores_dialog(const StudentRecord& student, const TestRecord& test, EraseScoresChoice& choice,
                            RecordsScope scope);

} // namespace quillet
