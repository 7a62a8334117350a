#pragma once

#include "model/outline/MNode.h"
#include "platform/os/FileSystem.h"
#include "tools/checks/TestPlan.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

/// The editorial checks that look at one question's content without evaluating its variables, and the run of every
/// check a plan selects over a list of questions. Each check number stands for one finding, as the report lists them:
/// 0 to 9 a missing descriptor, 10 a difficulty out of range, 11 an empty answer, 12 no correct answer, 13 more than
/// one, 14 choices that some draw of the variables makes equal, 15 an evaluated answer, 16 an instruction that differs
/// from its section's first, 17 an instruction not in bold, 18 and 19 unused and undefined variables, 20 a graphic that
/// the testbank lacks, 21 a graphic or plot placed over a text rather than in its lines, 22 one placed outside the text
/// it lies over, 23 a function plot lower than the plan allows, 24 values that fail to regenerate, 25 a trigger phrase
/// in a choice that is not locked, 28 to 31 faulty calculations, booleans, parentheses and misplaced booleans.
/// No check changes a question.
namespace quillet {

class MProblemSet;
class MFormattedText;
class MQuestion;
class CheckDebugDump;

enum CheckNumber : int {
    kCheckFirstDescriptor = 0,
    kCheckDifficultyRange = 10,
    kCheckEmptyAnswers = 11,
    kCheckNoCorrectAnswer = 12,
    kCheckMoreThanOneCorrect = 13,
    kCheckDuplicateAnswers = 14,
    kCheckEvaluatedAnswers = 15,
    kCheckOneInstruction = 16,
    kCheckBoldInstruction = 17,
    kCheckUnusedVariables = 18,
    kCheckUndefinedVariables = 19,
    kCheckMissingGraphics = 20,
    kCheckPlacedImages = 21,
    kCheckPlacedImagePositions = 22,
    kCheckPlotHeight = 23,
    kCheckRegeneration = 24,
    kCheckTriggerPhrases = 25,
    kCheckBadCalculations = 28,
    kCheckBadBooleans = 29,
    kCheckUnbalancedParentheses = 30,
    kCheckMisplacedBooleans = 31,
};

/// The question nodes that fail each check, each once, in the order the questions were visited.
using CheckFindings = std::map<int, std::vector<MRefPtr<MNode>>>;

/// The checks of one question, against the resources and descriptor names of its testbank. What the checks read of
/// a question's texts is read in one walk of them, the first time a check asks, and kept for the other checks: each
/// text is loaded once however many checks read it. Once loaded texts fill what memory allows them, a text that only
/// the walk loaded is let go again at once, so that a testbank larger than that is checked in it.
class ContentChecks {
public:
    /// What the checks will read of the texts; every part unless a run says. A check whose part was left out finds
    /// nothing.
    struct TextReads {
        bool emptiness = true; ///< Of the choices, their feedback and the explanation.
        bool graphics = true;
        std::vector<MString> triggerPhrases;
    };

    explicit ContentChecks(MProblemSet& set);
    ContentChecks(MProblemSet& set, TextReads reads);

    [[nodiscard]] bool lacksDescriptor(const MQuestion& question, PlanDescriptor which,
                                       const QuestionTypeSet& types) const;
    [[nodiscard]] static bool isOutsideRange(const MQuestion& question, std::optional<int> lower,
                                             std::optional<int> upper);
    [[nodiscard]] bool hasEmptyAnswer(const MQuestion& question, const QuestionTypeSet& types) const;
    [[nodiscard]] static bool lacksCorrectAnswer(const MQuestion& question);
    [[nodiscard]] static bool hasSeveralCorrectAnswers(const MQuestion& question);
    [[nodiscard]] static bool hasEvaluatedAnswer(const MQuestion& question);
    /// Whether the question names an instruction whose text is not all in bold. Leaves the instruction's selection
    /// empty at its start. Each instruction is looked at once: the checks change no text.
    [[nodiscard]] bool hasInstructionNotBold(const MQuestion& question) const;
    /// Whether a choice that may move holds one of the trigger phrases as whole words, ignoring case.
    [[nodiscard]] bool hasUnlockedTriggerPhrase(const MQuestion& question) const;

