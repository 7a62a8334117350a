/*
 * Lays out a run of matching questions as columns of premises, lettered choices and blanks, or as
 * bare rows for a key. Each added question brings its row, its blank and those of its choices that
 * are not yet listed, after which the widths are shared out again and everything is stacked anew.
 * The caller then drops what does not fit and finishes the block, which sorts the choices and
 * gives the rows their final letters. The block owns its parts as children, while the vectors and
 * the blanks hold plain pointers to them, so every removal or move has to update both.
 */
#include "render/pages/MatchingGroupBlock.h"

#include "model/outline/MRowNodes.h"
#include "model/question/MAnswer.h"
#include "model/resources/NameList.h"
#include "model/text/MFormattedText.h"
#include "render/elements/FlowBlock.h"
#include "render/elements/TextElements.h"
#include "render/items/BlockItems.h"
#include "render/items/Labels.h"

#include <algorithm>

namespace quillet {

namespace {

constexpr int kColumnGap = kRenderResolution / 4;
/// The rows leave room at their right as well, so that even this keeps the columns apart.
constexpr int kNarrowColumnGap = kRenderResolution / 12;
constexpr int kBlankWidth = 3 * kRenderResolution / 4;

/// Two pictures have the same plain text, so the resources they name are compared as well.
bool readTheSame(const MRefPtr<MFormattedText>& first, const MRefPtr<MFormattedText>& second) {
    // Two missing texts count as the same, so right answers without any text object share a single
    // choice.
    if (!first || !second) return !first && !second;
    if (first->getPlainText() != second->getPlainText() || !first->contentEquals(second)) return false;
    NameList firstNames, secondNames;
    first->collectResourceNames(firstNames);
    second->collectResourceNames(secondNames);
    return std::ranges::equal(firstNames, secondNames);
}

// Moves the parts without measuring them, so their heights must already be right for their widths.
// Returns the y below the last part, or the starting y for an empty column.
template <class Element>
int stack(const std::vector<Element*>& parts, gfx::Point position) {
    for (Element* part : parts) {
        part->moveTo(position);
        position.y += part->getHeight();
    }
    return position.y;
}

void resize(PrintElement& element, int width) {
    element.setRect(gfx::Rect::at(element.getRect().topLeft(), {width, element.measureHeight(width)}));
}

/// `room` between premises and choices, each side given the least width that cuts none of its words where it can be.
/// A side whose words cannot all fit bears the shortfall, so that the other side's words stay whole where they can.
std::pair<int, int> shareByNeed(int room, int premises, int choices) {
    // With a room of 100 and needs of 70 and 20, the spare 10 is halved: the premises get 75 and
    // the choices 25.
    if (premises + choices <= room) {
        const int premiseShare = premises + (room - premises - choices) / 2;
        return {premiseShare, room - premiseShare};
    }
    // Here the needs exceed the room. With a room of 100 and needs of 90 and 30, the choices keep
    // their 30 and the premises get 70. Only when both sides need more than half is the room
    // simply halved.
    if (choices <= room / 2) return {room - choices, choices};
    if (premises <= room / 2) return {premises, room - premises};
    return {room / 2, room - room / 2};
}

} // namespace

/// One choice, for all the questions that have an answer with its text. Selecting it selects them.
class MatchingAnswerEntry final : public ItemElement {
public:
    struct Use {
        MRefPtr<MNode> question;
        MRefPtr<MAnswer> answer;
        int row; ///< From 0, in the block that the question was added to.
    };

    // The element belongs to the question that first brought the text, while getNode gives the row
    // of that question's answer. Uses are added in row order, so the first use is the last to go
    // when questions are dropped, and both stay valid as long as the entry exists.
    MatchingAnswerEntry(const Use& first, ItemFlags displayCode, int number)
        : ItemElement(*first.question, displayCode), uses{first},
          answerRow_(MAnswerNode::rowFor(*first.answer, *first.question)), number_(number) {
        setSelectable(true);
        setEditable(!node().isLocked());
    }

    ElementPtr clone() const override { return std::make_unique<MatchingAnswerEntry>(*this); }
    MNode* getNode() const override { return answerRow_.get(); }
    MAnswer& answer() const { return *uses.front().answer; }

    // The height was measured with the old letter, so a new number discards it; finishAnswers
    // measures again straight afterwards.
    void setNumber(int number) {
        if (std::exchange(number_, number) != number) forgetMeasure();
    }

