#include "tools/checks/ContentChecks.h"

#include "calc/checks/EditorialCheckRun.h"
#include "calc/variant/MCalcVariant.h"
#include "embed/graphics/EmbedRefList.h"
#include "embed/graphics/GraphicEmbeds.h"
#include "model/base/Progress.h"
#include "model/outline/MRowNodes.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/question/TextLinks.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MFunctionPlotResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "model/text/ParagraphFormat.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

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

/// The name of the graphic or plot that the name stands for in any letter case; the name itself when none does.
MString resolvedGraphicName(const MResourceManager& manager, const MString& name) {
    if (manager.findResourceByUniqueName(name)) return name;
    for (const auto& graphic : manager.iterateGraphics())
        if (graphic->getUniqueName().equals(name, Case::Ignore)) return graphic->getUniqueName();
    for (const auto& plot : manager.iterateFunctionPlots())
        if (plot->getUniqueName().equals(name, Case::Ignore)) return plot->getUniqueName();
    return name;
}

void addFinding(CheckFindings& findings, int check, const MRefPtr<MNode>& node) {
    auto& list = findings[check];
    if (std::ranges::find(list, node) == list.end()) list.push_back(node);
}

void runVariableChecks(const TestPlan& plan, const MRefPtr<MNode>& node, CheckFindings& findings) {
    const auto question = node->getQuestion();
    const auto variables = question ? question->getVariables() : nullptr;
    if (!variables) return;
    // The variable checks report their own passes; the run's progress counts questions instead.
    const ProgressScope quiet{noProgress()};
    EditorialCheckRun run{*question, *variables};
    if (plan.checkDuplicateAnswers && question->hasChoices()) {
        variables->takeSnapshot();
        run.clearValueSets();
        bool duplicated = false;
        for (int draw = 0; draw < plan.duplicateRegenerations && !duplicated; ++draw) {
            if (!run.generateDistinctValues(EditorialCheckRun::Apply::ToQuestion)) break;
            duplicated = question->hasDuplicateAnswers();
        }
        variables->restoreSnapshot();
        question->refreshVariableFields(variables);
        if (duplicated) addFinding(findings, kCheckDuplicateAnswers, node);
    }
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

bool ContentChecks::hasInstructionNotBold(const MQuestion& question) const {
    const MString name = question.getInstructionName();
    if (name.isEmpty()) return false;
    const auto [known, unseen] = instructionNotBold_.try_emplace(name, false);
    if (!unseen) return known->second;
    const auto instruction = set_.getResourceManager()->getInstruction(name);
    const auto text = instruction ? instruction->getText() : nullptr;
    if (!text) return false;
    text->selectAll();
    known->second = (text->getTextStyle() & TextStyle::Bold) == 0;
    text->setSelection(0, 0);
    return known->second;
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

void ContentChecks::GraphicFacts::addName(const MString& name) {
    if (!name.isEmpty() && std::ranges::find(names, name) == names.end()) names.push_back(name);
}

void ContentChecks::GraphicFacts::add(const GraphicFacts& other) {
    for (const MString& name : other.names) addName(name);
    placed = placed || other.placed;
    placedOutside = placedOutside || other.placedOutside;
}

ContentChecks::GraphicFacts ContentChecks::graphicFactsOf(MFormattedText& text) {
    GraphicFacts facts;
    for (const auto& handle : collectGraphicEmbeds(text)) {
        facts.addName(handle.getReferenceName());
        // Only what the text places over itself can lie outside it; graphics in its lines cannot.
        facts.placedOutside = facts.placedOutside || (!handle.isInline() && !isPlacedEntryInside(handle));
    }
    for (const auto& handle : collectPlotEmbeds(text)) facts.addName(handle.getReferenceName());
    facts.placed = EmbedRefList{text}.count() > 0;
    return facts;
}

const ContentChecks::GraphicFacts& ContentChecks::graphicsOf(const MQuestion& question) const {
    const auto [entry, isNew] = questionGraphics_.try_emplace(question.getID());
    if (!isNew) return entry->second;
    GraphicFacts& facts = entry->second;
    const auto addText = [&facts](const MRefPtr<MFormattedText>& text) {
        if (text) facts.add(graphicFactsOf(*text));
    };
    addText(question.getText());
    if (const auto variables = question.getVariables()) {
        // A graphic marker, a backslash and "g", names its graphic after two characters more, up to the next backslash.
        constexpr int kNameOffset = 4;
        const MString generation = variables->getGenerationText();
        for (int marker = generation.find(u"\\g"); marker >= 0; marker = generation.find(u"\\g", marker + 1)) {
            const int start = marker + kNameOffset;
            if (start > generation.length()) break;
            const int end = generation.find(u'\\', start);
            facts.addName(resolvedGraphicName(*set_.getResourceManager(),
                                              generation.substring(start, end < 0 ? INT32_MAX : end - start)));
        }
    }
    if (hasInstruction(question)) {
        const MString name = question.getInstructionName();
        auto [instruction, unseen] = instructionGraphics_.try_emplace(name);
        if (unseen)
            if (const auto text = set_.getResourceManager()->getInstruction(name)->getText())
                instruction->second = graphicFactsOf(*text);
        facts.add(instruction->second);
    }
    addText(question.getExplanation());
    addText(question.getComment());
    for (const auto& answer : question.getAnswers()) {
        addText(answer->getText());
        addText(answer->getFeedback());
    }
    return facts;
}

std::vector<MString> ContentChecks::graphicNamesOf(const MQuestion& question) const {
    return graphicsOf(question).names;
}

bool ContentChecks::lacksGraphic(const MQuestion& question) const {
    const auto manager = set_.getResourceManager();
    return std::ranges::any_of(graphicsOf(question).names,
                               [&](const MString& name) { return !manager->findResourceByUniqueName(name); });
}

bool ContentChecks::hasPlacedGraphic(const MQuestion& question, bool outsideOnly) const {
    const GraphicFacts& facts = graphicsOf(question);
    return outsideOnly ? facts.placedOutside : facts.placed;
}

bool ContentChecks::hasLowPlot(const MQuestion& question, int limit) const {
    const auto manager = set_.getResourceManager();
    const int lowest = unitsToPoints(limit);
    return std::ranges::any_of(graphicsOf(question).names, [&](const MString& name) {
        const auto plot = manager->getFunctionPlot(name);
        return plot && plot->getPixelSize().height < lowest;
    });
}

CheckDebugDump::CheckDebugDump() : CheckDebugDump(getDocumentsFolderPath(kDebugDumpFile)) {}

CheckDebugDump::CheckDebugDump(const MString& path) {
    if (!succeeds([&] { file_ = os::fileSystem().open(toSystemPath(path), os::OpenMode::Create); })) file_.reset();
}

CheckDebugDump::~CheckDebugDump() = default;

bool CheckDebugDump::writeLine(const MString& text) {
    if (!file_) return false;
    const std::string line = text.getCString() + "\n";
    if (!succeeds([&] { file_->write(position_, asBytes(line)); })) return false;
    position_ += line.size();
    return true;
}

std::optional<CheckFindings> runEditorialChecks(const TestPlan& plan, const std::vector<MRefPtr<MNode>>& questions,
                                                CheckDebugDump* dump) {
    CheckFindings findings;
    if (questions.empty()) return findings;
    Progress& progress = currentProgress();
    const auto startPass = [&](const char* title) {
        progress.setStatusText(MString::concat(title, "..."));
        progress.setStepCount(static_cast<int>(questions.size()));
        if (dump) dump->writeLine(title);
    };
    const auto visit = [&](const MRefPtr<MNode>& node) {
        if (dump) dump->writeLine(node->getLabel());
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
    add(plan.checkBoldInstruction, kCheckBoldInstruction, "Checking for bold instructions",
        [&checks](const MQuestion& question) { return checks.hasInstructionNotBold(question); });
    add(plan.checkGraphicFiles, kCheckMissingGraphics, "Checking for missing graphics",
        [&checks](const MQuestion& question) { return checks.lacksGraphic(question); });
    add(plan.checkTransparentImages, kCheckPlacedImages, "Checking for transparent images",
        [&checks](const MQuestion& question) { return checks.hasPlacedGraphic(question, false); });
    add(plan.checkTransparentImages, kCheckPlacedImagePositions, "Checking for transparent image positions",
        [&checks](const MQuestion& question) { return checks.hasPlacedGraphic(question, true); });
    add(plan.checkNumberLine, kCheckPlotHeight, "Checking minimum height on function plots",
        [&checks, &plan](const MQuestion& question) { return checks.hasLowPlot(question, plan.numberLineMaxHeight); });

    for (const auto& [check, title, test] : passes) {
        startPass(title);
        for (const auto& node : questions) {
            if (!stepGoesOn()) return std::nullopt;
            visit(node);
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
            visit(node);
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
            visit(node);
            const auto question = node->getQuestion();
            if (question && ContentChecks::hasUnlockedTriggerPhrase(*question, plan.triggerPhrases))
                addFinding(findings, kCheckTriggerPhrases, node);
        }
    }
    if (plan.checksVariables() || plan.checkRegeneration || plan.checkDuplicateAnswers) {
        startPass("Checking variables");
        for (const auto& node : questions) {
            if (!stepGoesOn()) return std::nullopt;
            visit(node);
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
