#pragma once

#include "model/base/MObservable.h"
#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/CDbPartList.h"

namespace quillet {

class MDocument;
class MFormattedText;
class MNode;

/// One answer choice of a question. Make one with `MProblemSet::newAnswer`.
class MAnswer final : public Observed<MRecord<>> {
public:
    static constexpr ClassID kClassID = ModelClass::Answer;

    MAnswer();
    explicit MAnswer(MRefPtr<MFormattedText> text);
    ~MAnswer() override;

    /// Null only for an answer that is not stored and has none yet; a damaged file's answer that lacks its text gets an
    /// empty one (see `textInPlaceOfMissing`).
    MRefPtr<MFormattedText> getText() const;
    bool hasText() const;

    /// Null when there is none.
    MRefPtr<MFormattedText> getFeedback() const;
    ObjectID getFeedbackID() const { return feedback_.getID(); }
    MRefPtr<MFormattedText> getOrCreateFeedback();
    /// Null deletes the feedback, a stored text becomes it, and an unstored text is copied into it.
    void setFeedback(MRefPtr<MFormattedText> text);

    /// A pinned answer keeps its place when the answers are scrambled.
    bool isPinned() const { return pinned_; }
    void setPinned(bool pinned) { change(pinned_, pinned); }
    bool isCorrect() const { return correct_; }
    void setCorrect(bool correct) { change(correct_, correct); }

    /// Its place, from 1, when the question last saved its answer order.
    int getNumber() const { return number_; }
    void setNumber(int number) { change(number_, static_cast<std::uint16_t>(number)); }

    /// The choices of a matching group are printed in the order of these values.
    int getPosition() const { return position_; }
    void setPosition(int position) { change(position_, static_cast<std::uint16_t>(position)); }
    void savePosition() { change(savedPosition_, position_); }
    void restorePosition() { change(position_, savedPosition_); }

    /// The forms that a typed response is compared with. Positions count from 1.
    int getEvaluatedTextCount() const { return static_cast<int>(evaluatedTexts_.getCount()); }
    /// Null past the end; the first for positions below 1.
    MRefPtr<MFormattedText> getEvaluatedText(int position) const;
    void appendEvaluatedText(MFormattedText& text);
    void insertEvaluatedText(MFormattedText& text, int position);
    /// The text stays in the store.
    void removeEvaluatedText(int position);
    /// Treats `text` as `setFeedback` does; null also removes the entry.
    void setEvaluatedText(int position, MRefPtr<MFormattedText> text);

    /// The row that shows this answer in a window; not stored. The row must know its answer by ID only.
    MRefPtr<MNode> getAnswerNode() const;
    void setAnswerNode(MRefPtr<MNode> node);

    /// Takes copies of the other answer's texts, with the resources they use, and its two flags.
    void copyAnswerFrom(const MAnswer& other, MDocument* source, MDocument& target);

    ClassID getClassID() const override { return kClassID; }
    MRefPtr<MObservable> getParentObservable() const override { return nullptr; }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;

    CDbIDRef text_{this};
    CDbIDRef feedback_{this};
    CDbPartList evaluatedTexts_{this, ModelClass::FormattedText, CDbPartList::Order::Insertion};
    MRefPtr<MNode> answerNode_;
    std::uint16_t number_ = 0;
    std::uint16_t position_ = 0;
    std::uint16_t savedPosition_ = 0;
    bool pinned_ = false;
    bool correct_ = false;
};

} // namespace quillet
