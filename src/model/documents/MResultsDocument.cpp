/*
 * Keeps one root node for a fetched question and makes it on first request.
 */
#include "model/documents/MResultsDocument.h"

#include "model/question/MQuestion.h"
#include "model/search/MPickingList.h"
#include "objectstore/CDbStore.h"

namespace quillet {

MResultsDocument::MResultsDocument() : MDocument({}) {}
MResultsDocument::~MResultsDocument() = default;

MRefPtr<MQuestionNode> MResultsDocument::newRootNode() {
    root_ = dbNew<MQuestionNode>();
    root_->setStore(&getStore());
    return root_;
}

MRefPtr<MQuestionNode> MResultsDocument::getRootNode() {
    // newRootNode sets root_ itself, so the content given to its answer is already in the
    // document's root.
    if (!root_) newRootNode()->setContent(getStore().findFirst<MQuestion>());
    return root_;
}

} // namespace quillet
