/*
 * Holds a question's settings, dates and descriptors, with references to its texts, answers and
 * variables, and lists them for its record. Setters of values that `getValue` gives to the indexes
 * make their change inside `changeIndexed`, which hands it to the owning node when that is a book
 * node. Texts are objects of their own, followed by ID when asked for; `getOrCreateText` makes and
 * links the ones still lacking. Descriptor names are also counted as uses with the resource
 * manager. Two free functions at the end compare instructions and choose the form in which a
 * question is shown.
 */
#include "model/question/MQuestion.h"

#include "model/base/DateStamp.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/TextLinks.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "util/Dates.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::uint8_t kLockedBit = 1;

/// The day of a stored date and time. The indexes ask for a question's dates whenever one of its indexed values
/// changes, and the questions made in one second hold the same bytes: the last answer is kept.
std::int32_t dayOf(const MPersistentString& date) {
    struct Known {
        Bytes stored;
        std::int32_t day = 0;
    };
    // One per thread, so no lock is needed. It starts with no bytes, and an empty date returns
    // before the comparison, so the first real date is always converted.
    thread_local Known last;
    const ByteSpan stored = date.getData();
    if (stored.empty()) return 0;
    if (!std::ranges::equal(stored, last.stored)) {
        const MString text = date.get();
        last.stored.assign(stored.begin(), stored.end());
        // Stored bytes can still decode to an empty text, which counts as day 0, like a date never
        // set.
        last.day = text.isEmpty() ? 0 : static_cast<std::int32_t>(dateTextToDays(text));
    }
    return last.day;
}

} // namespace

MQuestion::MQuestion() = default;
MQuestion::~MQuestion() = default;

void MQuestion::setType(QuestionType type) {
    // Setting the same type again does nothing, which spares the indexes an update.
    if (type != getType()) changeIndexed([&] { settings_.type = type; });
}

MString MQuestion::getTypeCode() const {
    switch (getType()) {
    case QuestionType::MultipleChoice: return "MC";
    case QuestionType::Essay: return "ES";
    case QuestionType::ShortAnswer:
    // Shares its code with short answer, so the code alone does not tell the two types apart.
    case QuestionType::MultiplePart: return "SA";
    case QuestionType::Matching: return "MA";
    case QuestionType::TrueFalse: return "TF";
    case QuestionType::Bimodal: return "BI";
    case QuestionType::Vocabulary: return "VO";
    }
    // Reached only by a value outside the enumeration.
    return "??";
}

void MQuestion::setDifficulty(int difficulty) {
    if (difficulty != getDifficulty()) changeIndexed([&] { settings_.difficulty = difficulty; });
}

bool MQuestion::toggleAlternateForm() {
    setAlternateForm(!isAlternateForm());
    return isAlternateForm();
}

bool MQuestion::isUnlocked() const {
    // A set bit means locked, so settings with no lock bits set are unlocked.
    return (settings_.lockBits & kLockedBit) == 0;
}

void MQuestion::setUnlocked(bool unlocked) {
    // Only the lowest bit changes and the others are kept: 6 becomes 7 when locked and 6 again
    // when unlocked. The lock is not among the values `getValue` answers, so `changeIndexed` is
    // not needed.
    change(settings_.lockBits, unlocked ? settings_.lockBits & ~kLockedBit : settings_.lockBits | kLockedBit);
}

const MPersistentString& MQuestion::descriptorField(Descriptor descriptor) const {
    switch (descriptor) {
    case Descriptor::Topic: return topic_;
    case Descriptor::Skill: return skill_;
    case Descriptor::Objective: return objective_;
    case Descriptor::User1: return user1_;
    // Takes `User2` and also any value not named above, so a reference always comes back.
    default: return user2_;
    }
}

MPersistentString& MQuestion::descriptorField(Descriptor descriptor) {
    // Casting the constness away is sound because this overload is only called on a question that
    // is not const.
    return const_cast<MPersistentString&>(std::as_const(*this).descriptorField(descriptor));
}

void MQuestion::setDescriptor(Descriptor descriptor, const MString& name) {
    // Descriptors are indexed, so the field has to be written inside the change.
    if (name != getDescriptor(descriptor)) changeIndexed([&] { useResource(descriptorField(descriptor), name); });
}

void MQuestion::useResource(MPersistentString& field, const MString& name) {
    if (const auto resources = getResourceManager()) {
        // The use of the old name must be given back while the field still holds it, before the
        // assignment below. Without a resource manager only the field changes.
        resources->removeUse(field);
        resources->addUse(name);
    }
    field = name;
}

