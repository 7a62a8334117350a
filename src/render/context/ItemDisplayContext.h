#pragma once

#include "model/question/QuestionType.h"
#include "model/text/MFont.h"
#include "render/devices/DrawingTerms.h"
#include "util/MString.h"

namespace quillet {

class InPlaceEditor;
class MNode;
class PrintElement;

/// The letters that choose the optional parts of a question.
struct PartCode {
    static constexpr char16_t Answer = u'A';
    static constexpr char16_t AnswerBlank = u'B';
    static constexpr char16_t Difficulty = u'D';
    static constexpr char16_t Explanation = u'E';
    static constexpr char16_t PinnedMarks = u'F';
    static constexpr char16_t CreationDate = u'G';
    static constexpr char16_t VariationArrows = u'H';
    static constexpr char16_t EvaluatedMarks = u'J';
    static constexpr char16_t CorrectMarks = u'K';
    static constexpr char16_t ID = u'L';
    static constexpr char16_t ModificationDate = u'M';
    static constexpr char16_t Pronunciation = u'N';
    static constexpr char16_t Objective = u'O';
    static constexpr char16_t PageReference = u'P';
    static constexpr char16_t Type = u'Q';
    static constexpr char16_t Comment = u'R';
    static constexpr char16_t Skill = u'S';
    static constexpr char16_t Topic = u'T';
    static constexpr char16_t DateLine = u'U'; ///< Keeps room for the dates, and shows none itself.
    static constexpr char16_t Variations = u'V';
    static constexpr char16_t Workspace = u'W';
    static constexpr char16_t CorrectFeedbackOnly = u'X';
    static constexpr char16_t EvaluatedAnswers = u'Y';
    static constexpr char16_t Points = u'Z';
    static constexpr char16_t User1 = u'1';
    static constexpr char16_t User2 = u'2';
};

/// The marks beside a question on screen. The items draw the icons, and a test's page view the boxes.
struct IconFlag {
    static constexpr unsigned Pin = 1;
    static constexpr unsigned Arrows = 2;
    static constexpr unsigned BimodalBadge = 4;
    static constexpr unsigned PointsBox = 8;
    static constexpr unsigned ArrowBox = 16;
    static constexpr unsigned Pencil = 32;
};

/// How the choices of a multiple-choice question are labelled.
enum class ChoiceLetterStyle {
    UpperParenthesis, ///< A)
    UpperPeriod,      ///< A.
    LowerParenthesis, ///< a)
    LowerPeriod,      ///< a.
    Bubble,           ///< An answer bubble; A) where a text is needed.
    NumberParenthesis,
    NumberPeriod,
};

enum class NumberPunctuation { Parenthesis, Period };

/// Everything about the look of a question that depends on where it is shown. Items read no setting themselves.
/// It must outlive the items that are made with it.
///
/// On its own it shows the bare question; `ExamDisplayContext` and `BookDisplayContext` follow a document's options.
class ItemDisplayContext {
public:
    virtual ~ItemDisplayContext() = default;

    // Styles

    virtual MFont getFifthStyle(const MNode&) const { return {}; }
    /// Of the information block.
    virtual MFont getQuestionStyle(const MNode&) const { return {}; }
    /// Of outline rows, and of the numbers in a key.
    virtual MFont getLevelStyle(const MNode&, int /*depth*/) const { return {}; }
    virtual MFont getHeadingStyle(const MNode&) const { return {}; }
    /// Of question numbers and choice labels.
    virtual MFont getNumberStyle(const MNode&) const { return {}; }
    /// Of "Answer: " and its like.
    virtual MFont getLabelStyle(const MNode&) const { return {}; }

    // The form in which a question is shown

    /// True shows bimodal questions as multiple choice.
    virtual bool getBimodalMode() const { return false; }
    virtual bool showTrueFalseAsChoice() const { return false; }
    virtual DisplayType getVocabularyForm() const { return DisplayType::VocabularyWord; }
    /// Whether the heading of vocabulary questions is that of the word form.
    virtual bool getVocabularyHeadingForm() const { return false; }
    /// What the first three make of the node's question.
    DisplayType displayTypeOf(const MNode& node) const;

    // What comes before it

