/*
 * Merges the questions at or under a list of nodes into one record, which keeps a value only while
 * the questions seen so far agree on it. `of` starts with an empty record and walks each node down
 * to its questions; the running count in the record tells the first question, which sets the
 * values, from later ones, which can only clear them.
 */
#include "windows/book/QuestionProperties.h"

#include "model/base/DateStamp.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"

namespace quillet {
namespace {

/// "Thu Jan  1 10:00:00 2004" without its weekday and its time, after a blank: " Jan  1 2004".
MString dayOf(const MString& stamp) {
    // The example has 24 characters: 4 go at the front and 14 at the end, which leaves "Jan  1";
    // then the last 5, " 2004", are put back.
    constexpr int kWeekday = 4, kTimeAndYear = 14, kYear = 5;
    const MString text = dateStampText(stamp);
    if (text.length() <= kWeekday + kTimeAndYear) return text;
    return " " + text.substring(kWeekday, text.length() - kWeekday - kTimeAndYear) +
           text.substring(text.length() - kYear);
}

/// "Question 1.2-3" for "ALG 1.2-3".
MString idTextOf(const MNode& node) {
    const MString title = node.getProblemSet()->getTitle();
    const MString label = node.getLabel();
    if (title.isEmpty() || !label.startsWith(title)) return label;
    return "Question " + label.substring(title.length()).trimmed();
}

void include(QuestionProperties& common, const MNode& node, const MQuestion& question) {
    const bool isFirst = ++common.questionCount == 1;
    // For the values 2, 3 and 3, the first sets 2, the second clears it, and the third differs
    // from an empty property too, so a cleared one stays cleared.
    const auto share = [isFirst](auto& property, const auto& value) {
        if (isFirst) property = value;
        if (property != value) property.reset();
    };
    common.idText = isFirst ? idTextOf(node) : "Multiple questions are selected";
    share(common.created, dayOf(question.getCreationDate()));
    share(common.modified, dayOf(question.getModificationDate()));
    share(common.lastUsed, dayOf(question.getLastUsedDate()));
    // Once two texts differed, the next is not even fetched, as the property would stay empty.
    if (isFirst || common.variations) share(common.variations, question.getVariantCountText());
    share(common.type, question.getType());
    share(common.difficulty, MString{question.getDifficulty()});
    share(common.workspace, MString{question.getWorkspace()});
    share(common.pageReference, question.getPageReference());
    share(common.instruction, question.getInstructionName());
    for (std::size_t index = 0; index < kDescriptors.size(); ++index)
        share(common.descriptors[index], question.getDescriptor(kDescriptors[index]));
}

void includeAll(QuestionProperties& common, const MNode& node) {
    if (const auto question = node.getQuestion()) return include(common, node, *question);
    for (const MRefPtr<MNode>& child : node.getChildren()) includeAll(common, *child);
}

} // namespace

QuestionProperties QuestionProperties::of(const NodeList& nodes) {
    QuestionProperties common;
    for (const MRefPtr<MNode>& node : nodes) includeAll(common, *node);
    return common;
}

} // namespace quillet
