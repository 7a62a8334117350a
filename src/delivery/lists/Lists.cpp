/*
 * Reads student and test records into lists of sections, students and test names that stay in
 * memory for the pickers, and writes test results out as separated text. The build functions fill
 * one shared set of lists, and the accessors read from it, so a list has to be built before its
 * entries are asked for. Section and student entries are lines of fixed columns, which the
 * accessors cut apart again by character position. The export goes straight from the records to
 * the caller's buffer and leaves the lists alone.
 */
#include "delivery/lists/Lists.h"

#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"

#include <algorithm>

namespace quillet {
namespace {

using namespace isam;

constexpr int kCourseWidth = 10;
constexpr int kSectionWidth = 8;
constexpr int kNameWidth = 33;
constexpr int kIdWidth = 11;
// The starts follow from the entry layouts: a course of 10 and five spaces put the section at 15,
// and a name of 33 and two spaces put the ID at 35. Widths, gaps and starts must change together.
constexpr std::size_t kSectionStart = 15;
constexpr std::size_t kIdStart = 35;
constexpr std::size_t kMostSections = 50;

// `students` and `studentNames` run in parallel, so the same index means the same student in both.
struct Lists {
    std::vector<std::string> sections;
    std::vector<std::string> students;
    std::vector<std::string> studentNames; // each student's name whole, as the pickers show it
    std::vector<std::string> tests;
};

Lists& lists() {
    static Lists instance;
    return instance;
}

/// Columns count characters, not the bytes of their UTF-8.
std::string padded(const std::string& text, int width) {
    // The text is cut to the width first, which keeps the subtraction below from going under zero.
    std::string result = firstCharacters(text, static_cast<std::size_t>(width));
    result.append(static_cast<std::size_t>(width) - characterCount(result), ' ');
    return result;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string column(const std::string& entry, std::size_t start, std::size_t width = std::string::npos) {
    return trimmed(characterRange(entry, start, width));
}

// Entries count from 1. An index outside the list gives an empty string, so callers need no range
// check of their own.
std::string entryAt(const std::vector<std::string>& list, int i) {
    return i >= 1 && i <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i - 1)] : std::string{};
}

std::string sectionEntry(const StudentRecord& record) {
    const std::string section = fieldText(record.sd_Class);
    // A section longer than its column is kept whole, which is possible because it stands last in
    // the entry and is read back to the end.
    return padded(fieldText(record.sd_Course), kCourseWidth) + "     " +
           padded(section, std::max<int>(kSectionWidth, static_cast<int>(characterCount(section))));
}

std::string studentName(const StudentRecord& record) {
    std::string name = fieldText(record.sd_Lastname) + ", " + fieldText(record.sd_Firstname) + " ";
    name += firstCharacters(fieldText(record.sd_Middle), 1);
    return name;
}

std::string studentEntry(const StudentRecord& record) {
    return padded(studentName(record), kNameWidth) + "  " + padded(fieldText(record.sd_ID), kIdWidth);
}

/// The distinct names of the results found from `key`, or all of them with `each`.
template <class Each>
int scanTests(const StudentRecord& record, std::size_t prefixLength, Each each) {
    // The student file is open only while the key is made from the record, and is closed again
    // before the test file is opened.
    if (isam_open_student() != 0) return 0;
    const RecordKeyBuffer key = isam_student_key(record);
    isam_close_student();
    if (isam_open_tests() != 0) return 0;
    RecordBuffer<TestRecord> buffer{};
    int count = 0;
    int result = ctFirstInSet(TestsIdKey, key, buffer, prefixLength);
    if (result != NoError && result != KeyNotFound) isam_report_error("Unable to find record.");
    // Each record found is passed on, so a test taken by several students comes up several times;
    // callers that want distinct names must filter.
    while (result == NoError) {
        each(isam_unscramble_test(buffer));
        ++count;
        result = ctNextInSet(TestsIdKey, buffer);
    }
    // The scan should end with `KeyNotFound`. Another result after at least one record means it
    // broke off early, while a failed first lookup has been reported above.
    if (result != KeyNotFound && count > 0) isam_report_error("Unable to locate all tests.");
    return isam_close_tests() == 0 ? count : 0;
}

} // namespace

// Lists one entry for each distinct key prefix of the given length, without reading each student.
// If the file does not open, the earlier list stays as it was.
int kvlists_build_sections(std::size_t prefixLength) {
    if (isam_open_student() != 0) return 0;
    std::vector<std::string>& sections = lists().sections;
    sections.clear();
    RecordBuffer<StudentRecord> buffer{};
    int result = ctFirstRecord(StudentKey, buffer);
    if (result != NoError && result != KeyNotFound) isam_report_error("Unable to find record.");
    bool any = false;
    while (result == NoError) {
        any = true;
        const StudentRecord record = isam_unscramble_student(buffer);
        sections.push_back(sectionEntry(record));
        // Jumps to the last student with the same prefix, so the next record starts a new group.
        // For keys A1, A2, B1 and a prefix that covers the letter, A1 is listed, A2 is skipped
        // over and B1 comes next.
        result = ctLastInSet(StudentKey, isam_student_key(record), buffer, prefixLength);
        if (result == NoError) result = ctNextRecord(StudentKey, buffer);
    }
    if (any && result != KeyNotFound) isam_report_error("Unable to locate all courses.");
    if (isam_close_student() != 0) return 0;
    return static_cast<int>(sections.size());
}

