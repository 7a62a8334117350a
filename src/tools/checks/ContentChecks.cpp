#include "tools/checks/ContentChecks.h"

#include "calc/checks/EditorialCheckRun.h"
#include "model/base/Progress.h"
#include "model/outline/MRowNodes.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/question/TextLinks.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"

#include <algorithm>
#include <cwctype>

namespace quillet {
namespace {

using Flag = QuestionTypeSet::Flag;

int storedType(const MQuestion& question) {
    return static_cast<int>(question.getType());
}

bool isEmpty(MRefPtr<MFormattedText> text) {
    return unlessEmpty(std::move(text)) == nullptr;
}

/// The index in `DescriptorNames` of each named descriptor, or -1.
constexpr std::array<int, kPlanDescriptors> kNameIndex{0, 1, 2, -1, -1, -1, -1, 3, 4, -1};

/// The types whose answer 1 must have a text, and those whose every choice must.
constexpr std::array kFirstAnswerTypes{
    std::pair{QuestionType::ShortAnswer, Flag::ShortAnswer}, std::pair{QuestionType::Essay, Flag::Essay},
    std::pair{QuestionType::MultiplePart, Flag::SecondShortAnswer}, std::pair{QuestionType::Matching, Flag::Matching},
    std::pair{QuestionType::Vocabulary, Flag::Vocabulary}};
constexpr std::array kEveryAnswerTypes{std::pair{QuestionType::MultipleChoice, Flag::MultipleChoice},
                                       std::pair{QuestionType::Bimodal, Flag::Bimodal}};

int correctCount(const MQuestion& question) {
    const auto answers = question.getAnswers();
    return static_cast<int>(std::ranges::count_if(answers, [](const auto& answer) { return answer->isCorrect(); }));
}

MRefPtr<MAnswer> firstCorrect(const MQuestion& question) {
    for (const auto& answer : question.getAnswers()) {
        if (answer->isCorrect()) return answer;
    }
    return nullptr;
}

bool hasExplanation(const MQuestion& question, bool allAnswers) {
    switch (question.getType()) {
    case QuestionType::ShortAnswer: {
        const auto correct = firstCorrect(question);
        return correct && !isEmpty(correct->getFeedback());
    }
    case QuestionType::TrueFalse: {
        const auto first = question.getAnswer(1);
        return (first && !isEmpty(first->getFeedback())) || !isEmpty(question.getExplanation());
    }
    case QuestionType::MultipleChoice:
    case QuestionType::Bimodal:
        return std::ranges::all_of(question.getAnswers(), [&](const auto& answer) {
            return (!allAnswers && !answer->isCorrect()) || !isEmpty(answer->getFeedback());
        });
    default: return true;
    }
}

/// The words of a text: runs of letters and digits, lower-cased.
std::vector<MString> wordsOf(const MString& text) {
    std::vector<MString> words(1);
    for (const char16_t unit : text) {
        if (std::iswalnum(static_cast<wint_t>(unit))) {
            words.back().append(unit);
        } else if (!words.back().isEmpty()) {
            words.emplace_back();
        }
    }
    if (words.back().isEmpty()) words.pop_back();
    for (MString& word : words) word.toLower();
    return words;
}

bool holdsWords(const std::vector<MString>& text, const std::vector<MString>& phrase) {
    return !phrase.empty() && !std::ranges::search(text, phrase).empty();
}

void addFinding(CheckFindings& findings, int check, const MRefPtr<MNode>& node) {
    auto& list = findings[check];
    if (std::ranges::find(list, node) == list.end()) list.push_back(node);
}

void runVariableChecks(const TestPlan& plan, const MRefPtr<MNode>& node, CheckFindings& findings) {
    const auto question = node->getQuestion();
    const auto variables = question ? question->getVariables() : nullptr;
    if (!variables) return;
    EditorialCheckRun run{*question, *variables};
    if (plan.checksVariables()) {
        const auto usage = run.findUndefinedAndUnused();
        const std::array<std::pair<int, bool>, 6> failed{{
            {kCheckUnusedVariables, !usage.unused.empty()},
            {kCheckUndefinedVariables, !usage.undefined.empty()},
            {kCheckBadCalculations, !run.findBadCalculations().empty()},
            {kCheckBadBooleans, !run.findBadBooleans().empty()},
            {kCheckUnbalancedParentheses, !run.findUnbalancedParentheses().empty()},
            {kCheckMisplacedBooleans, !run.findMisplacedBooleans().empty()},
        }};
        for (const auto& [check, fails] : failed) {
            if (fails) addFinding(findings, check, node);
        }
    }
    if (plan.checkRegeneration && !run.checkRegeneration(plan.regenerationSets, plan.regenerationTries))
        addFinding(findings, kCheckRegeneration, node);
}

} // namespace

ContentChecks::ContentChecks(MProblemSet& set) : set_(set), names_(descriptorNamesOf(set)) {}

DescriptorNames descriptorNamesOf(const MProblemSet& set) {
    DescriptorNames names;
    for (std::size_t index = 0; index < kDescriptors.size(); ++index)
        names[index] = set.getDescriptorName(kDescriptors[index]);
    return names;
}

bool ContentChecks::namesDescriptorValue(const MString& value, int nameIndex) const {
    if (value.isEmpty()) return false;
    const auto resource = set_.getResourceManager()->getStringResource(value);
    return resource && resource->getCategory() == names_[static_cast<std::size_t>(nameIndex)];
}

bool ContentChecks::hasInstruction(const MQuestion& question) const {
    const MString name = question.getInstructionName();
    return !name.isEmpty() && set_.getResourceManager()->getInstruction(name) != nullptr;
}

bool ContentChecks::lacksDescriptor(const MQuestion& question, PlanDescriptor which,
                                    const QuestionTypeSet& types) const {
    const int type = storedType(question);
    QuestionTypeSet allAnswers = types;
    allAnswers.flags[Flag::MultipleChoiceCorrect] = false;
    const bool inAllAnswersMode = allAnswers.selects(type);
    if (!inAllAnswersMode && !(types[Flag::MultipleChoiceCorrect] && type == 0)) return false;

    const int index = static_cast<int>(which);
    if (kNameIndex[static_cast<std::size_t>(index)] >= 0) {
        const Descriptor named = kDescriptors[static_cast<std::size_t>(kNameIndex[static_cast<std::size_t>(index)])];
        return !namesDescriptorValue(question.getDescriptor(named), kNameIndex[static_cast<std::size_t>(index)]);
    }
    switch (which) {
    case PlanDescriptor::PageRef: return question.getPageReference().isEmpty();
    case PlanDescriptor::Explanation: return !hasExplanation(question, inAllAnswersMode);
    case PlanDescriptor::Difficulty: return static_cast<std::int32_t>(question.getDifficulty()) <= 0;
    case PlanDescriptor::Workspace: return question.getWorkspace() <= 0;
    case PlanDescriptor::Instruction: return !hasInstruction(question);
    default: return false;
    }
}

bool ContentChecks::isOutsideRange(const MQuestion& question, std::optional<int> lower, std::optional<int> upper) {
    const int difficulty = question.getDifficulty();
    return (lower && difficulty < *lower) || (upper && difficulty > *upper);
}

bool ContentChecks::hasEmptyAnswer(const MQuestion& question, const QuestionTypeSet& types) {
    const QuestionType type = question.getType();
    for (const auto& [firstOnly, flag] : kFirstAnswerTypes) {
        if (type == firstOnly && types[flag]) {
            const auto first = question.getAnswer(1);
            return !first || isEmpty(first->getText());
        }
    }
    for (const auto& [every, flag] : kEveryAnswerTypes) {
        if (type == every && types[flag]) {
            return std::ranges::any_of(question.getAnswers(),
                                       [](const auto& answer) { return isEmpty(answer->getText()); });
        }
    }
    return false;
}

bool ContentChecks::lacksCorrectAnswer(const MQuestion& question) {
    return question.hasChoices() && correctCount(question) == 0;
}

bool ContentChecks::hasSeveralCorrectAnswers(const MQuestion& question) {
    return question.hasChoices() && correctCount(question) > 1;
}

bool ContentChecks::hasEvaluatedAnswer(const MQuestion& question) {
    const QuestionType type = question.getType();
    if (type != QuestionType::Bimodal && type != QuestionType::ShortAnswer) return false;
    const auto correct = firstCorrect(question);
    return correct && correct->getEvaluatedTextCount() > 0;
}

bool ContentChecks::hasUnlockedTriggerPhrase(const MQuestion& question, const std::vector<MString>& phrases) {
    if (!question.hasChoices()) return false;
    std::vector<std::vector<MString>> phraseWords;
    for (const MString& phrase : phrases) phraseWords.push_back(wordsOf(phrase));
    for (const auto& answer : question.getAnswers()) {
        if (answer->isPinned()) continue;
        const auto text = unlessEmpty(answer->getText());
        if (!text) continue;
        const auto words = wordsOf(text->getPlainText());
        if (std::ranges::any_of(phraseWords, [&](const auto& phrase) { return holdsWords(words, phrase); }))
            return true;
    }
    return false;
}

std::optional<CheckFindings> runEditorialChecks(const TestPlan& plan, const std::vector<MRefPtr<MNode>>& questions) {
    CheckFindings findings;
    if (questions.empty()) return findings;
    Progress& progress = currentProgress();
    const auto startPass = [&](const char* title) {
        progress.setStatusText(MString::concat(title, "..."));
        progress.setStepCount(static_cast<int>(questions.size()));
    };
    const auto stepGoesOn = [&] {
        progress.step();
        return !progress.isCancelled();
    };
    ContentChecks checks{*questions.front()->getProblemSet()};
    const std::optional<int> lower = plan.checkBelow ? std::optional{plan.lowerBound} : std::nullopt;
    const std::optional<int> upper = plan.checkAbove ? std::optional{plan.upperBound} : std::nullopt;

    using Test = std::function<bool(const MQuestion&)>;
    struct Pass {
        int check;
        const char* title;
        Test test;
    };
    std::vector<Pass> passes;
    for (int index = 0; index < kPlanDescriptors; ++index) {
        const DescriptorCheck& check = plan.descriptors[static_cast<std::size_t>(index)];
        if (!plan.checkDescriptors || !check.on) continue;
        passes.push_back({kCheckFirstDescriptor + index, "Checking for missing descriptors",
                          [&checks, index, &check](const MQuestion& question) {
                              return checks.lacksDescriptor(question, static_cast<PlanDescriptor>(index), check.types);
                          }});
    }
    const auto add = [&](bool selected, int check, const char* title, Test test) {
        if (selected) passes.push_back({check, title, std::move(test)});
    };
    add(plan.checkDifficultyRange && (lower || upper), kCheckDifficultyRange, "Checking difficulty ranges",
        [&](const MQuestion& question) { return ContentChecks::isOutsideRange(question, lower, upper); });
    add(plan.checkEmptyAnswers, kCheckEmptyAnswers, "Checking for empty answers",
        [&](const MQuestion& question) { return ContentChecks::hasEmptyAnswer(question, plan.emptyAnswerTypes); });
    add(plan.checkNoCorrectAnswer, kCheckNoCorrectAnswer, "Checking for missing correct answers",
        &ContentChecks::lacksCorrectAnswer);
    add(plan.checkMoreThanOneCorrect, kCheckMoreThanOneCorrect, "Checking for more than one correct answer",
        &ContentChecks::hasSeveralCorrectAnswers);
    add(plan.checkEvaluatedAnswers, kCheckEvaluatedAnswers, "Checking for evaluated answers",
        &ContentChecks::hasEvaluatedAnswer);

    for (const auto& [check, title, test] : passes) {
        startPass(title);
        for (const auto& node : questions) {
            if (!stepGoesOn()) return std::nullopt;
            if (const auto question = node->getQuestion(); question && test(*question))
                addFinding(findings, check, node);
        }
    }

    if (plan.checkOneInstruction) {
        // Within each section the first question's instruction is the norm.
        std::map<ObjectID, MString> norms;
        startPass("Checking for one instruction per problem type");
        for (const auto& node : questions) {
            if (!stepGoesOn()) return std::nullopt;
            const auto question = node->getQuestion();
            if (!question) continue;
            const auto [norm, first] = norms.try_emplace(node->getParentID(), question->getInstructionName());
            if (!first && norm->second != question->getInstructionName())
                addFinding(findings, kCheckOneInstruction, node);
        }
    }
    if (plan.checkMissingLock) {
        startPass("Checking MC trigger phrases");
        for (const auto& node : questions) {
            if (!stepGoesOn()) return std::nullopt;
            const auto question = node->getQuestion();
            if (question && ContentChecks::hasUnlockedTriggerPhrase(*question, plan.triggerPhrases))
                addFinding(findings, kCheckTriggerPhrases, node);
        }
    }
    if (plan.checksVariables() || plan.checkRegeneration) {
        startPass("Checking variables");
        for (const auto& node : questions) {
            if (!stepGoesOn()) return std::nullopt;
            runVariableChecks(plan, node, findings);
        }
    }
    return findings;
}

namespace {

void collectQuestions(const MRefPtr<MNode>& node, std::vector<MRefPtr<MNode>>& questions) {
    if (node->holdsContent()) {
        questions.push_back(node);
        return;
    }
    for (const auto& child : node->getChildren()) collectQuestions(child, questions);
}

} // namespace

std::vector<MRefPtr<MNode>> questionsToCheck(const NodeList& selection) {
    std::vector<MRefPtr<MNode>> questions;
    for (const auto& node : selection) {
        if (dynamic_cast<const MResourceNode*>(node.get())) continue;
        const bool isChoice = dynamic_cast<const MAnswerNode*>(node.get()) != nullptr;
        const auto row = isChoice ? node->getParent() : node;
        if (row) collectQuestions(row, questions);
    }
    return questions;
}

const char* whyNoRun(const TestPlan& plan, const std::vector<MRefPtr<MNode>>& questions) {
    if (questions.empty()) return kNoQuestions;
    if (!plan.anyCheckSelected()) return kNoChecks;
    return nullptr;
}

} // namespace quillet
