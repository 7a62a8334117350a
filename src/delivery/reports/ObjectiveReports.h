#pragma once

#include "delivery/records/StudentRecord.h"
#include "delivery/reports/Report.h"

#include <string>

/// Results by objective: a test's items grouped by the descriptor of their questions, with how many were answered
/// correctly, for one student's best attempt or as the average of a section or course.
namespace quillet {

/// What the reports need of the published test: its questions by number, from 1. Item k of a result is question k.
class TestQuestions {
public:
    virtual ~TestQuestions() = default;
    [[nodiscard]] virtual int count() const = 0;
    /// 1 when the question has no positive chapter number.
    [[nodiscard]] virtual int chapter(int question) const = 0;
    /// The question's ID label up to its last blank; "USER" for the teacher's own questions.
    [[nodiscard]] virtual std::string groupLabel(int question) const = 0;
    [[nodiscard]] virtual bool isUserQuestion(int question) const = 0;
    /// The descriptor that the test's options choose, or "Descriptor unavailable.".
    [[nodiscard]] virtual std::string objectiveText(int question) const = 0;
};

inline constexpr const char* kDescriptorUnavailable = "Descriptor unavailable.";

/// The best attempt of the student `test` names (or of each student of the student list when `tt_ID` is empty),
/// item groups of one chapter, descriptor and label in a line each; topics at or below `remediation` percent are
/// starred, and with `restudyOnly` they are the only ones listed. `tests.dat` must be open. Answers `ReportMade`,
/// `NoReport`, or the failure of the first read after telling the user.
int printResultsByObjective(Report& report, TestRecord test, bool restudyOnly, const TestQuestions& questions,
                            int remediation);

/// The percent of the students whose best attempt had each item right, adjacent items of the same descriptor
/// merged, in test order or (`byPercent`) the highest first. A section's (prefix 45, index 7) or a course's
/// (prefix 39, index 9). The same answers. `readFailure` tells of a first read that fails other than by finding
/// nothing.
int printObjectiveSummary(Report& report, const TestRecord& test, std::uint16_t keyNumber, std::size_t prefixLength,
                          bool byPercent, const TestQuestions& questions,
                          const char* readFailure = "Unable to find record.");

} // namespace quillet