    /// The graphics and plots the question shows, each once: those in its texts, and those that its generation text
    /// names with a graphic marker, resolved in any letter case.
    [[nodiscard]] std::vector<MString> graphicNamesOf(const MQuestion& question) const;
    [[nodiscard]] bool lacksGraphic(const MQuestion& question) const;
    /// Whether one of its texts has a graphic or plot placed over it; with `outsideOnly`, one that begins outside it.
    [[nodiscard]] bool hasPlacedGraphic(const MQuestion& question, bool outsideOnly) const;
    /// Whether one of its function plots is lower than the limit, which is in 1/96 inch.
    [[nodiscard]] bool hasLowPlot(const MQuestion& question, int limit) const;
    /// The plot height in points below which `hasLowPlot` reports, for a limit in 1/96 inch: never rounded up, so
    /// that 10 gives 8 and 9 gives 6.
    [[nodiscard]] static int lowestPlotHeight(int limit);

private:
    /// What the graphics checks need of a text, or of all the texts of a question.
    struct GraphicFacts {
        std::vector<MString> names;
        bool placed = false;
        bool placedOutside = false;

        void add(const GraphicFacts& other);
        void addName(const MString& name);
    };
    struct ChoiceFacts {
        bool emptyText = false;
        bool emptyFeedback = false;
    };
    /// What the checks read of a question's texts. What the walk did not read counts as present.
    struct TextFacts {
        std::vector<ChoiceFacts> choices; ///< In the order of `MQuestion::getAnswers`.
        bool emptyFirstAnswer = false;    ///< Answer 1, missing or without text.
        bool firstAnswerHasFeedback = false;
        bool emptyExplanation = false;
        bool unlockedTriggerPhrase = false;
        GraphicFacts graphics;

        [[nodiscard]] ChoiceFacts choice(int index) const;
    };
    [[nodiscard]] static GraphicFacts graphicFactsOf(MFormattedText& text);
    [[nodiscard]] const TextFacts& textsOf(const MQuestion& question) const;
    /// An instruction's text is walked once for all the questions that name it.
    void readGraphics(const MQuestion& question, TextFacts& facts) const;
    [[nodiscard]] bool hasExplanation(const MQuestion& question, bool allAnswers) const;
    [[nodiscard]] bool namesDescriptorValue(const MString& value, int nameIndex) const;
    [[nodiscard]] bool hasInstruction(const MQuestion& question) const;

    MProblemSet& set_;
    DescriptorNames names_;
    TextReads reads_;
    std::vector<std::vector<MString>> phraseWords_;
    mutable std::unordered_map<ObjectID, TextFacts> questionTexts_;
    mutable std::map<MString, GraphicFacts> instructionGraphics_;
    mutable std::map<MString, bool> instructionNotBold_;
};

/// The descriptor names of the testbank, as a plan file may use them.
[[nodiscard]] DescriptorNames descriptorNamesOf(const MProblemSet& set);

/// Every check that the plan selects, over the question nodes (a node may stand twice; it is reported once): the
/// content checks above, then those of the variables of each question that has any, whose values and texts are as
/// before afterwards.
///
/// The current progress shows each check and steps once a question; none when the user cancels. A dump, when given,
/// gets the title of each check and the label of each question it visits.
[[nodiscard]] std::optional<CheckFindings>
runEditorialChecks(const TestPlan& plan, const std::vector<MRefPtr<MNode>>& questions, CheckDebugDump* dump = nullptr);

/// `CHKDEBUG.TXT` in the documents folder, emptied for each run: a line for each check that runs and for each
/// question it then visits, written at once, so that a run that never ends shows where it stopped. A file that cannot
/// be made leaves no dump, and the run goes on.
class CheckDebugDump {
public:
    CheckDebugDump();
    explicit CheckDebugDump(const MString& path);
    ~CheckDebugDump();

    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    /// In Mac OS Roman, with a line feed. False without a file.
    bool writeLine(const MString& text);

private:
    std::unique_ptr<os::File> file_;
    std::uint64_t position_ = 0;
};

inline constexpr const char* kDebugDumpFile = "CHKDEBUG.TXT";

/// The questions to check for a selection of outline rows, in order: a choice row stands for its question, a
/// resource row for nothing, and a chapter or section for every question under it.
[[nodiscard]] std::vector<MRefPtr<MNode>> questionsToCheck(const NodeList& selection);

inline constexpr const char* kNoQuestions = "No questions have been selected.";
inline constexpr const char* kNoChecks = "No editorial checks have been selected.";

/// Why a run cannot start, or none.
[[nodiscard]] const char* whyNoRun(const TestPlan& plan, const std::vector<MRefPtr<MNode>>& questions);

} // namespace quillet