MRefPtr<MResourceManager> MQuestion::getResourceManager() const {
    if (const auto known = follow<MResourceManager>(resourceManager_)) return known;
    const auto found = MDocument::findResourceManager(getHomeStore());
    // Remembers the ID for later calls, even on a const question. When none is found nothing is
    // remembered, and the next call searches again.
    if (found) resourceManager_.setID(found->getID());
    return found;
}

void MQuestion::setResourceManager(MRefPtr<MResourceManager> manager) {
    // ID 0 stands for none and makes the next `getResourceManager` search the document.
    resourceManager_.setID(manager ? manager->getID() : 0);
}

MString MQuestion::getCreationDate() const {
    // A question without a creation stamp shows the present moment, which is not stored, so the
    // answer moves on with the clock. The index gets day 0 for it instead.
    return dateStampText(creationDate_.isEmpty() ? currentDateStamp() : creationDate_.get());
}

MString MQuestion::getModificationDate() const {
    return modificationDate_.isEmpty() ? getCreationDate() : dateStampText(modificationDate_);
}

void MQuestion::stamp(MPersistentString& date) {
    if (const MString now = currentDateStamp(); now != date.get()) changeIndexed([&] { date = now; });
}

void MQuestion::stampCreationDate(std::int64_t time) {
    if (const MString moment = dateStampAt(time); moment != creationDate_.get())
        changeIndexed([&] { creationDate_ = moment; });
}

void MQuestion::clearDates() {
    // All three dates go in one indexed change, so the owning node is told once.
    changeIndexed([&] { creationDate_ = modificationDate_ = lastUsedDate_ = MString{}; });
}

MRefPtr<MFormattedText> MQuestion::getText() const {
    if (auto text = follow<MFormattedText>(text_)) return text;
    // ID 0 means that no text was ever linked, which is not the damaged case below.
    if (text_.getID() == 0) return nullptr;
    // A damaged file names a text that it does not hold: the question is shown with an empty one in its place.
    auto& self = const_cast<MQuestion&>(*this);
    const auto text = textInPlaceOfMissing(self);
    // Only a replacement held by the store is linked. Otherwise the reference keeps the missing
    // ID, and the next call comes through here again.
    if (text->isStored()) self.link(self.text_, text);
    return text;
}

MRefPtr<MFormattedText> MQuestion::getComment() const {
    // Here and in the three getters below, a text that cannot be found gives null; only `getText`
    // puts another in its place.
    return follow<MFormattedText>(comment_);
}

MRefPtr<MFormattedText> MQuestion::getExplanation() const {
    return follow<MFormattedText>(explanation_);
}

MRefPtr<MFormattedText> MQuestion::getAnswerSpaceText() const {
    return follow<MFormattedText>(answerSpace_);
}

MRefPtr<MFormattedText> MQuestion::getAuxiliaryText() const {
    return follow<MFormattedText>(auxiliaryText_);
}

MRefPtr<MFormattedText> MQuestion::getOrCreateText(DbTag kind) {
    const auto problemSet = MProblemSet::findProblemSet(getStore());
    // Returns the linked text if there is one, whatever `lines` says; the number of lines matters
    // only for a new text.
    const auto textOf = [&](CDbIDRef& reference, int lines = 1) {
        if (const auto text = follow<MFormattedText>(reference)) return text;
        const auto text = newTextBeside(*this);
        // Line breaks stand between lines, so one fewer is needed: 6 lines take 5 carriage
        // returns. With 0 or 1 the new text is left as it was made. The cap bounds the length for
        // large products.
        if (lines > 1) text->setPlainText(std::u16string(std::min(lines - 1, int{INT16_MAX}), u'\r'));
        link(reference, text);
        return text;
    };

    switch (kind) {
    case QuestionTag::Body: return textOf(text_);
    case QuestionTag::Feedback: return textOf(explanation_);
    case QuestionTag::Comment: return textOf(comment_);
    case QuestionTag::AnswerSpace:
        // With an option of 2 and a workspace of 3 the new text gets 6 lines. Without a problem
        // set the product is replaced by 0.
        return textOf(answerSpace_, problemSet ? problemSet->getOption1501() * getWorkspace() : 0);
    // Answers are added until there are two, so the loop relies on `newAnswer` adding to this
    // question. With no problem set and fewer than two answers the result is null.
    case QuestionTag::SecondAnswer:
        while (problemSet && getAnswerCount() < 2) problemSet->newAnswer(this);
        if (const auto answer = getAnswer(2)) return answer->getText();
    }
    return nullptr;
}

void MQuestion::setText(MRefPtr<MFormattedText> text) {
    link(text_, text);
}

void MQuestion::setNewText(MRefPtr<MFormattedText> text) {
    setText(text);
    stampCreationDate();
}

void MQuestion::setComment(MRefPtr<MFormattedText> text) {
    // What gets linked is the answer of `successorText`, given the present text and the new one.
    // Read it back through the getter instead of relying on the argument.
    link(comment_, successorText(*this, getComment(), text));
}

