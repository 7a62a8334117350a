#pragma once

#include "model/base/MObservable.h"
#include "model/base/ModelClasses.h"
#include "model/base/Progress.h"
#include "model/question/QuestionType.h"
#include "model/text/MStoredFont.h"

#include <array>

namespace quillet {

class MAdornment;
class MAnswer;
class MDescriptorList;
class MDocument;
class MLumenpraxisOptions;
class MNode;
class MQuestion;
class MResourceManager;

/// The text styles of a problem set. The "edit" styles are given to new texts; the others are used in printing.
enum class StyleRole {
    AnswerEdit,
    Style2107,
    InstructionEdit,
    Style2108,
    QuestionEdit,
    QuestionHeader,
    Answer,
    Explanation,
};

enum class AdornmentPlace {
    FirstPageHeader,
    FirstPageFooter,
    OtherPageHeader,
    OtherPageFooter,
    TestbankHeader,
    LastPageFooter,
    TestbankFooter,
};

inline constexpr std::array kAdornmentPlaces{AdornmentPlace::FirstPageHeader, AdornmentPlace::FirstPageFooter,
                                             AdornmentPlace::OtherPageHeader, AdornmentPlace::OtherPageFooter,
                                             AdornmentPlace::TestbankHeader,  AdornmentPlace::LastPageFooter,
                                             AdornmentPlace::TestbankFooter};

/// How questions are shown. The numbers are those of the preferences that seed a new test.
struct DisplayOptions {
    bool bimodalDisplay = true;          ///< 2001: bimodal questions are multiple choice.
    bool vocabularyDisplay = true;       ///< 2002
    bool essayDisplay = true;            ///< 1500
    bool questionTypeHeaderMode = true;  ///< 1502
    bool twoColumnPages = false;         ///< 2005
    bool hideNumbers = false;            ///< 2006
    bool renumber = false;               ///< 2007
    bool trueFalsePrompt = false;        ///< 2008
    bool trueFalseAsChoice = false;      ///< 2012
    bool answerAltStyle = true;          ///< The inverse of 1010.
    bool singleColumnChoices = false;    ///< 1004
    bool alternateEvenLetters = false;   ///< 2010
    std::int32_t mcAnswerStyle = 0;      ///< 2009: the label style of choices, 0 to 6.
    std::int32_t numberPunctuation = 0;  ///< 2011
    std::int16_t spaceBeforeChoices = 0; ///< 1504
    std::int16_t choiceRowSpacing = 0;   ///< 1013
    std::int16_t questionSpacing = 0;    ///< 1503

    bool operator==(const DisplayOptions&) const = default;
};

/// The paper, in points.
struct PageSettings {
    std::int16_t width = 612;
    std::int16_t height = 792;
    std::int16_t scalePercent = 100;
    std::int16_t pageValue = 1;                          ///< Handed to and from the print set-up.
    bool pageFlag = true;                                ///< The inverse of the print set-up's flag.
    std::array<std::int16_t, 4> margins{36, 36, 36, 43}; ///< In the order of the print set-up.

    bool operator==(const PageSettings&) const = default;
};

/// The ranks, from 1, by which questions are ordered by type.
struct QuestionTypeOrder {
    int multipleChoice = 1, trueFalse = 2, matching = 3, shortAnswer = 4, essay = 5, vocabulary = 6;

    bool operator==(const QuestionTypeOrder&) const = default;
};

/// The top object of a document: a testbank, a test, the library or a picking list. It owns the outline's root, the
/// resource manager, the headers and footers and the settings. Whoever watches it hears of changes anywhere below.
class MProblemSet : public Observed<MRecord<>> {
public:
    static constexpr ClassID kClassID = ModelClass::ProblemSet;
    /// The heading texts of the question types.
    static constexpr int kInfoFieldCount = 7;

    ~MProblemSet() override;

    /// Null for a null store, or one without a problem set.
    static MRefPtr<MProblemSet> findProblemSet(CDbStore* store);
    /// Whether `findProblemSet` would find one, told by the class directory's count without loading anything.
    static bool hasProblemSet(const CDbStore* store);

    bool isBook() const { return getClassID() == ModelClass::Book; }
    bool isExam() const { return getClassID() == ModelClass::Exam; }
    bool isPickingList() const { return getClassID() == ModelClass::PickingList; }
    virtual bool isTest() const = 0;
    bool isStudyGuide() const;

    /// Null when no open document holds it.
    MRefPtr<MDocument> getDocument() const;
    /// Made on first use.
    MRefPtr<MResourceManager> getResourceManager();

    // Names

