/*
 * Implements an answer as a stored record that refers to its text and feedback by ID and keeps its
 * evaluated texts in a part list. The getters look the texts up on demand, and `getText` and
 * `getOrCreateFeedback` may link a new one while doing so. `copyAnswerFrom` copies the texts
 * themselves into a target document, whereas `copyFrom` takes over another answer field by field.
 */
#include "model/question/MAnswer.h"

#include "model/outline/MNode.h"
#include "model/question/TextLinks.h"

namespace quillet {

MAnswer::MAnswer() = default;

MAnswer::MAnswer(MRefPtr<MFormattedText> text) {
    link(text_, text);
}

MAnswer::~MAnswer() = default;

MRefPtr<MFormattedText> MAnswer::getText() const {
    if (auto text = follow<MFormattedText>(text_)) return text;
    // Null is returned only if no text was ever linked and the answer is not stored. An ID that
    // leads nowhere goes on to the replacement, even in an unstored answer.
    if (text_.getID() == 0 && !isStored()) return nullptr;
    // Every stored answer has a text, and a damaged file's answer is shown with an empty one in place of its own.
    auto& self = const_cast<MAnswer&>(*this);
    const auto text = textInPlaceOfMissing(self);
    // A replacement that is not stored is handed out without being linked, so the answer still
    // lacks a text of its own afterwards.
    if (text->isStored()) self.link(self.text_, text);
    return text;
}

bool MAnswer::hasText() const {
    return unlessEmpty(getText()) != nullptr;
}

MRefPtr<MFormattedText> MAnswer::getFeedback() const {
    return follow<MFormattedText>(feedback_);
}

MRefPtr<MFormattedText> MAnswer::getOrCreateFeedback() {
    if (!getFeedback()) link(feedback_, newTextBeside(*this));
    return getFeedback();
}

void MAnswer::setFeedback(MRefPtr<MFormattedText> text) {
    link(feedback_, successorText(*this, getFeedback(), text));
}

MRefPtr<MFormattedText> MAnswer::getEvaluatedText(int position) const {
    return evaluatedTexts_.at<MFormattedText>(std::max(position, 1) - 1);
}

void MAnswer::appendEvaluatedText(MFormattedText& text) {
    evaluatedTexts_.add(text);
}

void MAnswer::insertEvaluatedText(MFormattedText& text, int position) {
    evaluatedTexts_.insertAt(std::max(position, 1) - 1, text);
}

void MAnswer::removeEvaluatedText(int position) {
    if (position >= 1) evaluatedTexts_.removeAt(position - 1);
}

void MAnswer::setEvaluatedText(int position, MRefPtr<MFormattedText> text) {
    position = std::max(position, 1);
    const auto current = getEvaluatedText(position);
    const auto successor = successorText(*this, current, text);
    // Stands before the early return, so the answer is marked as changed even when the same text
    // object stays in place.
    setDirty();
    if (successor == current) return;

    // The entry leaves the list before the old text is given up, so the list does not refer to a
    // text that is gone. The successor then goes in at the same position, which keeps the other
    // texts in their places.
    removeEvaluatedText(position);
    successorText(*this, current, nullptr);
    if (successor) insertEvaluatedText(*successor, position);
}

MRefPtr<MNode> MAnswer::getAnswerNode() const {
    return answerNode_;
}

void MAnswer::setAnswerNode(MRefPtr<MNode> node) {
    answerNode_ = std::move(node);
}

void MAnswer::copyAnswerFrom(const MAnswer& other, MDocument* source, MDocument& target) {
    pinned_ = other.pinned_;
    correct_ = other.correct_;
    // The copy belongs to no saved order yet; with number 0, `restoreAnswerOrder` sorts it behind
    // the numbered answers.
    number_ = position_ = savedPosition_ = 0;

    const auto text = other.getText();
    link(text_, text ? copyTextInto(target, *text, source, getText()) : nullptr);
    // Feedback that is empty counts as none, so the copy gets no feedback for it.
    const auto feedback = unlessEmpty(other.getFeedback());
    link(feedback_, feedback ? copyTextInto(target, *feedback, source, getFeedback()) : nullptr);

    // Emptied first, so that the copy ends up with just the other answer's texts, in their order.
    evaluatedTexts_.removeAll();
    for (const auto& evaluated : other.evaluatedTexts_.each<MFormattedText>())
        appendEvaluatedText(*copyTextInto(target, *evaluated, source));
}

void MAnswer::copyFrom(const CDbPersist& other) {
    Observed::copyFrom(other);
    // The cast is unchecked, so `other` must be an `MAnswer`. `answerNode_` is not taken over, as
    // that row shows the other answer.
    const auto& source = static_cast<const MAnswer&>(other);
    text_.copyFrom(source.text_);
    feedback_.copyFrom(source.feedback_);
    evaluatedTexts_.copyFrom(source.evaluatedTexts_);
    pinned_ = source.pinned_;
    correct_ = source.correct_;
    number_ = source.number_;
    position_ = source.position_;
    savedPosition_ = source.savedPosition_;
}

void MAnswer::listFields(RecordFields& record) {
    // The order of the fields and their version numbers make up the stored format. A record from
    // before version 3 holds no feedback, for example, so a new field belongs at the end under a
    // higher version.
    record(text_, pinned_, correct_, number_);
    if (record.since(2)) record(position_, savedPosition_);
    if (record.since(3)) record(feedback_);
    if (record.since(9)) record(evaluatedTexts_);
}

} // namespace quillet
