/*
 * Turns the findings of an editorial check run, which are grouped by check, into a list grouped by
 * question. problemsByQuestion() walks the checks in report order, collects a message from
 * problemMessage() for each failing question and then sorts by chapter. Messages come from a fixed
 * table, except for five descriptors that are named with the labels descriptorLabelsOf() reads
 * from the testbank.
 */
#include "tools/checks/CheckReport.h"

#include "model/sets/MProblemSet.h"

#include <algorithm>

namespace quillet {
namespace {

/// The question-view line of each check; an empty one takes the label of the named descriptor below.
constexpr std::array<const char*, 32> kMessages{
    "",
    "",
    "",
    "Missing Descriptor: Page Ref",
    "Missing Descriptor: Explanation",
    "Missing Descriptor: Difficulty",
    "Missing Descriptor: Workspace",
    "",
    "",
    "Missing Descriptor: Instruction",
    "Difficulty out of range",
    "Empty answer fields",
    "No correct answer",
    "Too many correct answers",
    "Duplicate MC answers",
    "Evaluated answers",
    "Too many instructions per problem type",
    "Instruction not bold",
    "Unused variables",
    "Undefined variables",
    "Missing graphic reference",
    "Unboxed Transparent Images",
    "Invalid Transparent Image Position",
    "Graphic too short",
    "Exceeded regeneration count",
    "Missing locks on trigger phrases",
    "Bad color graphics",
    "Bad graphic resolution",
    "Bad variable calculation",
    "Bad boolean calculation",
    "Missing paren",
    "Misplaced boolean",
};

/// The index in `DescriptorNames` of the descriptor a check looks for, or -1.
constexpr std::array<int, 10> kLabelIndex{0, 1, 2, -1, -1, -1, -1, 3, 4, -1};

constexpr const char* kNoShortId = "Bad Desc";

} // namespace

// Check 7 has label index 3 and gives "Missing Descriptor: " plus labels[3]; check 3 has -1 and
// falls through to its fixed line. A number outside the tables, such as -1 or 32, gives an empty
// text.
MString problemMessage(int check, const DescriptorNames& labels) {
    if (check >= 0 && check < static_cast<int>(kLabelIndex.size()) && kLabelIndex[static_cast<std::size_t>(check)] >= 0)
        return MString::concat("Missing Descriptor: ",
                               labels[static_cast<std::size_t>(kLabelIndex[static_cast<std::size_t>(check)])]);
    return check >= 0 && check < static_cast<int>(kMessages.size())
               ? MString(kMessages[static_cast<std::size_t>(check)])
               : MString();
}

// The order of kDescriptors fixes what each number in kLabelIndex refers to, so the two must
// change together.
DescriptorNames descriptorLabelsOf(const MProblemSet& set) {
    DescriptorNames labels;
    for (std::size_t index = 0; index < kDescriptors.size(); ++index)
        labels[index] = set.getDescriptorLabel(kDescriptors[index]);
    return labels;
}

// "Q 3.12" gives "3.12". A label that ends in a blank gives an empty ID, not the fallback.
MString shortQuestionId(const MNode& node) {
    const MString label = node.getLabel();
    const int blank = label.findLast(u' ');
    return blank < 0 ? MString(kNoShortId) : label.substring(blank + 1);
}

std::vector<QuestionProblems> problemsByQuestion(const CheckFindings& findings, const DescriptorNames& labels) {
    std::vector<QuestionProblems> questions;
    for (const int check : kReportOrder) {
        const auto found = findings.find(check);
        if (found == findings.end()) continue;
        for (const auto& node : found->second) {
            auto entry = std::ranges::find(questions, node, &QuestionProblems::question);
            // insert() may move the whole vector, so the iterator it returns replaces the old one.
            if (entry == questions.end()) entry = questions.insert(questions.end(), {node, {}});
            // A question that fails checks 20 and 30 lists "Missing paren" before "Missing graphic
            // reference", because the report order puts 30 first.
            entry->problems.push_back(problemMessage(check, labels));
        }
    }
    // The sort must be stable to keep questions of one chapter in the order they were first found.
    std::ranges::stable_sort(questions, {},
                             [](const QuestionProblems& entry) { return entry.question->getChapterNumber(); });
    return questions;
}

} // namespace quillet