int kvlists_build_students(const StudentRecord& record, std::size_t prefixLength) {
    if (isam_open_student() != 0) return 0;
    std::vector<std::string>& students = lists().students;
    std::vector<std::string>& names = lists().studentNames;
    students.clear();
    names.clear();
    RecordBuffer<StudentRecord> buffer{};
    int result = ctFirstInSet(StudentNameKey, isam_student_key(record), buffer, prefixLength);
    if (result != NoError && result != KeyNotFound) isam_report_error("Unable to find record.");
    bool any = false;
    while (result == NoError) {
        any = true;
        const StudentRecord student = isam_unscramble_student(buffer);
        // Records without an ID are left out of both lists, which keeps their indexes in step.
        if (!fieldText(student.sd_ID).empty()) {
            students.push_back(studentEntry(student));
            // Without a middle initial the name ends in a space, which is trimmed here. It is
            // stored apart because the entry cuts names at 33 characters.
            names.push_back(trimmed(studentName(student)));
        }
        result = ctNextInSet(StudentNameKey, buffer);
    }
    if (any && result != KeyNotFound) isam_report_error("Unable to locate all students.");
    if (isam_close_student() != 0) return 0;
    return static_cast<int>(students.size());
}

int kvlists_build_tests(const StudentRecord& record, std::size_t prefixLength) {
    std::vector<std::string>& tests = lists().tests;
    tests.clear();
    scanTests(record, prefixLength, [&](const TestRecord& test) {
        const std::string name = fieldText(test.tt_Testname);
        // Comparing with all names collected so far drops repeats even when they are not adjacent,
        // and keeps the order in which they were first found.
        if (kvlists_test_is_new(name, static_cast<int>(tests.size()))) tests.push_back(name);
    });
    return static_cast<int>(tests.size());
}

std::string kvlists_section_entry(int i) {
    return entryAt(lists().sections, i);
}

std::string kvlists_student_entry(int i) {
    return entryAt(lists().students, i);
}

std::string kvlists_test_name(int i) {
    // Unlike the section and student accessors, this one counts from 0: index 0 gives the first
    // test.
    return entryAt(lists().tests, i + 1);
}

int kvlists_section_count() {
    return static_cast<int>(lists().sections.size());
}

int kvlists_student_count() {
    return static_cast<int>(lists().students.size());
}

int kvlists_test_count() {
    return static_cast<int>(lists().tests.size());
}

void kvlists_section_course(int i, TextField<10>& course) {
    kv_copy_field(course, column(kvlists_section_entry(i), 0, kCourseWidth));
}

void kvlists_section_name(int i, TextField<8>& section) {
    kv_copy_field(section, column(kvlists_section_entry(i), kSectionStart));
}

void kvlists_student_name(int i, TextField<33>& name) {
    kv_copy_field(name, column(kvlists_student_entry(i), 0, kNameWidth));
}

std::string kvlists_student_shown_name(int i) {
    return entryAt(lists().studentNames, i);
}

void kvlists_student_id(int i, TextField<12>& id) {
    kv_copy_field(id, column(kvlists_student_entry(i), kIdStart, kIdWidth));
}

// `course` is compared with the trimmed text of the course column, which holds at most ten
// characters.
std::vector<std::string> kvlists_course_sections(const std::string& course) {
    std::vector<std::string> sections;
    for (int i = 1; i <= kvlists_section_count() && sections.size() < kMostSections; ++i) {
        TextField<10> entryCourse{};
        kvlists_section_course(i, entryCourse);
        if (fieldText(entryCourse) != course) continue;
        TextField<8> section{};
        kvlists_section_name(i, section);
        // Only the name added last is compared, so repeats are dropped when they follow one
        // another: A, A, B gives A, B.
        if (sections.empty() || sections.back() != fieldText(section)) sections.push_back(fieldText(section));
    }
    return sections;
}

bool kvlists_test_is_new(const std::string& name, int n) {
    const auto& tests = lists().tests;
    // Looks at the first `n` names only, and a larger `n` than the list has is cut to its size.
    return std::none_of(tests.begin(), tests.begin() + std::min<int>(n, static_cast<int>(tests.size())),
                        [&](const std::string& test) { return test == name; });
}

// Appends one line per result to `out` without clearing it, and returns the number of lines unless
// the scan fails to open or close its files.
int kvlists_export_tests(const StudentRecord& record, std::size_t prefixLength, Bytes& out, char separator) {
    const auto write = [&](const std::string& text) { out.insert(out.end(), text.begin(), text.end()); };
    const int count = scanTests(record, prefixLength, [&](const TestRecord& test) {
        kit::spinBusyCursor();
        // The separator follows an empty field too, so later columns keep their place. Sixteen
        // separated values come before the items in each line.
        const auto text = [&](const auto& field) {
            write(fieldText(field));
            out.push_back(static_cast<std::uint8_t>(separator));
        };
        text(test.tt_Testname);
        text(test.tt_Course);
        text(test.tt_Class);
        text(test.tt_ID);
        text(test.tt_Lastname);
        text(test.tt_Firstname);
        text(test.tt_Middle); // nothing when there is no middle initial
        text(test.tt_Score);
        text(test.tt_Date);
        text(test.tt_Timeon);
        for (const auto* figure : {&test.tt_Right, &test.tt_Missed, &test.tt_Skipped, &test.tt_Wrong, &test.tt_Total})
            text(*figure);
        write(std::to_string(test.tt_Tries));
        out.push_back(static_cast<std::uint8_t>(separator));
        // The items are copied byte for byte at their full stored length, not as field text, and
        // end the line without a separator.
        out.insert(out.end(), test.tt_Testitems.begin(), test.tt_Testitems.end());
        out.push_back('\n');
    });
    if (count == 0) report_error_alert("No active tests found.");
    return count;
}

} // namespace quillet
