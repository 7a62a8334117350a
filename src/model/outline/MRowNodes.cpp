/*
 * Ties outline rows to the resource or answer they show. A row holds its content by ID and follows
 * that ID on each read. setResource and setAnswer go through the virtual setContent, so an answer
 * row also registers itself with its answer, where rowFor looks for it the next time.
 */
#include "model/outline/MRowNodes.h"

#include "model/documents/MDocument.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "objectstore/DbFailure.h"

namespace quillet {

MRefPtr<CDbPersist> MRowNode::setContent(MRefPtr<CDbPersist> content) {
    const auto previous = getContent();
    // Only a row without a store takes its content's store; one that has a store keeps it. Null
    // content is kept as ID 0.
    if (content && !getStore()) setStore(content->getStore());
    content_.setID(content ? content->getID() : 0);
    setDirty();
    return previous;
}

void MRowNode::copyFrom(const CDbPersist& other) {
    MNode::copyFrom(other);
    const auto& source = static_cast<const MRowNode&>(other);
    content_.copyFrom(source.content_);
    locked_ = source.locked_;
}

void MRowNode::listFields(RecordFields& record) {
    MNode::listFields(record);
    record(content_, locked_);
}

MRefPtr<MResource> MResourceNode::getResource() const {
    return follow<MResource>(content_);
}

MRefPtr<MResource> MResourceNode::setResource(MRefPtr<MResource> resource) {
    return setContent(resource).as<MResource>();
}

MRefPtr<CDbPersist> MResourceNode::getContent() const {
    return getResource();
}

MRefPtr<MObservable> MResourceNode::copyContentFrom(const MNode& other) {
    // If the other node shows no resource, this one keeps its own.
    if (const auto resource = other.getContent().as<MResource>())
        setResource(dbFailNil(getResourceManager())->importResource(*resource));
    return getContentObservable();
}

MRefPtr<MAnswerNode> MAnswerNode::rowFor(MAnswer& answer, MNode& questionNode) {
    auto row = answer.getAnswerNode().as<MAnswerNode>();
    if (!row) {
        row = dbNew<MAnswerNode>();
        row->setAnswer(&answer);
    }
    // Set on a reused row too, so that it moves to the question node passed this time.
    row->setProblemSetID(questionNode.getProblemSetID());
    row->setParent(&questionNode);
    return row;
}

MRefPtr<MAnswer> MAnswerNode::getAnswer() const {
    return follow<MAnswer>(content_);
}

MRefPtr<MAnswer> MAnswerNode::setAnswer(MRefPtr<MAnswer> answer) {
    return setContent(answer).as<MAnswer>();
}

MRefPtr<CDbPersist> MAnswerNode::getContent() const {
    return getAnswer();
}

MRefPtr<CDbPersist> MAnswerNode::setContent(MRefPtr<CDbPersist> content) {
    // Null or content of another class registers nothing, but still reaches the base and replaces
    // the ID.
    if (const auto answer = content.as<MAnswer>()) answer->setAnswerNode(this);
    return MRowNode::setContent(content);
}

MRefPtr<MObservable> MAnswerNode::copyContentFrom(const MNode& other) {
    if (const auto source = other.getContent().as<MAnswer>()) {
        // This row must already belong to a document, which makes the missing answer and is the
        // target of the copy.
        const auto document = dbFailNil(MDocument::documentOf(this));
        if (!getAnswer()) setAnswer(document->newAnswer(nullptr));
        getAnswer()->copyAnswerFrom(*source, MDocument::documentOf(source.get()).get(), *document);
    }
    return getContentObservable();
}

} // namespace quillet