    // Gives a letter only where the answer is right for that question. A foil with the same text
    // yields an empty string, which the block takes as a sign to look at the next entry.
    MString textForNode(const MNode& question) const override {
        const auto isMatch = [&](const Use& use) { return use.question == &question && use.answer->isCorrect(); };
        return std::ranges::any_of(uses, isMatch) ? matchingLetterLabel(number_) : MString{};
    }
    // Visits a question once for each of its right answers, so one with two of them is reported
    // twice.
    void listTextsForNodes(const NodeTexts& visit) const override {
        for (const Use& use : uses)
            if (use.answer->isCorrect()) visit(*use.question, matchingLetterLabel(number_));
    }

    void select() override {
        // The rows are looked up through the parent, so the entry must be in a block. A question
        // for which the lookup finds no row is passed over.
        for (const Use& use : uses)
            if (PrintElement* row = getParent()->findElementForNode(*use.question)) row->select();
    }

    std::vector<Use> uses;

private:
    std::unique_ptr<AbstractItem> makeItem() const override {
        return std::make_unique<AnswerChoiceItem>(node(), answer(), getDisplayContext(), getDisplayCode(), number_);
    }

    MRefPtr<MNode> answerRow_;
    int number_;
};

class MatchingBlankCell final : public ItemElement {
public:
    explicit MatchingBlankCell(MatchingQuestionRow& beside)
        : ItemElement(*beside.getNode(), beside.getDisplayCode()), row(&beside) {}

    ElementPtr clone() const override { return std::make_unique<MatchingBlankCell>(*this); }

