#pragma once

#include "delivery/records/StudentRecord.h"

/// The manager's smaller dialogs: the choices some reports ask for first, the settings of the published test that
/// the stations read, and the manager's own settings. Each answers 1 for OK and 0 for Cancel, and a cancelled one
/// changes nothing.
namespace quillet {

/// Whether a report covers a section or the whole course (whose section then shows as "ALL").
enum class ReportScope { Section = 1, Course = 2 };

/// 0 by name, 1 by ID.
int kv_signin_sort_dialog(const StudentRecord& student, ReportScope scope, int& choice);
/// 0 in test order, 1 by percent.
int kv_tests_options_dialog(const StudentRecord& student, const TestRecord& test, ReportScope scope, int& choice);
/// 0 by name, 1 by ID, 2 by percent.
int kv_tests_sections_dialog(const StudentRecord& student, const TestRecord& test, ReportScope scope, int& choice);

/// The remediation percent, 0 to 100, saved with the settings.
int kv_remediation_dialog();
/// The grades and the least percent of each, highest first, saved with the settings.
int kv_grade_scale_dialog();
/// How the stations show a student's name, saved with the settings.
int kv_name_display_dialog();
/// The section's instructor; the course picker runs first when none is chosen.
int kv_instructor_name_dialog(StudentRecord& student, TestRecord& test);

/// The current test's settings; each change is stored with its options at once.
int kv_test_name_dialog();
int kv_test_note_dialog();
int kv_test_times_dialog();
int kv_repeat_dialog();

/// The note stored with the current test, its line ends as line feeds; empty when it has none.
[[nodiscard]] std::string kv_read_test_note();
bool kv_write_test_note(const std::string& note);

} // namespace quillet