void MQuestion::setExplanation(MRefPtr<MFormattedText> text) {
    link(explanation_, successorText(*this, getExplanation(), text));
}

void MQuestion::setAnswerSpaceText(MRefPtr<MFormattedText> text) {
    link(answerSpace_, successorText(*this, getAnswerSpaceText(), text));
}

void MQuestion::setAuxiliaryText(MRefPtr<MFormattedText> text) {
    link(auxiliaryText_, successorText(*this, getAuxiliaryText(), unlessEmpty(text)));
}

MRefArray<MFormattedText> MQuestion::getAllTexts() const {
    MRefArray<MFormattedText> texts;
    const auto add = [&](std::initializer_list<MRefPtr<MFormattedText>> candidates) {
        for (const auto& text : candidates)
            if (text) texts.append(text);
    };
    // Missing texts are left out, so positions in the list say nothing about the kind of text. The
    // auxiliary text is not included, nor do `getUnloadedTexts` and `closeSupportingTexts`, which
    // build on this list, reach it.
    add({getText(), getComment(), getExplanation(), getAnswerSpaceText()});
    for (const auto& answer : getAnswers()) {
        add({answer->getFeedback(), answer->getText()});
        // Evaluated texts are numbered from 1, so the last position is included.
        for (int position = 1; position <= answer->getEvaluatedTextCount(); ++position)
            add({answer->getEvaluatedText(position)});
    }
    return texts;
}

MRefArray<MFormattedText> MQuestion::getUnloadedTexts() const {
    MRefArray<MFormattedText> unloaded;
    for (const auto& text : getAllTexts())
        if (!text->hasDocument()) unloaded.append(text);
    return unloaded;
}

MRefArray<MFormattedText> MQuestion::questionAndAnswerTexts() const {
    MRefArray<MFormattedText> texts;
    if (const auto text = getText()) texts.append(text);
    for (const auto& answer : getAnswers())
        if (const auto text = answer->getText()) texts.append(text);
    return texts;
}

void MQuestion::closeTextDocuments() {
    for (const auto& text : questionAndAnswerTexts()) text->closeDocument();
}

void MQuestion::closeSupportingTexts() {
    // Closes what `closeTextDocuments` leaves open: comment, explanation, answer space, and the
    // feedback and evaluated texts of the answers.
    const auto shown = questionAndAnswerTexts();
    for (const auto& text : getAllTexts())
        if (!shown.contains(text)) text->closeDocument();
}

bool MQuestion::hasUnloadedText() const {
    // Looks only at the question's and the answers' own texts; an explanation not yet loaded does
    // not count, and with no texts the answer is false.
    return std::ranges::any_of(questionAndAnswerTexts(), [](const auto& text) { return !text->hasDocument(); });
}

MRefPtr<MCalcVariant> MQuestion::getVariables() const {
    return follow<MCalcVariant>(variables_);
}

void MQuestion::setVariables(MRefPtr<MCalcVariant> variables) {
    // The variant count is indexed and depends on the variables, so linking others is an indexed
    // change.
    changeIndexed([&] { link(variables_, variables); });
}

MRefPtr<MNode> MQuestion::getOwningNode() const {
    return owningNode_;
}

void MQuestion::setOwningNode(MRefPtr<MNode> node) {
    owningNode_ = std::move(node);
}

void MQuestion::changeIndexed(const std::function<void()>& change) {
    // The copy of the reference keeps the node at hand even if the change alters `owningNode_`.
    // Write the new value inside `change`, not before the call, so that the node has control both
    // before and after the write.
    if (const auto node = owningNode_; node && node->getClassID() == ModelClass::BookNode)
        node->changeIndexedValue(change);
    else
        change();
    setDirty();
}

MRefPtr<MObservable> MQuestion::getParentObservable() const {
    return owningNode_;
}

std::optional<DbValue> MQuestion::getValue(DbTag tag) const {
    switch (tag) {
    case QuestionTag::Difficulty: return settings_.difficulty;
    case QuestionTag::Type: return static_cast<std::int32_t>(settings_.type);
    case QuestionTag::Topic: return topic_.asText();
    case QuestionTag::Skill: return skill_.asText();
    case QuestionTag::Objective: return objective_.asText();
    case QuestionTag::User1: return user1_.asText();
    case QuestionTag::User2: return user2_.asText();
    case QuestionTag::CreationDate: return dayOf(creationDate_);
    // Falls back to the creation date just as `getModificationDate` does, so index and display
    // agree for a question never modified.
    case QuestionTag::ModificationDate: return dayOf(modificationDate_.isEmpty() ? creationDate_ : modificationDate_);
    case QuestionTag::LastUsedDate: return dayOf(lastUsedDate_);
    case QuestionTag::VariantCount: return std::int32_t{getVariantCount()};
    case QuestionTag::HasVariableFields: return std::int32_t{hasVariableFields()};
    default: return Observed::getValue(tag);
    }
}

