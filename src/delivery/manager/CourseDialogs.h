#pragma once

#include "delivery/records/StudentRecord.h"

#include <string>

/// Choosing and adding courses and sections, and the proctor settings.
namespace quillet {

/// Adds a course and section with its instructor. 1 when it was saved, with the record holding course, section and
/// date; 0 when cancelled or the save failed (after its message).
int kv_add_course_dialog(StudentRecord& record);

/// Chooses a course and section of the records into both records (the test record's course, section and ID from
/// the student's). 0 cancelled; 1 chosen or added. The records must be open.
int kv_course_picker(StudentRecord& student, TestRecord& test);

/// Chooses a student of the record's section into both records: ID and names into the student record, the identity
/// into the test record. 1 chosen; 0 cancelled, or after "No student records available." for a section without
/// students. An empty `prompt` leaves the window's own.
int kv_student_picker(StudentRecord& student, TestRecord& test, const std::string& prompt = {});

/// The proctor code and whether the stations ask for it; stores them in the records. 1 for OK.
int kv_proctor_dialog();

} // namespace quillet