    virtual MString getName() const { return {}; }
    virtual MString getShortName() const { return {}; }
    virtual MString getTitle() const { return {}; }
    virtual MString getInfoField(int /*index*/) const { return {}; }
    virtual void setInfoField(int /*index*/, const MString& /*text*/) {}
    virtual MString locationTextOf(const MNode& node) const = 0;
    virtual MString labelOf(const MNode& node) const = 0;
    virtual MString formatNumber(int /*level*/, int number) const { return MString{number}; }

    // The outline

    MRefPtr<MNode> getTopNode() const;
    void setTopNode(MRefPtr<MNode> node);
    /// The levels below the root, that of the questions included.
    int getOutlineDepth() const;
    /// For a test that a student has taken, the questions in their first order; else null.
    MRefPtr<MNode> getDeliveredTopNode() const;
    void setDeliveredTopNode(MRefPtr<MNode> node);
    virtual int questionCount() const { return countQuestionNodes(); }
    /// The class of the nodes that hold this set's questions.
    ClassID getQuestionNodeClass() const;
    /// From the store's count, without walking the outline.
    int countQuestionNodes() const;

    /// Both are stored and belong to this set, but have no parent yet.
    virtual MRefPtr<MNode> newSectionNode();
    /// A node for a question; when `near` holds something else, one of its kind.
    virtual MRefPtr<MNode> newOutlineNode(const MNode* near = nullptr) = 0;
    /// Stored, with an empty text in the set's style. The answer is appended to `question`, when one is given.
    MRefPtr<MQuestion> newQuestion();
    MRefPtr<MAnswer> newAnswer(MRefPtr<MQuestion> question);

    /// Appends the leaves that hang outside both outlines. True when the list is not empty afterwards.
    bool collectOrphanContentNodes(NodeList& nodes) const;
    /// In a test, appends the other questions that have the node's label.
    void findDuplicateQuestions(const MNode& node, NodeList& duplicates) const;
    bool isIDLabelTaken(const MNode& node) const;
    /// Gives `destination`, a node of this set, the name and copies of all the descendants of `source`.
    void copyNodeTree(const MNode& source, MNode& destination);
    /// Copies the settings, the headers and footers, and the outline.
    void copySetupFrom(const MProblemSet& other);

    // Order

    /// See `MNode::compareBySortKeys`.
    virtual MString getSortKeys() const { return {}; }
    virtual void setSortKeys(const MString&) {}
    virtual void setQuestionTypeOrder(const QuestionTypeOrder&) {}
    /// With `makeRoom`, the ranks after vocabulary move up to let its second form in.
    virtual int getQuestionTypeOrder(DisplayType, bool /*makeRoom*/ = false) const { return 0; }
    virtual void applyOrdering(Progress& = noProgress()) {}
    /// How the set's own options show the question.
    DisplayType displayTypeOf(const MQuestion* question) const;

    // Settings

    MFont getStyle(StyleRole role) const { return styleAt(role).get(); }
    void setStyle(StyleRole role, const MFont& style) { styleAt(role).set(style); }
    MFont getAnswerEditStyle() const { return getStyle(StyleRole::AnswerEdit); }
    MFont getInstructionEditStyle() const { return getStyle(StyleRole::InstructionEdit); }
    MFont getQuestionEditStyle() const { return getStyle(StyleRole::QuestionEdit); }
    MFont getQuestionHeaderStyle() const { return getStyle(StyleRole::QuestionHeader); }
    MFont getAnswerStyle() const { return getStyle(StyleRole::Answer); }
    MFont getExplanationStyle() const { return getStyle(StyleRole::Explanation); }
    MFont getStyle2107() const { return getStyle(StyleRole::Style2107); }
    MFont getStyle2108() const { return getStyle(StyleRole::Style2108); }
    /// The style for a new text of one `QuestionTag`.
    MFont getEditStyleFor(DbTag textKind) const;

    /// Null when there is none.
    MRefPtr<MAdornment> getAdornment(AdornmentPlace place) const;
    void setAdornment(AdornmentPlace place, MRefPtr<MAdornment> adornment);

    const DisplayOptions& getDisplayOptions() const { return display_; }
    void setDisplayOptions(const DisplayOptions& options) { change(display_, options); }
    bool getBimodalDisplay() const { return display_.bimodalDisplay; }
    bool getVocabularyDisplay() const { return display_.vocabularyDisplay; }
    bool getEssayDisplay() const { return display_.essayDisplay; }
    int getMCAnswerStyle() const { return display_.mcAnswerStyle; }
    const PageSettings& getPageSettings() const { return page_; }
    void setPageSettings(const PageSettings& settings) { change(page_, settings); }
    /// The letters of the parts that are shown with each question.
    MString getOptionLetters() const { return optionLetters_; }
    void setOptionLetters(const MString& letters) { optionLetters_ = letters; }
    /// A test's workspace factor; 0 in other sets.
    virtual int getOption1501() const { return 0; }
    virtual void setOption1501(int) {}
    virtual std::int32_t nextSerialNumber() { return 0; }
    /// How the rich texts of this store are packed.
    virtual int getTextPackingMode() const { return 1; }
    /// The four units that say how numbers are written; they come from the preferences.
    static MString getFormatPreferenceCode();

