#pragma once

#include "render/elements/QuestionElements.h"

namespace quillet {

class MAnswer;

/// A premise of a matching block or, in a key, its number and the letter of its match.
class MatchingQuestionRow final : public QuestionElement {
public:
    MatchingQuestionRow(MNode& node, ItemFlags displayCode, MString letter);

    ElementPtr clone() const override { return std::make_unique<MatchingQuestionRow>(*this); }
    const MString& getLetter() const { return letter_; }
    void setLetter(MString letter) {
        if (std::exchange(letter_, std::move(letter)) != letter_) forgetItem();
    }

private:
    std::unique_ptr<AbstractItem> makeItem() const override;

    MString letter_;
};

class MatchingAnswerEntry;
class MatchingBlankCell;

/// Whether a matching block lists the answer among its choices. A foil that was never typed is none; an empty right
/// answer still is where the context shows empty answers, so that its premise has a letter to point to. Every other
/// list of a matching run's choices (the learning-system packages among them) keeps to this one.
[[nodiscard]] bool listsAsMatchingChoice(const MAnswer& answer, bool showEmptyAnswers);

/// A run of matching questions: their instruction, the premises on the left, all their choices once each, lettered, on
/// the right, and a blank beside each premise. With the display code of a key or an answer sheet it has only the rows.
///
/// Add the questions, drop those that do not fit, then finish it. A finished block can still be cut; its letters stay.
///
/// Premises and choices share the width beside the blanks equally, unless a word of one side would be cut in the
/// middle where the other side can spare the room: then that side takes what it needs. Where the two sides together
/// need more than that, as in a narrow column, the gaps and the blanks narrow as far as a letter still fits, and each
/// side has the room its widest word needs; a word is cut only where it is wider than all the room there is.
class MatchingGroupBlock final : public PrintGroup {
public:
    /// As wide as `column`, which it borrows as its parent.
    MatchingGroupBlock(ItemFlags displayCode, PrintElement& column);

    /// Empty.
    ElementPtr clone() const override;

    /// `letter` is for the row of a key; a block with choices works its own out.
    void addQuestion(MNode& node, const MString& letter = {});
    int getRowCount() const { return static_cast<int>(rows_.size()); }
    /// Each text once, so a foil adds one and two questions of one match share one.
    int getChoiceCount() const { return static_cast<int>(entries_.size()); }
    int getInstructionHeight() const { return instruction_ ? instruction_->getHeight() : 0; }
    /// How many of its questions fit that height, with their choices.
    int fitCount(int height) const;
    /// False, with no change, unless it has that many.
    bool keepQuestions(int count);
    /// Puts the choices into the order of their positions, and letters them.
    void finishAnswers();
    void buildElements();
    /// "Answers:" and each number with its letter, in lines as wide as the block.
    ElementPtr makeAnswerList();

    MString textForNode(const MNode& node) const override;
    void listTextsForNodes(const NodeTexts& visit) const override;
    int splitHeight(int width, int available, bool mustSplit) override;
    ElementPtr splitAt(int height) override;

private:
    /// The block's width, across from its left: premises, a gap, choices, a gap, blanks.
    struct Share {
        int premises = 0, choices = 0, gap = 0, blanks = 0;
        bool operator==(const Share&) const = default;
    };

    bool hasChoices() const { return (displayCode_ & ItemFlag::TextOutput) == 0; }
    /// Premises and choices alike, when neither needs more.
    Share evenShare() const;
    int premiseWidth() const { return share_.premises; }
    int choiceWidth() const { return share_.choices; }
    void shareWidth();
    int heightOf(int rowCount) const;
    template <class Element>
    Element* adopt(std::unique_ptr<Element> element, int width);
    void addChoice(MNode& question, MAnswer& answer);
    template <class Element>
    void moveOverflow(std::vector<Element*>& parts, std::vector<Element*>& moved, MatchingGroupBlock& rest, int bottom);
    template <class Element>
    void moveChild(Element* element, MatchingGroupBlock& to);
    void arrange();

    ItemFlags displayCode_;
    InstructionElement* instruction_ = nullptr; ///< These all name children.
    std::vector<MatchingQuestionRow*> rows_;
    std::vector<MatchingAnswerEntry*> entries_;
    std::vector<MatchingBlankCell*> cells_;    ///< None beside the later piece of a row.
    int widestPremise_ = 0, widestChoice_ = 0; ///< The least widths that cut no word of any premise or choice.
    int widestBlank_ = 0;                      ///< The least width of a blank that still holds a letter.
    Share share_;
};

} // namespace quillet
