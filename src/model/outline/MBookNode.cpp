/*
 * Builds a testbank question's ID label from its place in the outline at each call, and files a
 * resource row's name as the question's instruction.
 */
#include "model/outline/MBookNode.h"

#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"

namespace quillet {

MString MBookNode::getIDLabel() const {
    const auto problemSet = getProblemSet();
    const auto parent = getParent();
    const auto question = getQuestion();
    // With neither a parent nor a problem set the label starts at the dash.
    const MString section = parent ? parent->getIDLabel() : problemSet ? problemSet->getTitle() : MString{};
    const int number = problemSet && problemSet->usesRunningNumbers() ? getRunningNumber() : getIndexInParent();
    return MString::concat(section, "-", MString{number},
                           question && question->getOriginTag().contains(kUserOrigin) ? "+" : "");
}

void MBookNode::setRowResource(MQuestion& question, const MString& uniqueName) {
    question.setInstructionName(uniqueName);
}

} // namespace quillet