    /// False leaves out all four that follow.
    virtual bool showHeader() const { return true; }
    virtual bool showHeading(const MNode&) const { return false; }
    virtual bool showNote(const MNode&) const { return false; }
    virtual bool showInstruction(const MNode&) const { return false; }
    virtual bool showPoints(const MNode&) const { return false; }
    virtual MString getHeadingText(DisplayType) const { return {}; }

    // Numbers and names

    virtual bool showNumber(const MNode&) const { return true; }
    virtual MString getNumberText(const MNode&) const { return {}; }
    /// A number at least as wide as any that the node's siblings show, which their answer blanks make room for.
    virtual MString getWidestNumberText(const MNode& node) const { return getNumberText(node); }
    /// Then the same number stands for one question of each type, and a key heads each run of a type as the test does.
    virtual bool numbersRestartWithEachType() const { return false; }
    virtual NumberPunctuation getNumberPunctuation(const MNode&) const { return NumberPunctuation::Parenthesis; }
    virtual MString getLocationText(const MNode& node) const;
    virtual MString getLabelText(const MNode& node) const;
    /// 0 for a chapter.
    virtual int getIndentLevel(const MNode& node) const;

    // Choices

    virtual bool showChoices() const { return true; }
    virtual bool useSingleColumnChoices() const { return false; }
    virtual bool useSideBySideLayout() const { return false; }
    virtual int getChoiceRowSpacing() const { return 0; }
    virtual int getSpaceBeforeChoices() const { return 0; }
    virtual ChoiceLetterStyle getChoiceLetterStyle() const { return ChoiceLetterStyle::UpperParenthesis; }
    /// Even questions go on from F.
    virtual bool alternateEvenLetters() const { return false; }
    virtual bool markPinnedChoices(const MNode&) const { return false; }
    virtual ColorCode getCorrectAnswerColor() const { return ColorCode::White; }
    virtual bool getShuffleAnswersSetting() const { return false; }

    // The other parts

    /// `PartCode` letters; the second for keys and answer sheets. Null asks for those of any question.
    virtual MString getPartCodes(const MNode*) const { return {}; }
    virtual MString getTextPartCodes(const MNode*) const { return {}; }
    /// Whether a `FixedAnswerItem` may show its answer beneath the question.
    virtual bool showAnswerOption() const { return true; }
    virtual bool showEmptyAnswers() const { return true; }
    virtual bool showEmptyFields() const { return true; }
    /// "T or F" in place of the answer blank.
    virtual bool showTrueFalsePrompt(const MNode&) const { return false; }
    /// The answer shows both words, with the right one marked.
    virtual bool showTrueFalseChoiceWords() const { return true; }
    virtual MString getDescriptorLabel(Descriptor, const MNode&) const { return {}; }
    virtual MString getPageReferenceText(const MString& reference) const { return reference; }
    virtual bool showWorkspace() const { return false; }
    virtual int getWorkspaceFactor() const { return 1; }
    /// 0 leaves an essay's workspace unruled; more spaces the rules wider.
    virtual int getEssayLineCount(const MNode&) const { return 0; }
    /// The gap below a question.
    virtual int getPartSpacing() const { return kRenderResolution / 8; }

    // Pages

    virtual int getPageColumnCount() const { return 1; }
    virtual bool groupMatchingQuestions() const { return true; }
    /// What is taller than this share of a column may be cut; 100 cuts only what no column can hold.
    virtual int getKeepTogetherPercent() const { return 100; }

    // The window, if there is one

    /// `IconFlag` bits.
    virtual unsigned getIconFlags() const { return 0; }
    /// The same with the bits of the boxes. It may look at every question, so ask once for a page.
    virtual unsigned getMarkerFlags() const { return getIconFlags(); }
    virtual EmbedDisplayMode getDisplayMode() const { return kNormalDisplay; }
    virtual bool showTextMarks() const { return false; }
    virtual bool isActiveWindow() const { return false; }
    /// Null when texts are not edited in place.
    virtual InPlaceEditor* getTextEditor() const { return nullptr; }
    virtual void editingEnded(PrintElement&) {}
};

using DefaultItemDisplayContext = ItemDisplayContext;

} // namespace quillet
