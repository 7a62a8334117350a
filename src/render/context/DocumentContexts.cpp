/*
 * Decides how the questions of a problem set, an exam or a book are presented: fonts, headings,
 * numbers, notes, instructions, part codes and spacing. The base context reads the options of the
 * problem set it was built on; the exam and book contexts replace its answers or call it first and
 * then narrow or extend the result. Whether a heading, note or instruction appears depends on the
 * sibling just before the question, so that a run of like questions shows it once. Answers are
 * worked out on each call from the current options, preferences and node order.
 */
#include "render/context/DocumentContexts.h"

#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/context/SharedInstructions.h"

#include <algorithm>

namespace quillet {
namespace {

// Exams use this fixed share; books take theirs from a preference.
constexpr int kExamKeepTogetherPercent = 75;

// Multiplies before dividing, since integer division by 100 first would turn every distance under
// an inch into 0. Any remaining fraction of a unit is dropped.
int fromHundredthsOfAnInch(int hundredths) {
    return hundredths * kRenderResolution / 100;
}

// Null when the node has no parent; callers treat null as having nothing before it.
MRefPtr<MNode> nodeBefore(const MNode& node) {
    const auto parent = node.getParent();
    return parent ? parent->previousSibling(node) : nullptr;
}

/// Whether nothing but the answer part shows a question's key: its choices show it for the other types.
bool keyIsTheAnswerPart(QuestionType type) {
    switch (type) {
    case QuestionType::TrueFalse:
    case QuestionType::ShortAnswer:
    case QuestionType::MultiplePart:
    case QuestionType::Essay:
    case QuestionType::Vocabulary: return true;
    default: return false;
    }
}

// Looks one sibling back and no further. A preceding node that holds no question gives null, just
// as if the question came first.
MRefPtr<MQuestion> questionBefore(const MNode& node) {
    const auto previous = nodeBefore(node);
    return previous ? previous->getQuestion() : nullptr;
}

// Null as soon as a link is missing: the resource manager, the instruction of that name, or its
// text.
MRefPtr<MFormattedText> instructionTextOf(const MQuestion& question) {
    const auto resources = question.getResourceManager();
    const auto instruction = resources ? resources->getInstruction(question.getInstructionName()) : nullptr;
    return instruction ? instruction->getText() : nullptr;
}

MRefPtr<MFormattedText> noteTextOf(const MRefPtr<MQuestion>& question) {
    const auto resources = question ? question->getResourceManager() : nullptr;
    const auto note = resources ? resources->getNote(question->getNoteName()) : nullptr;
    return note ? note->getText() : nullptr;
}

/// Whether the question is the first, or the first of a type that has a heading.
bool startsTypeRun(const MNode& node, const ItemDisplayContext& context) {
    const auto previous = nodeBefore(node);
    if (!previous) return true;
    const DisplayType type = context.displayTypeOf(node);
    // A type without heading text continues the run before it. With types A, B, A where B has no
    // heading, the second question starts nothing, but the third does, because it is compared with
    // B and not with the earlier A.
    return type != context.displayTypeOf(*previous) && !context.getHeadingText(type).isEmpty();
}

/// From 1, within the run of questions that are shown as the same type.
int positionInTypeRun(const MNode& node, const ItemDisplayContext& context) {
    const DisplayType type = context.displayTypeOf(node);
    int position = 1;
    // Walks back until the type changes or the siblings run out. For types A A B B B the last
    // question gets 3 and the second gets 2. The cost grows with the length of the run.
    for (auto each = nodeBefore(node); each && context.displayTypeOf(*each) == type; each = nodeBefore(*each))
        ++position;
    return position;
}

} // namespace

bool shareInstruction(const MQuestion* first, const MQuestion* second) {
    // A missing question shares nothing, so a first question always counts as having a new
    // instruction.
    if (!first || !second) return false;
    if (sameInstruction(first, second)) return true;
    // Questions that sameInstruction does not match can still share if their instruction texts
    // have equal content. A first question without a text shares nothing at this point.
    const auto text = instructionTextOf(*first);
    return text && text->contentEquals(instructionTextOf(*second));
}

bool retainsPoints(TestType type, int webPlatform) {
    constexpr int kScoringPlatforms[] = {WebPlugIn, WebBlackboardOld, WebBlackboard, WebTressal, WebQti};
    // The platform matters only for web tests; paper keeps points whatever its value, and other
    // test types never do.
    return type == TestType::Paper || (type == TestType::Web && std::ranges::count(kScoringPlatforms, webPlatform) > 0);
}

ProblemSetContext::ProblemSetContext(MProblemSet& problemSet) : problemSet_(&problemSet) {}

ProblemSetContext::ProblemSetContext(const ProblemSetContext& other) = default;

ProblemSetContext::~ProblemSetContext() = default;

MFont ProblemSetContext::getFifthStyle(const MNode&) const {
    return problemSet_->getAnswerStyle();
}

MFont ProblemSetContext::getQuestionStyle(const MNode&) const {
    return problemSet_->getStyle2107();
}

MFont ProblemSetContext::getLevelStyle(const MNode&, int) const {
    return problemSet_->getStyle2108();
}

MFont ProblemSetContext::getHeadingStyle(const MNode&) const {
    return problemSet_->getQuestionHeaderStyle();
}

MFont ProblemSetContext::getNumberStyle(const MNode&) const {
    return problemSet_->getAnswerStyle();
}

MFont ProblemSetContext::getLabelStyle(const MNode&) const {
    return problemSet_->getExplanationStyle();
}

bool ProblemSetContext::showNote(const MNode& node) const {
    const auto question = node.getQuestion();
    if (!question || question->getNoteName().isEmpty()) return false;
    // Compares names with the previous question only. For the names N1, N1, none, N1 the note
    // shows at the first and the fourth question, because the third breaks the run.
    const auto previous = questionBefore(node);
    return !previous || previous->getNoteName() != question->getNoteName();
}

bool ProblemSetContext::showInstruction(const MNode& node) const {
    const auto question = node.getQuestion();
    return question && !question->getInstructionName().isEmpty() &&
           !sameInstruction(questionBefore(node).get(), question.get());
}

MString ProblemSetContext::getHeadingText(DisplayType type) const {
    // The display type serves directly as the index of the info field. One outside the range
    // yields an empty text, which startsTypeRun reads as a type without a heading.
    const int field = static_cast<int>(type);
    return field >= 0 && field < MProblemSet::kInfoFieldCount ? problemSet_->getInfoField(field) : MString{};
}

NumberPunctuation ProblemSetContext::getNumberPunctuation(const MNode&) const {
    // Only a stored 1 selects the period; every other value falls back to the parenthesis.
    return problemSet_->getDisplayOptions().numberPunctuation == 1 ? NumberPunctuation::Period
                                                                   : NumberPunctuation::Parenthesis;
}

bool ProblemSetContext::useSingleColumnChoices() const {
    return problemSet_->getDisplayOptions().singleColumnChoices;
}

int ProblemSetContext::getChoiceRowSpacing() const {
    return fromHundredthsOfAnInch(problemSet_->getDisplayOptions().choiceRowSpacing);
}

int ProblemSetContext::getSpaceBeforeChoices() const {
    return fromHundredthsOfAnInch(problemSet_->getDisplayOptions().spaceBeforeChoices);
}

ChoiceLetterStyle ProblemSetContext::getChoiceLetterStyle() const {
    return static_cast<ChoiceLetterStyle>(problemSet_->getMCAnswerStyle());
}

bool ProblemSetContext::getShuffleAnswersSetting() const {
    return isPreferenceOn(Pref::ShuffleAnswers);
}

MString ProblemSetContext::getPartCodes(const MNode* node) const {
    // The two mark codes are added to the chosen option letters for every node, and also when node
    // is null.
    MString codes = problemSet_->getOptionLetters() + PartCode::PinnedMarks + PartCode::CorrectMarks;
    const auto question = node && view.showKeyAnswers ? node->getQuestion() : nullptr;
    // With key answers shown, the answer part is added for types whose key would otherwise not
    // appear. The check on the codes keeps it from being listed twice when the option letters
    // already include it.
    if (question && keyIsTheAnswerPart(question->getType()) && !codes.containsChar(PartCode::Answer))
        codes += PartCode::Answer;
    return codes;
}

MString ProblemSetContext::getDescriptorLabel(Descriptor descriptor, const MNode&) const {
    return problemSet_->getDescriptorLabel(descriptor);
}

MString ProblemSetContext::getPageReferenceText(const MString& reference) const {
    return MString{"Page Ref: "} + reference;
}

int ProblemSetContext::getEssayLineCount(const MNode&) const {
    return problemSet_->getEssayDisplay() ? 1 : 0;
}

int ProblemSetContext::getPageColumnCount() const {
    return problemSet_->getDisplayOptions().twoColumnPages ? 2 : 1;
}

void ProblemSetContext::editingEnded(PrintElement& element) {
    // The callback is optional, so it is tested before the call.
    if (view.editingEnded) view.editingEnded(element);
}

ExamDisplayContext::ExamDisplayContext(MExam& exam) : ProblemSetContext(exam) {}

MExam& ExamDisplayContext::getExam() const {
    // The unchecked downcast relies on the constructor accepting nothing but an MExam.
    return static_cast<MExam&>(getProblemSet());
}

bool ExamDisplayContext::retainsPoints() const {
    // The namespace qualifier is needed: inside the class the plain name finds this member, which
    // hides the free function.
    return quillet::retainsPoints(getExam().getTestType(), getExam().getWebPlatform());
}

bool ExamDisplayContext::hasWeightedPoints() const {
    const auto top = getExam().getTopNode();
    if (!top || !retainsPoints()) return false;
    // Child positions count from 1. Only direct children of the top node are looked at, and the
    // first question worth more than 1 point settles it: 1, 1, 2 is weighted, 1, 1, 1 is not.
    for (int position = 1; position <= top->getChildCount(); ++position) {
        const auto node = top->getChild(position);
        const auto question = node ? node->getQuestion() : nullptr;
        if (question && question->getPoints() > 1) return true;
    }
    return false;
}

bool ExamDisplayContext::getBimodalMode() const {
    return getExam().getBimodalDisplay();
}

bool ExamDisplayContext::showTrueFalseAsChoice() const {
    return getExam().getDisplayOptions().trueFalseAsChoice;
}

DisplayType ExamDisplayContext::getVocabularyForm() const {
    return getExam().getVocabularyDisplay() ? DisplayType::VocabularyWord : DisplayType::VocabularyDefinition;
}

bool ExamDisplayContext::getVocabularyHeadingForm() const {
    return getExam().getVocabularyDisplay();
}

bool ExamDisplayContext::showHeading(const MNode& node) const {
    return getExam().getDisplayOptions().questionTypeHeaderMode && startsTypeRun(node, *this);
}

bool ExamDisplayContext::showNote(const MNode& node) const {
    if (!ProblemSetContext::showNote(node)) return false;
    // The base check has already found different note names. This one also suppresses a note whose
    // text equals the previous one under another name; if the previous question has no note text,
    // the note shows.
    const auto previous = noteTextOf(questionBefore(node));
    return !previous || !previous->contentEquals(noteTextOf(node.getQuestion()));
}

bool ExamDisplayContext::showInstruction(const MNode& node) const {
    // repeatsInstructions answers true before the question is even looked at. Otherwise the
    // instruction must be new both by the base check and by its text.
    return repeatsInstructions || (ProblemSetContext::showInstruction(node) &&
                                   !shareInstruction(questionBefore(node).get(), node.getQuestion().get()));
}

bool ExamDisplayContext::showPoints(const MNode&) const {
    // The node plays no part: either all questions of the exam show points or none do. Web tests
    // never do here, even on platforms that retain points.
    return getExam().getTestType() == TestType::Paper && getExam().getOptionLetters().containsChar(PartCode::Points) &&
           hasWeightedPoints();
}

bool ExamDisplayContext::showNumber(const MNode&) const {
    return !getExam().getDisplayOptions().hideNumbers;
}

MString ExamDisplayContext::getNumberText(const MNode& node) const {
    // Both positions count from 1, hence the minus 1 below. With a first number of 10, the third
    // question gets 12, or 10 again if numbers restart and it opens a new type run.
    const int position = numbersRestartWithEachType() ? positionInTypeRun(node, *this) : node.getIndexInParent();
    return MString{getExam().getFirstQuestionNumber() + position - 1};
}

/// The last question's number, which numbers that restart with each type never pass.
MString ExamDisplayContext::getWidestNumberText(const MNode& node) const {
    const auto parent = node.getParent();
    // Starting at 5 with 20 children gives 24. A node without a parent has no siblings to count,
    // so its own number is used.
    return parent ? MString{getExam().getFirstQuestionNumber() + parent->getChildCount() - 1} : getNumberText(node);
}

bool ExamDisplayContext::numbersRestartWithEachType() const {
    return getExam().getDisplayOptions().renumber;
}

ChoiceLetterStyle ExamDisplayContext::getChoiceLetterStyle() const {
    const ChoiceLetterStyle style = ProblemSetContext::getChoiceLetterStyle();
    // Bubbles depend on the settings file preference. Only the returned style is replaced; the
    // stored one stays, so bubbles come back once the preference is on.
    const bool unavailable = style == ChoiceLetterStyle::Bubble && !isPreferenceOn(Pref::HasSettingsFile);
    return unavailable ? ChoiceLetterStyle::UpperParenthesis : style;
}

bool ExamDisplayContext::alternateEvenLetters() const {
    return getExam().getDisplayOptions().alternateEvenLetters && isPreferenceOn(Pref::HasSettingsFile);
}

MString ExamDisplayContext::getPartCodes(const MNode* node) const {
    MString codes = ProblemSetContext::getPartCodes(node);
    // A test shows the points above the question, not in its information line.
    codes.replace(MString{PartCode::Points}, "");
    // This code is added after the points code has been stripped, and only for the plug-in
    // platform of a web test. showPoints reads the option letters themselves, so the stripping
    // does not affect it.
    if (getExam().getTestType() == TestType::Web && getExam().getWebPlatform() == WebPlugIn)
        codes += PartCode::EvaluatedMarks;
    return codes;
}

MString ExamDisplayContext::getTextPartCodes(const MNode*) const {
    return getExam().getAnswerKeyLetters();
}

bool ExamDisplayContext::showTrueFalsePrompt(const MNode&) const {
    return getExam().getDisplayOptions().trueFalsePrompt;
}

int ExamDisplayContext::getWorkspaceFactor() const {
    return getExam().getOption1501();
}

int ExamDisplayContext::getPartSpacing() const {
    return fromHundredthsOfAnInch(getExam().getDisplayOptions().questionSpacing);
}

int ExamDisplayContext::getKeepTogetherPercent() const {
    return kExamKeepTogetherPercent;
}

unsigned ExamDisplayContext::getMarkerFlags() const {
    const bool arrows = getExam().getOptionLetters().containsChar(PartCode::VariationArrows);
    // Boxes are added on top of the inherited icon flags. The points box follows hasWeightedPoints
    // alone, so it can also appear for web tests that retain points, where showPoints answers
    // false.
    return getIconFlags() | (hasWeightedPoints() ? IconFlag::PointsBox : 0) | (arrows ? IconFlag::ArrowBox : 0);
}

BookDisplayContext::BookDisplayContext(MBook& book) : ProblemSetContext(book) {}

MBook& BookDisplayContext::getBook() const {
    // Valid because the constructor takes an MBook; the cast itself checks nothing.
    return static_cast<MBook&>(getProblemSet());
}

bool BookDisplayContext::showHeading(const MNode& node) const {
    return showsTypeHeadings && startsTypeRun(node, *this);
}

MString BookDisplayContext::getNumberText(const MNode& node) const {
    // A book question is numbered by its location text, not by its position, so the exam's restart
    // rules have no counterpart here.
    return getLocationText(node).trimmed();
}

MString BookDisplayContext::getPartCodes(const MNode* node) const {
    // Books list the evaluated marks for every node, whereas an exam adds them for one web
    // platform only.
    return ProblemSetContext::getPartCodes(node) + PartCode::EvaluatedMarks;
}

bool BookDisplayContext::showChoices() const {
    return getBook().getDisplayOptions().answerAltStyle;
}

bool BookDisplayContext::groupMatchingQuestions() const {
    return isPreferenceOn(Pref::GroupMatching);
}

int BookDisplayContext::getKeepTogetherPercent() const {
    // Read from the preferences on each call, so a changed preference applies from the next call
    // on.
    return getPreference(Pref::QuestionSplitPercent);
}

} // namespace quillet
