#pragma once

#include "render/context/ItemDisplayContext.h"
#include "util/MRefPtr.h"

#include <functional>

namespace quillet {

class MBook;
class MExam;
class MProblemSet;
enum class TestType : std::int16_t;

/// Whether that kind of test has any use for points.
bool retainsPoints(TestType type, int webPlatform);

/// What a window adds to its document's options. As it stands it describes no window at all.
struct ViewState {
    EmbedDisplayMode displayMode = kNormalDisplay;
    bool showTextMarks = false;
    /// A question whose key is its answer part (true/false, short answer, essay, vocabulary) shows that part whatever
    /// the options say, a true/false one as both words with the right one marked: for a window in which questions are
    /// written, where it is also the place to type the key.
    bool showKeyAnswers = false;
    bool active = false;
    InPlaceEditor* textEditor = nullptr;
    std::function<void(PrintElement&)> editingEnded;
};

/// Shows questions as their problem set's options say. Every answer is worked out when it is asked for.
class ProblemSetContext : public ItemDisplayContext {
public:
    explicit ProblemSetContext(MProblemSet& problemSet);
    ProblemSetContext(const ProblemSetContext& other);
    ~ProblemSetContext() override;

    MProblemSet& getProblemSet() const { return *problemSet_; }

    ViewState view;

    MFont getFifthStyle(const MNode& node) const override;
    MFont getQuestionStyle(const MNode& node) const override;
    MFont getLevelStyle(const MNode& node, int depth) const override;
    MFont getHeadingStyle(const MNode& node) const override;
    MFont getNumberStyle(const MNode& node) const override;
    MFont getLabelStyle(const MNode& node) const override;

    bool getBimodalMode() const override { return true; }
    /// Both when the question has one, and the question before it has another or none.
    bool showNote(const MNode& node) const override;
    bool showInstruction(const MNode& node) const override;
    MString getHeadingText(DisplayType type) const override;
    NumberPunctuation getNumberPunctuation(const MNode& node) const override;

    bool useSingleColumnChoices() const override;
    int getChoiceRowSpacing() const override;
    int getSpaceBeforeChoices() const override;
    ChoiceLetterStyle getChoiceLetterStyle() const override;
    bool getShuffleAnswersSetting() const override;

    /// The option letters, and those of the marks that only the screen shows.
    MString getPartCodes(const MNode* node) const override;
    MString getDescriptorLabel(Descriptor descriptor, const MNode& node) const override;
    MString getPageReferenceText(const MString& reference) const override;
    int getEssayLineCount(const MNode& node) const override;
    int getPageColumnCount() const override;

    EmbedDisplayMode getDisplayMode() const override { return view.displayMode; }
    bool showTextMarks() const override { return view.showTextMarks; }
    bool isActiveWindow() const override { return view.active; }
    InPlaceEditor* getTextEditor() const override { return view.textEditor; }
    void editingEnded(PrintElement& element) override;

private:
    MRefPtr<MProblemSet> problemSet_;
};

/// A test as it is printed.
class ExamDisplayContext : public ProblemSetContext {
public:
    explicit ExamDisplayContext(MExam& exam);

    MExam& getExam() const;
    bool retainsPoints() const;
    /// Whether some question carries more than one point, in a kind of test that keeps points.
    bool hasWeightedPoints() const;

    /// For an export, where each question must stand on its own.
    bool repeatsInstructions = false;

    bool getBimodalMode() const override;
    bool showTrueFalseAsChoice() const override;
    DisplayType getVocabularyForm() const override;
    bool getVocabularyHeadingForm() const override;

    bool showHeading(const MNode& node) const override;
    bool showNote(const MNode& node) const override;
    bool showInstruction(const MNode& node) const override;
    bool showPoints(const MNode& node) const override;

    bool showNumber(const MNode& node) const override;
    MString getNumberText(const MNode& node) const override;
    MString getWidestNumberText(const MNode& node) const override;
    bool numbersRestartWithEachType() const override;
    ChoiceLetterStyle getChoiceLetterStyle() const override;
    bool alternateEvenLetters() const override;

    MString getPartCodes(const MNode* node) const override;
    MString getTextPartCodes(const MNode* node) const override;
    bool showTrueFalsePrompt(const MNode& node) const override;
    bool showWorkspace() const override { return true; }
    int getWorkspaceFactor() const override;
    int getPartSpacing() const override;
    int getKeepTogetherPercent() const override;
    unsigned getIconFlags() const override { return IconFlag::Pin | IconFlag::Pencil; }
    unsigned getMarkerFlags() const override;
};

/// A testbank in its outline and in print.
class BookDisplayContext : public ProblemSetContext {
public:
    explicit BookDisplayContext(MBook& book);

    MBook& getBook() const;

    /// A heading before each run of one question type; an option of printing.
    bool showsTypeHeadings = false;

    bool getVocabularyHeadingForm() const override { return true; }
    bool showHeading(const MNode& node) const override;
    MString getNumberText(const MNode& node) const override;
    MString getPartCodes(const MNode* node) const override;
    bool showChoices() const override;
    bool groupMatchingQuestions() const override;
    int getKeepTogetherPercent() const override;
    unsigned getIconFlags() const override { return IconFlag::Arrows | IconFlag::BimodalBadge; }
};

} // namespace quillet
