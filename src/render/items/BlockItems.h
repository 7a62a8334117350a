#pragma once

#include "render/items/QuestionItem.h"

/// The pieces of a question from which page layouts put their blocks together.
namespace quillet {

/// Only the type heading, note, instruction and points.
class QuestionHeaderItem final : public QuestionItem {
public:
    QuestionHeaderItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
        : QuestionItem(node, context, flags, HasHeader) {}
};

/// One choice of a matching block, with its letter. It shows only with `ItemFlag::Question`.
class AnswerChoiceItem final : public QuestionItem {
public:
    AnswerChoiceItem(MNode& node, MAnswer& answer, const ItemDisplayContext& context, ItemFlags flags,
                     int choiceNumber = 0);
    ~AnswerChoiceItem() override;

    void setChoiceNumber(int number) { choiceNumber_ = number; }
    static MString getLetterLabel(int number);

    MString getNumberLabel() const override { return getLetterLabel(choiceNumber_); }
    int getIconColumnWidth() const override { return 0; }

private:
    /// A key names the letters, so they show even where question numbers do not.
    bool showsNumber() const override { return true; }
    MString getNumberPattern() const override;
    MRefPtr<MFormattedText> getBodyText() const override;
    void drawBody(OutputDevice& part) override;

    MRefPtr<MAnswer> answer_;
    int choiceNumber_;
};

/// A question whose answer is a given text: a premise of a matching block and the letter of its match.
class FixedAnswerItem final : public QuestionItem {
public:
    FixedAnswerItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags, MString answer);

private:
    TextExtent measureAnswer(int width, OutputDevice& device) override;
    void drawAnswer(OutputDevice& part, int ascent) override;

    MString answer_;
};

/// Only the numbered answer blank, across the whole device; nothing unless the part codes ask for blanks.
class AnswerBlankItem final : public QuestionItem {
public:
    AnswerBlankItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
        : QuestionItem(node, context, flags, HasBody | HasPartCodes) {}

    int measureHeight(int width, OutputDevice& device) override;
    void draw(OutputDevice& device) override;
    int getBlankColumnWidth(const OutputDevice& device) const override;
    /// The number and a line long enough for a letter.
    int measureLeastWidth(OutputDevice& device) override;

private:
    TextExtent measureLine(const OutputDevice& device) const;
};

} // namespace quillet
