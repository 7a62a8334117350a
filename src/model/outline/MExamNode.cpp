/*
 * Ties a test's node to the question it holds: the lock and the note name go to that question,
 * while the label, the movable flag and the page break stay in the node's own record.
 */
#include "model/outline/MExamNode.h"

#include "model/question/MQuestion.h"

namespace quillet {
namespace {

constexpr std::uint16_t kVersionWithFlags = 9;

} // namespace

MRefPtr<MNode> MExamNode::newSiblingNode() const {
    const auto sibling = dbNew<MExamNode>();
    sibling->setIDLabel(kUserOrigin);
    return sibling;
}

// Without a question the node counts as unlocked, and `setLocked` does nothing.
bool MExamNode::isLocked() const {
    const auto question = getQuestion();
    return question && !question->isUnlocked();
}

void MExamNode::setLocked(bool locked) {
    if (const auto question = getQuestion()) question->setUnlocked(!locked);
}

void MExamNode::setRowResource(MQuestion& question, const MString& uniqueName) {
    question.setNoteName(uniqueName);
}

MRefPtr<MObservable> MExamNode::copyContentFrom(const MNode& other) {
    const auto content = MQuestionLeaf::copyContentFrom(other);
    // A copy between documents drops the origin; here it tells the "+" of the author's own question from an edit's.
    const auto source = other.getQuestion();
    // Fetched only after the base call, so that it is the new copy and not the former content.
    const auto copy = getQuestion();
    if (source && copy && source->getOriginTag().contains(kUserOrigin)) copy->setOriginTag(source->getOriginTag());
    return content;
}

void MExamNode::copyFrom(const CDbPersist& other) {
    MQuestionLeaf::copyFrom(other);
    label_ = static_cast<const MExamNode&>(other).label_;
}

void MExamNode::changeFormat(const CDbFormat& from, const CDbFormat& to) {
    // Records older than version 9 have no page break field, so the question's former one is taken
    // over.
    if (const auto question = from.fileVersion < dbFileVersion(kVersionWithFlags) ? getQuestion() : nullptr)
        pageBreak_ = question->getFormerPageBreak();
    MQuestionLeaf::changeFormat(from, to);
}

void MExamNode::listFields(RecordFields& record) {
    MQuestionLeaf::listFields(record);
    record(label_);
    if (record.since(kVersionWithFlags)) record(movable_, pageBreak_);
}

} // namespace quillet
