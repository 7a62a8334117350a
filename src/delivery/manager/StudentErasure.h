#pragma once

#include "delivery/records/StudentRecords.h"

/// Erasing students: the student records of one student, a section (its instructor's record too) or a course, and
/// with each student its results, practice log and mail, so that nothing is left for the next student given that ID.
namespace quillet {

/// Erases the set that `prefixLength` (25, 14 or 8) bytes of the student key select, in one transaction: nothing of
/// it stays when a delete or read fails, or when another station holds the records past the busy wait. Records in use
/// are left and counted; `deleted` counts the students and what went with them. The records must be open. Says nothing
/// to the user.
ErasureCount eraseStudentsQuietly(const StudentRecord& key, std::size_t prefixLength);

/// The same, then tells the user: the in-use count when records were left, "All student records deleted." only when
/// all went; after a failure, "Unable to delete all student records in set." and that nothing was erased; the busy
/// message when another station held the records. 101 when nothing matched, else 0.
int eraseStudents(const StudentRecord& key, std::size_t prefixLength);

} // namespace quillet
