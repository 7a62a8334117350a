#pragma once

#include "util/MString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A test plan: which editorial checks run over a testbank's questions, with their bounds and the trigger phrases that
/// ask for a lock, kept in a text file of "Key=value" lines under four section headers.
///
/// The file is Mac OS Roman with a line feed after every line. Flags are written "yes" or "no", numbers in decimal;
/// the question types each check applies to are not written, so a descriptor that is checked comes back checked for
/// every type. Reading accepts any line end and any case, finds keys as parts of a line, and knows each descriptor
/// both by the key written ("Topic") and by the name the testbank gives it.
namespace quillet {

/// The question types a check applies to, in the order of the window's type boxes.
struct QuestionTypeSet {
    enum Flag : int {
        Bimodal,
        TrueFalse,
        ShortAnswer,
        MultipleChoice,
        SecondShortAnswer,
        Essay,
        Matching,
        Vocabulary,
        MultipleChoiceCorrect, ///< The explanation check: only the correct choices.
        MultipleChoiceAll,     ///< The explanation check: every choice.
        Count
    };
    /// The flags that every panel but the explanation panel shows.
    static constexpr int kPanelFlags = Flag::MultipleChoiceCorrect;

    std::array<bool, Flag::Count> flags{};

    [[nodiscard]] bool operator[](Flag flag) const { return flags[flag]; }
    [[nodiscard]] bool anyOfPanel() const;
    /// Whether a question of this stored type is selected; multiple choice counts through any of its three flags.
    [[nodiscard]] bool selects(int questionType) const;
    friend bool operator==(const QuestionTypeSet&, const QuestionTypeSet&) = default;
};

/// The ten descriptors a plan checks, in the order of the file and of the check numbers 0 to 9.
enum class PlanDescriptor : int {
    Topic,
    Skill,
    Objective,
    PageRef,
    Explanation,
    Difficulty,
    Workspace,
    User1,
    User2,
    Instruction,
    Count
};
inline constexpr int kPlanDescriptors = static_cast<int>(PlanDescriptor::Count);

struct DescriptorCheck {
    bool on = false;
    QuestionTypeSet types;
    friend bool operator==(const DescriptorCheck&, const DescriptorCheck&) = default;
};

struct TestPlan {
    bool checkDescriptors = false;
    std::array<DescriptorCheck, kPlanDescriptors> descriptors{};
    bool checkDifficultyRange = false;
    bool checkBelow = false;
    bool checkAbove = false;
    std::int32_t lowerBound = 0;
    std::int32_t upperBound = 0;
    bool checkEmptyAnswers = false;
    QuestionTypeSet emptyAnswerTypes;
    bool checkNoCorrectAnswer = false;
    bool checkMoreThanOneCorrect = false;
    bool checkDuplicateAnswers = false;
    std::int32_t duplicateRegenerations = 10;
    bool checkEvaluatedAnswers = false;
    bool checkOneInstruction = false;
    bool checkBoldInstruction = false;
    bool checkGeneratedVariables = false;
    bool checkCalculatedVariables = false;
    bool checkGraphicFiles = false;
    bool checkTransparentImages = false;
    bool checkNumberLine = false;
    std::int32_t numberLineMaxHeight = 0;
    bool checkRegeneration = false;
    std::int32_t regenerationSets = 0;
    std::int32_t regenerationTries = 0;
    bool checkMissingLock = false;
    std::vector<MString> triggerPhrases;

    [[nodiscard]] DescriptorCheck& descriptor(PlanDescriptor which) { return descriptors[static_cast<int>(which)]; }
    [[nodiscard]] const DescriptorCheck& descriptor(PlanDescriptor which) const {
        return descriptors[static_cast<int>(which)];
    }
    [[nodiscard]] bool checksVariables() const { return checkGeneratedVariables || checkCalculatedVariables; }

    /// Whether any check would run. A check under a master switch that is off does not count, nor a difficulty range
    /// without a bound or an empty-answer check without a question type.
    [[nodiscard]] bool anyCheckSelected() const;

    /// Whether the plan shown differs from this stored one in a flag, a number, a type set or a non-empty trigger
    /// phrase (empty phrases are what the line ends of the phrase field leave).
    [[nodiscard]] bool differsFrom(const TestPlan& shown) const;

    friend bool operator==(const TestPlan&, const TestPlan&) = default;
};

/// The names the testbank gives its five named descriptors (topic, skill, objective, user 1, user 2), which a plan
/// file may use as keys beside the written ones.
using DescriptorNames = std::array<MString, 5>;

/// What the window's controls make of a plan: each type set that is on gets all the types its panel checks, each that
/// is off none, and each number outside -32768 to 32767 becomes 0. Reading a plan gives it in this form.
[[nodiscard]] TestPlan asShown(TestPlan plan);

/// The phrases of the trigger field: one for each piece between control characters, and one after the last, so the
/// line feed that ends the field leaves an empty phrase at the end.
[[nodiscard]] std::vector<MString> triggerPhrasesOf(const MString& text);
/// The field text for the phrases: each followed by a line feed.
[[nodiscard]] MString triggerFieldText(const std::vector<MString>& phrases);

/// The file's bytes.
[[nodiscard]] std::string testPlanText(const TestPlan& plan);
/// The plan the bytes hold, in its shown form; none when they name no section.
[[nodiscard]] std::optional<TestPlan> parseTestPlan(std::string_view bytes, const DescriptorNames& names);

/// Why a plan file gave no plan.
enum class PlanReadResult { Read, NoPath, Missing, Unreadable, NotAPlan };

struct PlanFileRead {
    PlanReadResult result = PlanReadResult::NoPath;
    TestPlan plan;
};

[[nodiscard]] PlanFileRead readTestPlanFile(const MString& path, const DescriptorNames& names);
/// The plan a new window starts with: `DEFPLAN.TXT` of the documents folder, or else the one that ships with the
/// program. Quiet: a missing or broken file gives no plan.
[[nodiscard]] PlanFileRead readDefaultTestPlan(const DescriptorNames& names);
/// Throws the file failure when the file cannot be written.
void writeTestPlanFile(const MString& path, const TestPlan& plan);

inline constexpr const char* kDefaultPlanFile = "DEFPLAN.TXT";
inline constexpr const char* kReadProblem = "Sorry, there was a problem reading the file.";
inline constexpr const char* kNotAPlan = "Sorry, this file is not a valid test plan file.";
inline constexpr const char* kCreateProblem = "Sorry, there was a problem creating the file.";

} // namespace quillet
