/*
 * Turns changes to the rows beneath a question node into changes to the question itself. No list
 * of child rows is kept here: inserting or removing a row edits the question's answers or, through
 * the subclass's setRowResource, its resource, and the row's parent and the dirty mark follow.
 * Steps to a sibling go from the row to its answer, to the neighbouring answer, and back to that
 * answer's row.
 */
#include "model/outline/MQuestionLeaf.h"

#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "objectstore/DbFailure.h"

namespace quillet {
namespace {

/// -1 unless the row shows one of the question's answers.
int positionOfRow(const MQuestion& question, const MNode* row) {
    const auto answer = row ? row->getContent().as<MAnswer>() : nullptr;
    return answer ? question.indexOfAnswer(*answer) : -1;
}

} // namespace

MRefPtr<CDbPersist> MQuestionLeaf::getContent() const {
    const auto question = follow<MQuestion>(content_);
    // Following the reference also renews the question's way back to this node; an unstored
    // question is returned with its owning node unchanged.
    if (question && question->isStored()) question->setOwningNode(self());
    return question;
}

MRefPtr<CDbPersist> MQuestionLeaf::setContent(MRefPtr<CDbPersist> content) {
    const auto previous = getQuestion();
    const auto question = content.as<MQuestion>();
    // The previous question was read before this replaces the reference. Content that is not a
    // question arrives here as null.
    changeIndexedValue([&] { link(content_, question); });
    if (previous) previous->setOwningNode(nullptr);
    if (getQuestion()) question->setResourceManager(getResourceManager());
    return previous;
}

bool MQuestionLeaf::hasUnloadedText() const {
    const auto question = getQuestion();
    return question && question->hasUnloadedText();
}

void MQuestionLeaf::closeTextDocuments() {
    if (const auto question = getQuestion()) question->closeTextDocuments();
}

// Judges a row by its content, so one without content is refused.
bool MQuestionLeaf::acceptsChild(const MNode& row) const {
    const auto content = row.getContent();
    return content && (content->getClassID() == ModelClass::Answer || content->getClassID() == rowResourceClass());
}

void MQuestionLeaf::insertChildAt(MNode& row, InsertPlace place, const MNode* reference) {
    const auto question = getQuestion();
    if (!question) return;
    // Answer rows are not put to acceptsChild, which would refuse one that has no answer yet;
    // insertAnswerRow makes that answer.
    if (row.getClassID() == ModelClass::AnswerNode)
        insertAnswerRow(*question, row, place, reference);
    else if (acceptsChild(row) && row.getClassID() == ModelClass::ResourceNode)
        setRowResource(*question, row.getContent().as<MResource>()->getUniqueName());
    else
        return;
    row.setParent(this);
    setDirty();
}

void MQuestionLeaf::insertAnswerRow(MQuestion& question, MNode& row, InsertPlace place, const MNode* reference) {
    auto answer = row.getContent().as<MAnswer>();
    if (!answer) {
        answer = dbFailNil(getProblemSet())->newAnswer(nullptr);
        // Set before the content, because MRowNode::setContent would otherwise give the row the
        // store of the answer.
        if (!row.getStore()) row.setStore(getStore());
        row.setContent(answer);
    }

    // Positions count from 1. With the reference at 2, Before inserts at 2 and After at 3; After
    // without a reference found appends.
    const int referencePosition = positionOfRow(question, reference);
    if (place == InsertPlace::First)
        question.insertAnswerAt(*answer, 1);
    else if (place == InsertPlace::Before)
        question.insertAnswerAt(*answer, referencePosition);
    else if (place == InsertPlace::After && referencePosition > 0)
        question.insertAnswerAt(*answer, referencePosition + 1);
    else
        question.appendAnswer(*answer);
}

void MQuestionLeaf::removeChild(MNode& row) {
    if (const auto question = getQuestion()) {
        if (row.getContentClassID() == rowResourceClass())
            setRowResource(*question, {});
        else
            question->removeAnswerAt(positionOfRow(*question, &row));
    }
    row.setParent(nullptr);
    setDirty();
}

// A row that shows no answer, such as a resource row, has no neighbours. No row is made here: a
// neighbour whose getAnswerNode() is null gives null.
MRefPtr<MNode> MQuestionLeaf::answerRowBeside(const MNode& row, int offset) const {
    const auto question = getQuestion();
    const int position = question ? positionOfRow(*question, &row) : -1;
    const auto neighbour = position > 0 ? question->getAnswer(position + offset) : nullptr;
    return neighbour ? neighbour->getAnswerNode() : nullptr;
}

void MQuestionLeaf::copyFrom(const CDbPersist& other) {
    MNode::copyFrom(other);
    content_.copyFrom(static_cast<const MQuestionLeaf&>(other).content_);
}

void MQuestionLeaf::listFields(RecordFields& record) {
    MNode::listFields(record);
    record(content_);
}

} // namespace quillet
