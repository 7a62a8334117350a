#pragma once

#include "model/base/MObservable.h"
#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "model/question/QuestionType.h"
#include "objectstore/CDbPartList.h"
#include "objectstore/MPersistentString.h"

#include <functional>

namespace quillet {

class MAnswer;
class MCalcVariant;
class MDocument;
class MFormattedText;
class MNode;
class MResourceManager;
class NameList;

/// The origin tag of a question that the teacher wrote, and the label of one written in a test.
inline constexpr const char16_t* kUserOrigin = u"USER";

/// The lines of workspace that a teacher's new essay gets, and a question made an essay without any, so that the
/// printed essay leaves room for the answer that its heading asks to be written there.
inline constexpr int kEssayWorkspaceLines = 10;

/// A stored question. Its texts, variables and answers are stored objects of their own, loaded when they are asked
/// for. Make one with `MProblemSet::newQuestion`, and reach it through its outline node: a testbank's indexes follow
/// a change only when the question knows its node.
class MQuestion final : public Observed<MRecord<>> {
public:
    static constexpr ClassID kClassID = ModelClass::Question;
    static constexpr int kShortRule = 90, kLongRule = 144;

    MQuestion();
    ~MQuestion() override;

    // Kind and settings

    QuestionType getType() const { return settings_.type; }
    void setType(QuestionType type);
    /// "MC", "ES" and so on.
    MString getTypeCode() const;
    /// Multiple choice or bimodal: the types whose answers are scrambled.
    bool hasChoices() const { return getType() == QuestionType::MultipleChoice || getType() == QuestionType::Bimodal; }

    int getDifficulty() const { return settings_.difficulty; }
    void setDifficulty(int difficulty);
    int getPoints() const { return settings_.points; }
    void setPoints(int points) { change(settings_.points, static_cast<std::int16_t>(points)); }
    /// The blank lines left for the answer.
    int getWorkspace() const { return settings_.workspace; }
    void setWorkspace(int lines) { change(settings_.workspace, static_cast<std::uint16_t>(lines)); }
    bool getTrueFalseAnswer() const { return settings_.trueFalseAnswer; }
    void setTrueFalseAnswer(bool answer) { change(settings_.trueFalseAnswer, answer); }
    /// Locked values are never regenerated.
    bool isValuesLocked() const { return settings_.valuesLocked; }
    void setValuesLocked(bool locked) { change(settings_.valuesLocked, locked); }
    /// Whether a bimodal or vocabulary question is shown in its other form.
    bool isAlternateForm() const { return settings_.alternateForm; }
    void setAlternateForm(bool alternate) { change(settings_.alternateForm, alternate); }
    /// Answers the new value.
    bool toggleAlternateForm();
    /// The lock of the test node that shows the question.
    bool isUnlocked() const;
    void setUnlocked(bool unlocked);
    /// A setting of the evaluated-answer editor.
    int getAnswerFilter() const { return settings_.answerFilter; }
    void setAnswerFilter(int filter) { change(settings_.answerFilter, static_cast<std::uint16_t>(filter)); }
    /// Where test files before version 9 kept their page breaks.
    bool getFormerPageBreak() const { return settings_.formerPageBreak; }

    // The rules on which a multiple-part question is answered

    int getAnswerLineCount() const { return settings_.answerLineCount; }
    void setAnswerLineCount(int lines) { change(settings_.answerLineCount, static_cast<std::int16_t>(lines)); }
    int getRuleCount() const { return settings_.ruleCount; }
    void setRuleCount(int count) { change(settings_.ruleCount, static_cast<std::uint8_t>(count)); }
    bool hasRuleLabels() const { return settings_.ruleLabels; }
    void setRuleLabels(bool labelled) { change(settings_.ruleLabels, labelled); }
    /// In points.
    int getRuleLength() const { return settings_.ruleLength; }
    void setRuleLength(int length) { change(settings_.ruleLength, static_cast<std::uint8_t>(length)); }

    // Resources, by their unique names; empty for none. A name may outlive its resource. Setters move the use count.

