#pragma once

#include "model/outline/MNode.h"
#include "model/search/SearchCriteria.h"
#include "model/sets/MProblemSet.h"

#include <vector>

namespace quillet {

/// The questions of one type, chapter or descriptor value, and how many of them the teacher wants.
struct QuestionGroup {
    MString label;
    std::vector<std::vector<ObjectID>> nodesByChapter;
    int wanted = 0;

    int available() const;
};

/// Groups the questions of some chapters of a testbank, and draws from the groups at random. Groups come from the
/// testbank's indexes, so only the questions that are drawn are read. It reports to the current progress.
class QuestionPicker {
public:
    QuestionPicker(MProblemSet& testbank, MRefArray<MNode> chapters)
        : testbank_(&testbank), chapters_(std::move(chapters)) {}

    /// A type or a value that no question has is left out; a chapter never is.
    std::vector<QuestionGroup> buildByQuestionType() const;
    std::vector<QuestionGroup> buildByChapter() const;
    std::vector<QuestionGroup> buildByDescriptor(Descriptor descriptor) const;
    /// Every question, in outline order.
    NodeList buildByItem() const;

    /// Group by group, and no question twice. Within a group it goes round the chapters, taking from each its share of
    /// what is still wanted, until it has enough or there are no more. Matching questions that share an instruction
    /// end up side by side, so that each set prints as one block.
    NodeList pickRandom(std::vector<QuestionGroup> groups) const;

private:
    QuestionGroup findGroup(const MString& label, SearchCriteria criteria, const MRefArray<MNode>& chapters) const;

    MRefPtr<MProblemSet> testbank_;
    MRefArray<MNode> chapters_;
};

/// The questions in the order they go onto `test`: those that it shows as one type stand together, each type where
/// its first question stood, so that a bimodal question shown as multiple choice joins the multiple-choice questions
/// rather than opening a second run of them after the short answers. Within a type the order is kept.
NodeList keptTogetherByShownType(const MProblemSet& test, const NodeList& questions);

/// The start of the question's text on one line, raised and lowered runs written "^2" and "_(10)" as in linear
/// mathematics, as the wizard lists it: tabs and paragraph ends become blanks, and each pair of blanks one.
MString questionExcerpt(const MQuestion& question, int longest);

/// What follows the last blank of the node's label, as the wizard lists it: "ALG 1.2-3" is "1.2-3". A label without a
/// blank is "Bad Desc".
MString questionItemNumber(const MNode& node);
/// Its number and name, as the outline shows them.
MString chapterTitle(const MNode& chapter);
/// "1-3, 5, 7-8".
MString formatChapterRanges(std::vector<int> numbers);

} // namespace quillet