    /// Both are made on first use.
    MRefPtr<MDescriptorList> getDescriptorList() const;
    MRefPtr<MLumenpraxisOptions> getLumenpraxisOptions() const;
    MString getDescriptorName(Descriptor descriptor) const;
    MString getDescriptorLabel(Descriptor descriptor) const;
    void setDescriptorLabel(Descriptor descriptor, const MString& label);

    MString getExportStamp() const { return exportStamp_; }
    void setExportStamp(const MString& stamp) { exportStamp_ = stamp; }
    MString getCreationDate() const;
    MString getModificationDate() const;
    void stampCreationDate();
    void touchModificationDate();

    // Not stored

    /// Whether a testbank numbers its questions on through the sections of a chapter.
    bool usesRunningNumbers() const { return runningNumbers_; }
    void setRunningNumbers(bool running) { runningNumbers_ = running; }
    /// The filter of the current search, or null. It must not hold this set.
    MRefPtr<CDbPersist> getAttached() const { return attached_; }
    void setAttached(MRefPtr<CDbPersist> filter) { attached_ = std::move(filter); }

    MRefPtr<MObservable> getParentObservable() const override;
    void copyFrom(const CDbPersist& other) override;
    void changeFormat(const CDbFormat& from, const CDbFormat& to) override;

protected:
    MProblemSet();
    void listFields(RecordFields& record) override;
    /// Puts the root's children into the natural order of their ID labels.
    void sortByLabel();
    /// Stores a new node as one of this set.
    MRefPtr<MNode> adopt(MRefPtr<MNode> node);
    /// What `newOutlineNode` answers, given how to make the set's own kind of question node.
    MRefPtr<MNode> newNodeNear(const MNode* near, MRefPtr<MNode> (*newQuestionNode)());

private:
    static constexpr std::size_t kStyleCount = 8;
    static constexpr std::size_t kOptionBlockLength = 22;

    const MStoredFont& styleAt(StyleRole role) const { return styles_[static_cast<std::size_t>(role)]; }
    MStoredFont& styleAt(StyleRole role) { return styles_[static_cast<std::size_t>(role)]; }
    void listPageFields(RecordFields& record);
    void listAnswerFields(RecordFields& record);

    DisplayOptions display_;
    PageSettings page_;
    std::array<MStoredFont, kStyleCount> styles_ = membersOf<MStoredFont, kStyleCount>(this);
    std::array<CDbIDRef, kAdornmentPlaces.size()> adornments_ = membersOf<CDbIDRef, kAdornmentPlaces.size()>(this);
    CDbIDRef resourceManager_{this}, topNode_{this}, deliveredTopNode_{this}, optionsReference_{this};
    MPersistentString optionLetters_{this}, exportStamp_{this}, creationDate_{this}, modificationDate_{this};
    MPersistentString spareB_{this}, spareC_{this}, spareD_{this}, spareE_{this};
    std::array<std::uint8_t, kOptionBlockLength> optionBlock_{};
    std::int16_t studyGuideCategory_ = 0;
    bool studyGuideOptionA_ = false;
    bool studyGuideOptionB_ = false;

    mutable MRefPtr<MNode> cachedTopNode_;
    MRefPtr<CDbPersist> attached_;
    bool runningNumbers_ = false;
};

/// Orders labels as people do: "Q2" before "Q10", and case only where nothing else differs.
std::weak_ordering compareNaturally(const MString& first, const MString& second);

/// The seven heading texts of a testbank or test, by `MProblemSet::getInfoField` index.
class InfoFields {
public:
    explicit InfoFields(CDbPersist* owner)
        : fields_(membersOf<MPersistentString, MProblemSet::kInfoFieldCount>(owner)) {}

    MString get(int index) const { return holds(index) ? fields_[index].get() : "Unknown"; }
    void set(int index, const MString& text) {
        if (holds(index)) fields_[index] = text;
    }

    /// The first five, in their stored order; the last two came with a later version.
    void listFirstFive(RecordFields& record) { record(fields_[1], fields_[3], fields_[0], fields_[2], fields_[4]); }
    void listLastTwo(RecordFields& record) { record(fields_[5], fields_[6]); }

private:
    static bool holds(int index) { return index >= 0 && index < MProblemSet::kInfoFieldCount; }

    std::array<MPersistentString, MProblemSet::kInfoFieldCount> fields_;
};

} // namespace quillet
