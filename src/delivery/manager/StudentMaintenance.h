#pragma once

#include "delivery/practice/ResultDialogs.h"

/// Keeping the students of the records: adding them one by one or from a file, editing them with their results,
/// practice log and mail, and the question before students are erased.
namespace quillet {

/// Adds students to the current section, one dialog after another, until the user cancels.
void kv_add_students(StudentRecord& current, TestRecord& test);
/// Edits one student after another, chosen from the current section, until the picker is cancelled.
void kv_edit_students(StudentRecord& current, TestRecord& test);
/// Explains the batch file, asks for one and adds its students, asking about each.
void kv_batch_add_command();
/// Which students are erased: true for Erase.
bool kv_erase_students_dialog(const StudentRecord& student, RecordsScope scope);
/// Saves the last test the student took at a station into a file the user chooses, or `path` when given.
void kv_retrieve_last_test(const StudentRecord& student, const std::string& path = {});

/// The stored name of a student's last taken test: the digits of `sd_Unique`, a full stop after the eighth.
[[nodiscard]] std::string kv_last_test_name(const StudentRecord& student);

} // namespace quillet
