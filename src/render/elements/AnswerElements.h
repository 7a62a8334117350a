#pragma once

#include "render/elements/PrintGroup.h"
#include "render/elements/TextElements.h"

/// The parts of a question that are outline nodes of their own.
namespace quillet {

class MAnswer;
class MFormattedTextResource;

/// One answer, with its label and marks. Its node is the answer's row, whose parent is the question's node and whose
/// display value is the answer's number. The words True and False have a row without an answer.
class AnswerElement : public PrintGroup {
public:
    AnswerElement(MNode& question, MAnswer* answer, int number);
    ~AnswerElement() override;

    ElementPtr clone() const override;
    MNode* getNode() const override { return row_.get(); }
    int splitHeight(int, int available, bool) override { return available; }

protected:
    AnswerElement(const AnswerElement& other);

private:
    MRefPtr<MAnswer> answer_; ///< Held, because only an answer in memory remembers its row.
    MRefPtr<MNode> row_;
};

/// The feedback of one answer. It can be edited, but not selected.
class FeedbackElement final : public AnswerElement {
public:
    FeedbackElement(MNode& question, MAnswer& answer);

    ElementPtr clone() const override { return std::make_unique<FeedbackElement>(*this); }
};

/// The text of a note or an instruction.
class NoteElement final : public TextElement {
public:
    /// A note that stands in a test by itself, and can be selected.
    explicit NoteElement(MNode& node);
    /// One that a question names. Its node is a row made for the resource.
    explicit NoteElement(MFormattedTextResource& resource);
    NoteElement(const NoteElement& other);
    ~NoteElement() override;

    ElementPtr clone() const override { return std::make_unique<NoteElement>(*this); }
    MNode* getNode() const override { return node_.get(); }

private:
    MRefPtr<MNode> node_;
};

} // namespace quillet
