/*
 * Builds the elements for answers, feedback and notes, and makes sure that each has the node by
 * which selection and editing find it. Where the model has no node to offer, a fresh one is made.
 */
#include "render/elements/AnswerElements.h"

#include "model/outline/MRowNodes.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/text/MFormattedText.h"

namespace quillet {

namespace {

// Without an answer every call makes a new row, which takes its parent and problem set from the
// question.
MRefPtr<MNode> rowFor(MNode& question, MAnswer* answer) {
    if (answer) return MAnswerNode::rowFor(*answer, question);
    const auto row = dbNew<MAnswerNode>();
    row->setParent(&question);
    row->setProblemSetID(question.getProblemSetID());
    return row;
}

// Null when the node's content is no formatted text.
MRefPtr<MFormattedText> textOfNote(const MNode& node) {
    const auto resource = node.getContent().as<MFormattedTextResource>();
    return resource ? resource->getText() : nullptr;
}

} // namespace

// answer_ is declared before row_, so the answer is already held when its row is asked for.
AnswerElement::AnswerElement(MNode& question, MAnswer* answer, int number)
    : answer_(answer), row_(rowFor(question, answer)) {
    row_->setDisplayValue(number);
    setSelectable(true);
}

AnswerElement::AnswerElement(const AnswerElement& other) = default;
AnswerElement::~AnswerElement() = default;

ElementPtr AnswerElement::clone() const {
    return ElementPtr{new AnswerElement(*this)};
}

FeedbackElement::FeedbackElement(MNode& question, MAnswer& answer)
    : AnswerElement(question, &answer, question.getQuestion()->indexOfAnswer(answer)) {
    // Undoes what the base constructor has just set.
    setSelectable(false);
}

NoteElement::NoteElement(MNode& node) : TextElement(textOfNote(node)), node_(&node) {
    setKind(QuestionTag::Note);
    setSelectable(true);
}

NoteElement::NoteElement(MFormattedTextResource& resource)
    : TextElement(resource.getText()), node_(dbNew<MResourceNode>()) {
    node_->setContent(&resource);
}

NoteElement::NoteElement(const NoteElement& other) = default;
NoteElement::~NoteElement() = default;

} // namespace quillet