    MString getDescriptor(Descriptor descriptor) const { return descriptorField(descriptor); }
    void setDescriptor(Descriptor descriptor, const MString& name);
    MString getTopic() const { return getDescriptor(Descriptor::Topic); }
    MString getSkill() const { return getDescriptor(Descriptor::Skill); }
    MString getObjective() const { return getDescriptor(Descriptor::Objective); }
    MString getUser1() const { return getDescriptor(Descriptor::User1); }
    MString getUser2() const { return getDescriptor(Descriptor::User2); }
    void setTopic(const MString& name) { setDescriptor(Descriptor::Topic, name); }
    void setSkill(const MString& name) { setDescriptor(Descriptor::Skill, name); }
    void setObjective(const MString& name) { setDescriptor(Descriptor::Objective, name); }
    void setUser1(const MString& name) { setDescriptor(Descriptor::User1, name); }
    void setUser2(const MString& name) { setDescriptor(Descriptor::User2, name); }
    MString getInstructionName() const { return instructionName_; }
    void setInstructionName(const MString& name) { useResource(instructionName_, name); }
    MString getNoteName() const { return noteName_; }
    void setNoteName(const MString& name) { useResource(noteName_, name); }

    /// Null when the question's store has none.
    MRefPtr<MResourceManager> getResourceManager() const;
    void setResourceManager(MRefPtr<MResourceManager> manager);

    /// Adds the names above, and those of the graphics in its generation text; not what its rich texts use.
    void collectResourceNames(NameList& names) const;
    /// Makes this question, which is stored in `target`, a copy of `other`. The texts, variables, answers and resources
    /// come along; the origin tag and the lock do not.
    void copyFromDocument(const MQuestion& other, MDocument* source, MDocument& target);

    // Plain strings and dates

    MString getPageReference() const { return pageReference_; }
    void setPageReference(const MString& text) { pageReference_ = text; }
    /// `kUserOrigin`, or empty for a supplied question.
    MString getOriginTag() const { return originTag_; }
    void setOriginTag(const MString& tag) { originTag_ = tag; }
    MString getExportCategory() const { return exportCategory_; }
    void setExportCategory(const MString& text) { exportCategory_ = text; }

    /// The present time for a question that has no date.
    MString getCreationDate() const;
    MString getModificationDate() const;
    MString getLastUsedDate() const { return lastUsedDate_; }
    void stampCreationDate() { stamp(creationDate_); }
    /// With that moment, in seconds since the start of 1970, UTC, rather than now.
    void stampCreationDate(std::int64_t time);
    void touchModificationDate() { stamp(modificationDate_); }
    void touchLastUsedDate() { stamp(lastUsedDate_); }
    void clearDates();

    // Texts and variables; null when the question has none

    /// A text that a damaged file names but lacks comes back empty (see `textInPlaceOfMissing`).
    MRefPtr<MFormattedText> getText() const;
    MRefPtr<MFormattedText> getComment() const;
    MRefPtr<MFormattedText> getExplanation() const;
    MRefPtr<MFormattedText> getAnswerSpaceText() const;
    MRefPtr<MFormattedText> getAuxiliaryText() const;
    /// The text of one `QuestionTag`: Body, Feedback, Comment, AnswerSpace or SecondAnswer. A missing one is made
    /// first, an answer space with a line for each of its workspace. Null for other tags.
    MRefPtr<MFormattedText> getOrCreateText(DbTag kind);

    void setText(MRefPtr<MFormattedText> text);
    /// Also stamps the creation date.
    void setNewText(MRefPtr<MFormattedText> text);
    /// For these four, null deletes the text, a stored text becomes it, and an unstored text is copied into it.
    void setComment(MRefPtr<MFormattedText> text);
    void setExplanation(MRefPtr<MFormattedText> text);
    void setAnswerSpaceText(MRefPtr<MFormattedText> text);
    /// An empty text counts as null.
    void setAuxiliaryText(MRefPtr<MFormattedText> text);

    /// Every text that exists: its own, then each answer's feedback, text and evaluated texts.
    MRefArray<MFormattedText> getAllTexts() const;
    /// Those of them that are not in memory: whoever reads them only to pass through can let them go again.
    MRefArray<MFormattedText> getUnloadedTexts() const;
    /// Saves and unloads the question text and the answer texts.
    void closeTextDocuments();
    /// Saves and unloads the rest: feedback, comment, explanation, answer space and evaluated texts, which a page reads
    /// again should it show them.
    void closeSupportingTexts();
    bool hasUnloadedText() const;

    MRefPtr<MCalcVariant> getVariables() const;
    void setVariables(MRefPtr<MCalcVariant> variables);
    /// 1 without variables; from 2 on the question counts as algorithmic.
    int getVariantCount() const;
    MString getVariantCountText() const;
    bool hasVariableFields() const;
    /// Puts the values into the fields and plots of every text. False when `variables` is null or the values are
    /// locked.
    bool refreshVariableFields(const MRefPtr<MCalcVariant>& variables);
    /// Whether two choices that are not empty read the same.
    bool hasDuplicateAnswers() const;
    /// Whether neither has variables, or both have the same values.
    bool hasSameVariables(const MQuestion& other) const;
    /// The first save holds until the restore. The texts follow only with `refreshVariableFields`.
    void saveVariableValues();
    void restoreVariableValues();

