/*
 * Gathers a document's essay, matching and multiple-part questions while the command is being
 * built and gives them to the delete command as its fixed list.
 */
#include "commands/files/CRemoveIllegalQuestions.h"

#include "model/outline/MBookNode.h"
#include "objectstore/CDbStore.h"
#include "objectstore/query/CDbSelect.h"

namespace quillet {
namespace {

NodeList findIllegalQuestions(MDocument& document) {
    NodeList nodes;
    for (const QuestionType type : {QuestionType::Essay, QuestionType::Matching, QuestionType::MultiplePart}) {
        const CDbLongSelect ofType{QuestionTag::Type, static_cast<std::int32_t>(type)};
        for (const auto& node : document.getStore().each<MBookNode>(ofType))
            if (node->getParentID() != 0) nodes.add(node);
    }
    return nodes;
}

} // namespace

CRemoveIllegalQuestions::CRemoveIllegalQuestions(VDocumentWindow& window)
    : CDeleteCommand(window, findIllegalQuestions(*window.getDocument()), "Remove illegal questions.", Undo::No) {}

bool CRemoveIllegalQuestions::prepare() {
    if (!CDeleteCommand::prepare()) return false;
    // Logging is silenced only once the base has agreed to go on, so a refusal there leaves no
    // scope behind. It lasts until recoverFromFailure or the end of the command.
    quiet_.emplace(kNoLog);
    return true;
}

} // namespace quillet