void MQuestion::copyFrom(const CDbPersist& other) {
    Observed::copyFrom(other);
    // The cast is unchecked: `other` must be a question.
    const auto& source = static_cast<const MQuestion&>(other);
    using Q = MQuestion;
    settings_ = source.settings_;
    answers_.copyFrom(source.answers_);
    // A field added to the class has to be added to one of these lists too, or copies will lack
    // it. The owning node and the resource manager's ID are not copied here.
    for (const auto field : {&Q::instructionName_, &Q::noteName_, &Q::topic_, &Q::skill_, &Q::objective_, &Q::user1_,
                             &Q::user2_, &Q::originTag_, &Q::pageReference_, &Q::exportCategory_, &Q::reservedString_,
                             &Q::creationDate_, &Q::modificationDate_, &Q::lastUsedDate_})
        this->*field = source.*field;
    for (const auto field :
         {&Q::text_, &Q::comment_, &Q::explanation_, &Q::answerSpace_, &Q::auxiliaryText_, &Q::variables_})
        (this->*field).copyFrom(source.*field);
}

void MQuestion::removeFromStore() {
    Observed::removeFromStore();
    // Let go only after the base class has finished, which therefore still finds the owner in
    // place.
    owningNode_.reset();
}

void MQuestion::listFields(RecordFields& record) {
    Settings& s = settings_;
    // The order is the record's layout, and later versions only add at the end. A record of
    // version 5, for instance, has the note name, the rule settings and the lock bits, but neither
    // the last-used date nor the fields after it.
    record(answers_, instructionName_, objective_, user1_, user2_, skill_, topic_, originTag_, pageReference_);
    record(creationDate_, modificationDate_, text_, variables_);
    for (bool* flag : {&s.trueFalseAnswer, &s.valuesLocked, &s.alternateForm}) record.as<std::uint8_t>(*flag);
    record(s.ruleLength, s.type, s.difficulty, s.answerLineCount, s.workspace);
    if (record.since(2)) record(noteName_);
    if (record.since(3)) {
        // These zero bytes only hold their place in the layout; no member belongs to them.
        constexpr std::size_t kClearedBytes = 14;
        record.writeOnly(std::array<std::uint8_t, kClearedBytes>{});
        record(s.ruleLabels, s.ruleCount);
    }
    if (record.since(5)) {
        record.as<std::uint8_t>(s.formerPageBreak);
        // The reserved members are carried along, so that what a record holds there survives being
        // read and written again.
        record(s.reservedBytes[0], s.reservedWord, s.lockBits, s.reservedBytes[1], s.points, s.answerFilter,
               s.reservedShort);
    }
    if (record.since(8)) record(lastUsedDate_, comment_);
    if (record.since(9)) record(auxiliaryText_, reservedString_, exportCategory_, answerSpace_, explanation_);
}

bool sameInstruction(const MQuestion* first, const MQuestion* second) {
    // Two questions that both have no instruction name count as the same; a null question matches
    // nothing, not even another null.
    return first && second && first->getInstructionName() == second->getInstructionName();
}

DisplayType getQuestionDisplayType(const MQuestion* question, DisplayType vocabularyForm, bool formSelector,
                                   bool trueFalseAsChoice) {
    using enum DisplayType;
    if (!question) return None;
    const bool alternate = question->isAlternateForm();
    switch (question->getType()) {
    case QuestionType::MultipleChoice: return MultipleChoice;
    case QuestionType::Essay: return Essay;
    case QuestionType::ShortAnswer:
    case QuestionType::MultiplePart: return ShortAnswer;
    case QuestionType::Matching: return Matching;
    case QuestionType::TrueFalse: return trueFalseAsChoice ? MultipleChoice : TrueFalse;
    // The selector picks a form and the question's alternate flag swaps the two: selector and flag
    // both false or both true give multiple choice, and one of each gives short answer.
    case QuestionType::Bimodal: return formSelector == alternate ? MultipleChoice : ShortAnswer;
    case QuestionType::Vocabulary:
        if (vocabularyForm == Glossary) return Glossary;
        // The alternate flag swaps word and definition: asking for `VocabularyWord` gives
        // `VocabularyWord` normally and `VocabularyDefinition` for an alternate question. A form
        // that is neither of the two, such as `None`, gives `VocabularyDefinition` either way.
        return vocabularyForm == (alternate ? VocabularyDefinition : VocabularyWord) ? VocabularyWord
                                                                                     : VocabularyDefinition;
    }
    return None;
}

} // namespace quillet