    // Answers; positions count from 1, and -1 is "none"

    int getAnswerCount() const { return static_cast<int>(answers_.getCount()); }
    MRefPtr<MAnswer> getAnswer(int position) const;
    MRefArray<MAnswer> getAnswers() const;
    void appendAnswer(MAnswer& answer);
    void insertAnswerAt(MAnswer& answer, int position);
    /// The answer stays in the store.
    void removeAnswerAt(int position);
    /// Makes these the answers, in this order.
    void setAnswers(const MRefArray<MAnswer>& answers);
    int indexOfAnswer(const MAnswer& answer) const;
    int findCorrectAnswer(int start = 1) const;
    int findLastCorrectAnswer() const;
    int countCorrectAnswers() const;

    /// A new order for the choices that are not pinned: always another one, except that two swap half of the time.
    void scrambleAnswers();
    void saveAnswerOrder();
    /// Answers added since the order was saved come last.
    void restoreAnswerOrder();
    /// These three do nothing unless it is a matching question.
    void shuffleMatchingAnswers();
    void saveMatchingPositions();
    void restoreMatchingPositions();

    // The outline

    /// The testbank or test node that last handed the question out; not stored.
    MRefPtr<MNode> getOwningNode() const;
    void setOwningNode(MRefPtr<MNode> node);
    /// Runs a change of something that testbanks index, such as the variables' texts, and files the node anew.
    void changeIndexed(const std::function<void()>& change);

    ClassID getClassID() const override { return kClassID; }
    MRefPtr<MObservable> getParentObservable() const override;
    std::optional<DbValue> getValue(DbTag tag) const override;
    void copyFrom(const CDbPersist& other) override;

private:
    /// The fields that a copy takes as they are.
    struct Settings {
        QuestionType type = QuestionType::MultipleChoice;
        std::int32_t difficulty = 0;
        std::int16_t answerLineCount = 0;
        std::uint16_t workspace = 0;
        std::int16_t points = 0;
        std::uint16_t answerFilter = 0;
        std::uint8_t ruleLength = kShortRule;
        std::uint8_t ruleCount = 1;
        std::uint8_t lockBits = 0;
        bool ruleLabels = false;
        bool trueFalseAnswer = false;
        bool valuesLocked = false;
        bool alternateForm = false;
        bool formerPageBreak = false;
        std::array<std::uint8_t, 2> reservedBytes{};
        std::uint16_t reservedShort = 0;
        std::uint32_t reservedWord = 0;
    };

    void listFields(RecordFields& record) override;
    void removeFromStore() override;
    const MPersistentString& descriptorField(Descriptor descriptor) const;
    MPersistentString& descriptorField(Descriptor descriptor);
    void useResource(MPersistentString& field, const MString& name);
    void stamp(MPersistentString& date);
    MRefArray<MFormattedText> questionAndAnswerTexts() const;
    void copySettingsFrom(const MQuestion& other);
    void copyTextsFrom(const MQuestion& other, MDocument* source, MDocument& target);
    void copyResourcesFrom(const MQuestion& other, MDocument& target);

    Settings settings_;
    CDbPartList answers_{this, ModelClass::Answer, CDbPartList::Order::Insertion};
    MPersistentString instructionName_{this}, noteName_{this};
    MPersistentString topic_{this}, skill_{this}, objective_{this}, user1_{this}, user2_{this};
    MPersistentString originTag_{this}, pageReference_{this}, exportCategory_{this}, reservedString_{this};
    MPersistentString creationDate_{this}, modificationDate_{this}, lastUsedDate_{this};
    CDbIDRef text_{this}, comment_{this}, explanation_{this}, answerSpace_{this}, auxiliaryText_{this};
    CDbIDRef variables_{this};
    mutable CDbIDRef resourceManager_{this};
    MRefPtr<MNode> owningNode_;
};

/// How often a draw is repeated because it makes two choices, or two forms, the same.
inline constexpr int kMostRegenerations = 255;

/// Draws new values, from `variables` or else from the question's own, until no two choices are the same, and shows
/// them in every text. False without variables, for locked values, when no draw succeeds (which is reported, unless
/// `quiet`) and when the choices stay the same.
bool regenerateQuestion(MQuestion& question, MCalcVariant* variables = nullptr, bool quiet = false);

/// Whether both questions exist and name the same instruction, or none.
bool sameInstruction(const MQuestion* first, const MQuestion* second);

} // namespace quillet
