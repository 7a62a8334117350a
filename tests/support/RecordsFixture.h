#pragma once

#include "delivery/records/StudentRecord.h"
#include "delivery/reports/Report.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::test {

class WindowDriver;

/// A report's body lines with tabs shown as "|"; rules are left out, or shown as "---" when `withRules`.
std::vector<std::string> reportLines(const std::vector<ReportPage>& pages, bool withRules = false);

/// Types a range into the start and end date fields of a records dialog and presses its OK.
void submitDateRange(WindowDriver& ui, std::string_view from, std::string_view to);

/// Class records in a folder of their own, configured as the teacher would, and a session on them while the test
/// runs.
class RecordsFixture : public testing::Test {
public:
    static StudentRecord student(const std::string& course, const std::string& section, const std::string& id,
                                 const std::string& last = "Doe", const std::string& first = "Jane",
                                 const std::string& password = "");
    static TestRecord result(const StudentRecord& student, const std::string& test, const std::string& score);

protected:
    RecordsFixture();
    ~RecordsFixture() override;

    const std::string& folder() const { return folder_.path(); }
    /// Ends the session and starts another, as a new start of the program would.
    void reopen();

    /// Adds the student and a course record for its section; adds the results given.
    static void addStudent(const StudentRecord& student);
    static void addResult(TestRecord result);

private:
    TempFolder folder_;
};

} // namespace quillet::test