    // Borrowed from the block. arrange takes the blank's top and bottom from this row, and splitAt
    // uses it to keep the two together, so the cell has to be removed before its row is destroyed.
    const MatchingQuestionRow* row;

private:
    std::unique_ptr<AbstractItem> makeItem() const override {
        return std::make_unique<AnswerBlankItem>(node(), getDisplayContext(), getDisplayCode());
    }
};

MatchingQuestionRow::MatchingQuestionRow(MNode& node, ItemFlags displayCode, MString letter)
    : QuestionElement(node, displayCode), letter_(std::move(letter)) {}

// The letter is handed over when the item is built, which is why setLetter forgets the item when
// the letter changes.
std::unique_ptr<AbstractItem> MatchingQuestionRow::makeItem() const {
    return std::make_unique<FixedAnswerItem>(node(), getDisplayContext(), getDisplayCode(), letter_);
}

bool listsAsMatchingChoice(const MAnswer& answer, bool showEmptyAnswers) {
    return answer.hasText() || (answer.isCorrect() && showEmptyAnswers);
}

MatchingGroupBlock::MatchingGroupBlock(ItemFlags displayCode, PrintElement& column) : displayCode_(displayCode) {
    setParent(&column);
    setRect(gfx::Rect::at({}, {column.getWidth(), 0}));
    share_ = evenShare();
}

ElementPtr MatchingGroupBlock::clone() const {
    return std::make_unique<MatchingGroupBlock>(displayCode_, *getParent());
}

// Without choices the premises take the whole width. Otherwise two gaps and the blanks come off
// first: in a block five times kRenderResolution wide these take 1/2 and 3/4 of it, which leaves
// each column 1 7/8.
MatchingGroupBlock::Share MatchingGroupBlock::evenShare() const {
    if (!hasChoices()) return {.premises = getWidth()};
    const int column = (getWidth() - 2 * kColumnGap - kBlankWidth) / 2;
    return {.premises = column, .choices = column, .gap = kColumnGap, .blanks = kBlankWidth};
}

template <class Element>
Element* MatchingGroupBlock::adopt(std::unique_ptr<Element> element, int width) {
    Element& child = addChild(std::move(element));
    resize(child, width);
    return &child;
}

void MatchingGroupBlock::addQuestion(MNode& node, const MString& letter) {
    // Only the first question can bring an instruction, so the heading of the whole run comes from
    // that question's node.
    if (rows_.empty() && (hasChoices() || getDisplayContext().numbersRestartWithEachType()))
        instruction_ = adopt(std::make_unique<InstructionElement>(node, displayCode_), getWidth());
    // A key shows only the heading of a type, and only where the numbers restart.
    if (instruction_ && !hasChoices() && instruction_->getHeight() == 0) {
        removeChild(*instruction_);
        instruction_ = nullptr;
    }
    // Until the choices are lettered, any letter stands in for the height of the row's own.
    rows_.push_back(adopt(std::make_unique<MatchingQuestionRow>(node, displayCode_, letter.isEmpty() ? "A" : letter),
                          premiseWidth()));
    if (!hasChoices()) rows_.back()->setSelectable(false);
    if (hasChoices()) {
        widestPremise_ = std::max(widestPremise_, rows_.back()->measureLeastWidth());
        // Added without a size, since arrange gives the cell its rectangle from the share and from
        // its row.
        cells_.push_back(&addChild(std::make_unique<MatchingBlankCell>(*rows_.back())));
        widestBlank_ = std::max(widestBlank_, cells_.back()->measureLeastWidth());
        for (const auto& answer : node.getQuestion()->getAnswers())
            if (listsAsMatchingChoice(*answer, getDisplayContext().showEmptyAnswers())) addChoice(node, *answer);
        // Has to follow the choices, because they may have raised widestChoice_, and come before
        // arrange, because a new share changes the heights that are stacked.
        shareWidth();
    }
    arrange();
}

// Starts from the even share each time rather than from the last one, so the result depends only
// on the widest needs so far. The rows and choices are measured again only if the share differs.
void MatchingGroupBlock::shareWidth() {
    Share share = evenShare();
    const int even = share.premises;
    if (widestPremise_ + widestChoice_ <= 2 * even) {
        // One side takes no more than the other spares, so that the sides stay even wherever they can.
        const int widening = std::max(widestPremise_ - even, 0) - std::max(widestChoice_ - even, 0);
        share.premises += widening;
        share.choices -= widening;
    } else {
        int lacking = widestPremise_ + widestChoice_ - 2 * even;
        // The gaps give way first, each by the same amount, down to the narrow gap. Rounding up
        // may take one unit too many: a lack of 25 takes 13 from each gap and leaves -1, which the
        // clamp below turns into 0 so that the blanks do not grow.
        const int gapTaken = std::min((lacking + 1) / 2, kColumnGap - kNarrowColumnGap);
        share.gap -= gapTaken;
        lacking -= 2 * gapTaken;
        // The blanks give up what is still lacking, but stay wide enough for a letter. The inner
        // maximum keeps the upper bound of the clamp from falling below its lower one.
        share.blanks -= std::clamp(lacking, 0, std::max(share.blanks - widestBlank_, 0));
        const int room = getWidth() - 2 * share.gap - share.blanks;
        std::tie(share.premises, share.choices) = shareByNeed(room, widestPremise_, widestChoice_);
    }
    // After the exchange share_ holds the new widths, which premiseWidth and choiceWidth return in
    // the loops below.
    if (std::exchange(share_, share) == share) return;
    for (MatchingQuestionRow* row : rows_) resize(*row, premiseWidth());
    for (MatchingAnswerEntry* entry : entries_) resize(*entry, choiceWidth());
}

void MatchingGroupBlock::addChoice(MNode& question, MAnswer& answer) {
    // The row of this question is already in rows_, so its index is one less than the count.
    const MatchingAnswerEntry::Use use{&question, &answer, getRowCount() - 1};
    const auto text = answer.getText();
    for (MatchingAnswerEntry* entry : entries_)
        if (readTheSame(entry->answer().getText(), text)) return entry->uses.push_back(use);
    // Provisional, in order of arrival; finishAnswers numbers the choices again once they are
    // sorted.
    const int number = static_cast<int>(entries_.size()) + 1;
    entries_.push_back(adopt(std::make_unique<MatchingAnswerEntry>(use, displayCode_, number), choiceWidth()));
    widestChoice_ = std::max(widestChoice_, entries_.back()->measureLeastWidth());
}

// Places the parts from their current heights and sets the block's own height to the taller
// column. The rows must be stacked before the blanks are placed, since each blank copies the top
// and bottom of its row. Call it after any change to the parts or their sizes.
void MatchingGroupBlock::arrange() {
    const gfx::Rect rect = getRect();
    if (instruction_) instruction_->moveTo(rect.topLeft());
    const int top = rect.top + getInstructionHeight();
    const int choicesLeft = rect.left + share_.premises + share_.gap;
    const int blanksLeft = choicesLeft + share_.choices + share_.gap;
    const int bottom = std::max(stack(rows_, {rect.left, top}), stack(entries_, {choicesLeft, top}));
    for (MatchingBlankCell* cell : cells_) {
        const gfx::Rect& row = cell->row->getRect();
        cell->setRect({blanksLeft, row.top, blanksLeft + share_.blanks, row.bottom});
    }
    setRect({rect.left, rect.top, rect.right, bottom});

    // Reading order is column by column.
    std::vector<ElementPtr> parts = takeChildren();
    // Sorts the children by left edge, then by top. The elements themselves are moved and not
    // copied, so the pointers in rows_, entries_ and cells_ still hold.
    std::ranges::stable_sort(parts, {}, [](const ElementPtr& part) {
        return std::pair{part->getRect().left, part->getRect().top};
    });
    for (ElementPtr& part : parts) insertChild(getChildren().size(), std::move(part));
}

// Counts a choice from the row that first used it, so a shared one is counted once. With three
// rows of 20 and choices of 15, two first used by row 0 and one each by rows 1 and 2, two
// questions need the greater of 40 and 45, plus the instruction.
int MatchingGroupBlock::heightOf(int rowCount) const {
    int questions = 0;
    for (int row = 0; row < rowCount; ++row) questions += rows_[static_cast<std::size_t>(row)]->getHeight();
    int answers = 0;
    for (const MatchingAnswerEntry* entry : entries_)
        if (entry->uses.front().row < rowCount) answers += entry->getHeight();
    return getInstructionHeight() + std::max(questions, answers);
}

// Gives 0 when not even the first question fits together with its choices and the instruction.
int MatchingGroupBlock::fitCount(int height) const {
    int count = getRowCount();
    while (count > 0 && heightOf(count) > height) --count;
    return count;
}

bool MatchingGroupBlock::keepQuestions(int count) {
    if (count < 0 || count > getRowCount()) return false;
    const auto dropFrom = [this, count](auto& parts) {
        for (; std::ssize(parts) > count; parts.pop_back()) removeChild(*parts.back());
    };
    // The blanks go before the rows that they point to.
    dropFrom(cells_);
    dropFrom(rows_);
    // A choice goes only when no remaining question uses it. Removing the child also destroys it,
    // since the returned owner is not kept, and its pointer is erased in the same pass.
    std::erase_if(entries_, [this, count](MatchingAnswerEntry* entry) {
        std::erase_if(entry->uses, [count](const auto& use) { return use.row >= count; });
        return entry->uses.empty() && removeChild(*entry);
    });
    arrange();
    return true;
}

void MatchingGroupBlock::finishAnswers() {
    if (!hasChoices()) return;
    // A selection sort: which of two equal positions comes first decides the letters of tests already handed out.
    const auto position = [](const MatchingAnswerEntry* entry) { return entry->answer().getPosition(); };
    for (auto place = entries_.begin(); place != entries_.end(); ++place)
        std::iter_swap(place, std::ranges::min_element(place, entries_.end(), {}, position));

    int number = 0;
    for (MatchingAnswerEntry* entry : entries_) {
        entry->setNumber(++number);
        resize(*entry, choiceWidth());
    }
    // Needs the final numbers from the loop above. Where several choices are right for a question,
    // the row shows the first letter among them.
    for (MatchingQuestionRow* row : rows_) row->setLetter(textForNode(*row->getNode()));
    arrange();
}

void MatchingGroupBlock::buildElements() {
    if (instruction_) instruction_->buildElements(getWidth());
    for (MatchingQuestionRow* row : rows_) row->buildElements(premiseWidth());
    for (MatchingAnswerEntry* entry : entries_) entry->buildElements(choiceWidth());
    // Building can leave the parts with other heights, so they are stacked once more.
    arrange();
}

MString MatchingGroupBlock::textForNode(const MNode& node) const {
    for (const MatchingAnswerEntry* entry : entries_)
        if (MString letter = entry->textForNode(node); !letter.isEmpty()) return letter;
    return {};
}

void MatchingGroupBlock::listTextsForNodes(const NodeTexts& visit) const {
    for (const MatchingAnswerEntry* entry : entries_) entry->listTextsForNodes(visit);
}

ElementPtr MatchingGroupBlock::makeAnswerList() {
    auto list = std::make_unique<FlowBlock>(*getParent());
    if (rows_.empty()) return list;
    const ItemDisplayContext& context = getDisplayContext();
    const MFont style = context.getLabelStyle(*rows_.front()->getNode());
    const MString label = "Answers:";
    const int indent = kColumnGap + getDevice().measureTextWidth(label, style) + kRenderResolution / 8;
    const int lineHeight = getDevice().measureHeightUnbounded(label, style).height;

    std::vector<MString> answers;
    int pitch = kRenderResolution;
    for (const MatchingQuestionRow* row : rows_) {
        const MNode& node = *row->getNode();
        answers.push_back(punctuatedNumber(context.getNumberText(node).trimmed(), node, context) + " " +
                          row->getLetter());
        // One pitch for all answers, set by the widest, keeps them in columns from line to line.
        pitch = std::max(pitch, getDevice().measureTextWidth(answers.back(), style) + kColumnGap);
    }

    for (auto answer = answers.begin(); answer != answers.end();) {
        auto line = std::make_unique<PrintGroup>();
        const auto put = [&](const MString& text, int left, int right) {
            auto element = std::make_unique<MarkupTextElement>(text, style, TextAlign::Left);
            element->setRect({left, 0, right, lineHeight});
            line->addChild(std::move(element));
        };
        if (answer == answers.begin()) put(label, kColumnGap, indent);
        int left = indent;
        // Puts at least one answer on a line, so the loop ends even in a column narrower than one
        // pitch. With a width of 600, an indent of 150 and a pitch of 100, a line takes four, the
        // last of them starting at 450.
        do {
            put(*answer++, left, left + pitch);
            left += pitch;
        } while (answer != answers.end() && left + pitch <= getWidth());
        line->setRect({0, 0, getWidth(), lineHeight + (answer == answers.end() ? kColumnGap : 0)});
        list->append(std::move(line));
    }
    return list;
}

// Agrees to a cut only if the first premise and the first choice both fit whole below the
// instruction, unless the cut is forced. Otherwise it returns 0.
int MatchingGroupBlock::splitHeight(int, int available, bool mustSplit) {
    const auto firstFits = [room = available - getInstructionHeight()](const auto& parts) {
        return parts.empty() || parts.front()->getHeight() <= room;
    };
    return mustSplit || (firstFits(rows_) && firstFits(entries_)) ? available : 0;
}

template <class Element>
void MatchingGroupBlock::moveChild(Element* element, MatchingGroupBlock& to) {
    // Ownership passes directly from one block to the other, so pointers to the element stay
    // valid.
    to.addChild(removeChild(*element));
}

/// Moves the parts of one column that reach below `bottom`. The first is cut when it does not fit by itself.
template <class Element>
void MatchingGroupBlock::moveOverflow(std::vector<Element*>& parts, std::vector<Element*>& moved,
                                      MatchingGroupBlock& rest, int bottom) {
    auto from = std::ranges::find_if(parts, [bottom](Element* part) { return part->getRect().bottom > bottom; });
    if (from == parts.end()) return;
    // Only the first part of a column may be cut; a later one that crosses the line moves whole,
    // as something stays above it.
    if (Element& part = **from; from == parts.begin() && part.getRect().top < bottom) {
        const int room = bottom - part.getRect().top;
        // A part at the very top of the block has nothing above it. If it moved whole, this block
        // might keep nothing, so it is cut at the room there is even when it offers no height of
        // its own.
        const bool mustSplit = part.getRect().top == getRect().top;
        int height = part.splitHeight(part.getWidth(), room, mustSplit);
        if (height <= 0 && mustSplit) height = room;
        // The part, or its upper piece, stays here. If the height covers all of it, no later piece
        // is made; if the height is 0, the part moves whole with those after it.
        if (height > 0) ++from;
        if (height > 0 && height < part.getHeight())
            moved.push_back(static_cast<Element*>(&rest.addChild(part.splitAt(height))));
    }
    for (auto part = from; part != parts.end(); ++part) {
        moveChild(*part, rest);
        moved.push_back(*part);
    }
    parts.erase(from, parts.end());
}

ElementPtr MatchingGroupBlock::splitAt(int height) {
    auto rest = std::make_unique<MatchingGroupBlock>(displayCode_, *getParent());
    // Its parts stay as wide as they were measured.
    rest->share_ = share_;
    const int bottom = getRect().top + height;
    rest->setRect({getRect().left, bottom, getRect().right, bottom});

    if (instruction_) {
        std::vector<InstructionElement*> instruction{instruction_}, restOfIt;
        moveOverflow(instruction, restOfIt, *rest, bottom);
        if (!restOfIt.empty()) rest->instruction_ = restOfIt.front();
    }
    // When the instruction itself is cut, its remainder has to come before every question, so a
    // line at the block's top sends all rows to the rest.
    const int columnsBottom = rest->instruction_ ? getRect().top : bottom;
    // The rows go first, because whether any are left decides where the choices are cut.
    moveOverflow(rows_, rest->rows_, *rest, columnsBottom);
    // Choices beside no question would be read apart from all of theirs.
    moveOverflow(entries_, rest->entries_, *rest, rows_.empty() ? getRect().top : columnsBottom);
    // A blank follows its row if the row has moved. A row that was cut is still a child of this
    // block, so its blank stays beside the upper piece.
    std::erase_if(cells_, [&](MatchingBlankCell* cell) {
        if (cell->row->getParent() == this) return false;
        moveChild(cell, *rest);
        rest->cells_.push_back(cell);
        return true;
    });
    // Both halves take their heights from what they now hold, so this block can end above the line
    // at which it was cut.
    arrange();
    rest->arrange();
    return rest;
}

} // namespace quillet
