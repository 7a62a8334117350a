#pragma once

#include "delivery/practice/ResultDialogs.h"
#include "delivery/records/StudentRecords.h"

#include <string>

/// Erasing what the stations wrote: scores of one test or of all tests, practice sessions between two dates, a
/// person's mail, and a published test with its results.
namespace quillet {

/// Erases what `choice` ticked for the person, section or course that `prefixLength` (25, 14 or 8) bytes of the
/// student's key select: the results of the test `test` names or of every test, and the practice sessions between
/// the choice's dates. Records in use are left and counted in one message. 101 when nothing matched, else 0.
int eraseScores(const StudentRecord& student, const TestRecord& test, std::size_t prefixLength,
                const EraseScoresChoice& choice);
/// The same in one transaction, without a word to the user: the results and the practice sessions go together or,
/// after a failure or when another station holds the records past the busy wait, nothing goes.
ErasureCount eraseScoresQuietly(const StudentRecord& student, const TestRecord& test, std::size_t prefixLength,
                                const EraseScoresChoice& choice);

/// Erases the published test `name` of the course in one transaction: its options, note, every version and all its
/// results, or nothing of it. Says nothing to the user.
ErasureCount erasePublishedTest(const std::string& course, const std::string& name);

/// Asks for the dates between which mail is erased, MM/DD/YY, and confirms. True for OK.
bool kv_erase_mail_dialog(const StudentRecord& student, std::string& from, std::string& to, RecordsScope scope);

/// Chooses a published test of the current course and erases it with all its results (`erasePublishedTest`), after
/// asking. The open test is refused; it stays the open one, with its options, whatever was chosen.
void kv_erase_test();

} // namespace quillet
