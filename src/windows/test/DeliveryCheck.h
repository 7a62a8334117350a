#pragma once

#include "model/sets/MExam.h"

#include <vector>

namespace quillet {

/// Finds what a kind of test cannot carry to the student. It changes nothing in the test, whose own type and platform
/// play no part.
class DeliveryCheck {
public:
    /// `platform` holds `WebPlatform` bits.
    DeliveryCheck(const MExam& exam, TestType type, int platform) : exam_(exam), type_(type), platform_(platform) {}

    bool canDeliverType(QuestionType type) const;

    /// Every question, and the matching groups that they form.
    void checkTest();
    /// The node need not be one of the test. One without a question has no issues.
    void checkQuestion(const MNode& node);

    bool hasIssues() const { return !issues_.empty(); }
    bool hasErrors() const;
    /// A line for each issue: location, severity and message, with tabs between them.
    MString getReport() const;
    /// Each issue once, the most severe first, after every question that has it: "Questions 2, 5: message", a line
    /// each. Empty for none.
    MString summary() const;

private:
    enum class Severity { Error, Note, Alert };
    struct Issue {
        MString location;
        Severity severity;
        MString message;
    };

    bool isWebFor(int platforms) const { return type_ == TestType::Web && (platform_ & platforms) != 0; }
    void checkChoices(const MNode& node, const MQuestion& question);
    void checkAnswerEntry(const MNode& node, const MAnswer& answer);
    void add(const MNode& node, Severity severity, MString message);

    const MExam& exam_;
    TestType type_;
    int platform_;
    std::vector<Issue> issues_;
};

} // namespace quillet
