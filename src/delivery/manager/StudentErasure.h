#pragma once

#include "delivery/records/StudentRecord.h"

/// Erasing students: the student records of one student, a section (its instructor's record too) or a course, and
/// with each student its results, practice log and mail, so that nothing is left for the next student given that ID.
namespace quillet {

struct StudentErasureCount {
    int firstRead = 0;    ///< 101 when no student matched.
    int students = 0;     ///< Student records deleted.
    int inUse = 0;        ///< Records of any kind that another station held, left in place.
    bool complete = true; ///< False after a failed delete or read.
};

/// Erases the set that `prefixLength` (25, 14 or 8) bytes of the student key select, in one transaction. The records
/// must be open. Says nothing to the user.
StudentErasureCount eraseStudentsQuietly(const StudentRecord& key, std::size_t prefixLength);

/// The same, then tells the user: the in-use count when records were left, "Unable to delete all student records in
/// set." after a failure, "All student records deleted." only when all went. 101 when nothing matched, else 0.
int eraseStudents(const StudentRecord& key, std::size_t prefixLength);

} // namespace quillet
