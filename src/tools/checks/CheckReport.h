#pragma once

#include "tools/checks/ContentChecks.h"

#include <array>

/// What the report of an editorial check run says in its question view: one block for each failing question, in
/// chapter order, headed by its short ID and listing each problem once, the checks in their report order.
namespace quillet {

/// The checks in the order the report lists them: the variable texts' faults come before the graphics.
inline constexpr std::array<int, 32> kReportOrder{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                  16, 17, 18, 19, 28, 29, 30, 31, 20, 21, 22, 23, 24, 25, 26, 27};

/// The line of a check in the question view; the five named descriptors take the testbank's labels.
[[nodiscard]] MString problemMessage(int check, const DescriptorNames& labels);

/// The labels the testbank shows for its five named descriptors.
[[nodiscard]] DescriptorNames descriptorLabelsOf(const MProblemSet& set);

/// The part of the node's label after its last blank, or "Bad Desc" when it has none.
[[nodiscard]] MString shortQuestionId(const MNode& node);

struct QuestionProblems {
    MRefPtr<MNode> question;
    std::vector<MString> problems;
};

/// The failing questions, each once, ordered by chapter (questions of one chapter keep the order they were found in).
[[nodiscard]] std::vector<QuestionProblems> problemsByQuestion(const CheckFindings& findings,
                                                               const DescriptorNames& labels);

} // namespace quillet
