#pragma once

#include "delivery/records/StudentRecord.h"

#include <cstdio>
#include <string>
#include <vector>

/// The pick lists of the records: sections, the students of a section and the tests taken, each built again as a
/// whole and read by position. Section and student entries count from 1, test names from 0.
namespace quillet {

/// One entry per section: course in 10 characters, 5 blanks, section in 8. `prefixLength` 14 gives sections.
int kvlists_build_sections(std::size_t prefixLength);
/// The students of the record's course and section in name order, without the instructor.
int kvlists_build_students(const StudentRecord& record, std::size_t prefixLength);
/// The distinct test names of the results of a course (8) or section (14), in order of first appearance.
int kvlists_build_tests(const StudentRecord& record, std::size_t prefixLength);

[[nodiscard]] std::string kvlists_section_entry(int i);
[[nodiscard]] std::string kvlists_student_entry(int i);
[[nodiscard]] std::string kvlists_test_name(int i);
[[nodiscard]] int kvlists_section_count();
[[nodiscard]] int kvlists_student_count();
[[nodiscard]] int kvlists_test_count();

void kvlists_section_course(int i, TextField<10>& course);
void kvlists_section_name(int i, TextField<8>& section);
/// The name column of the entry: 33 characters.
void kvlists_student_name(int i, TextField<33>& name);
/// Student i's name as "last, first middle", however long: the entry's column holds only its first 33 characters.
std::string kvlists_student_shown_name(int i);
void kvlists_student_id(int i, TextField<12>& id);
/// The sections of one course, at most 50.
[[nodiscard]] std::vector<std::string> kvlists_course_sections(const std::string& course);
[[nodiscard]] bool kvlists_test_is_new(const std::string& name, int n);

/// Writes the results of a course or section as lines of separated fields ending in the 102 raw item bytes; answers
/// the number of lines. The texts are written as typed, in UTF-8, as the class lists that the records read in.
int kvlists_export_tests(const StudentRecord& record, std::size_t prefixLength, Bytes& out, char separator);

} // namespace quillet
