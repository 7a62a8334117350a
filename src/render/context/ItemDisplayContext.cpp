/*
 * Answers questions about a node that need its definition, working out the question's form from
 * virtual settings that a subclass may override.
 */
#include "render/context/ItemDisplayContext.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"

namespace quillet {

DisplayType ItemDisplayContext::displayTypeOf(const MNode& node) const {
    return getQuestionDisplayType(node.getQuestion().get(), getVocabularyForm(), !getBimodalMode(),
                                  showTrueFalseAsChoice());
}

MString ItemDisplayContext::getLocationText(const MNode& node) const {
    return node.getLocationText();
}

MString ItemDisplayContext::getLabelText(const MNode& node) const {
    return node.getLabel();
}

int ItemDisplayContext::getIndentLevel(const MNode& node) const {
    constexpr int kChapterLevel = 2;
    // Level 2 gives 0 and level 4 gives 2; a level below 2 gives a negative indent.
    return node.getLevel() - kChapterLevel;
}

} // namespace quillet
