/*
 * Runs a test plan's editorial checks over a list of question nodes and gathers, by check number,
 * the nodes that fail. The plan's selected checks become passes, and each pass walks the whole
 * question list before the next begins, so findings, progress and dump lines come check by check.
 * Tests of content go through one `ContentChecks`, which reads a question's texts once into cached
 * facts that later passes reuse. Tests of variables build a fresh `EditorialCheckRun` for each
 * question instead, and skip questions without variables. Because the facts are cached, texts must
 * read the same from pass to pass, so a test that draws new values has to put the old ones back.
 */
#include "tools/checks/ContentChecks.h"

#include "model/base/Progress.h"
#include "model/checks/EditorialCheckRun.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MRowNodes.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/question/TextLinks.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MFunctionPlotResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "model/text/MRichText.h"
#include "model/text/ParagraphFormat.h"
#include "richtext/document/Memory.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <algorithm>
#include <cwctype>
#include <unordered_set>
#include <utility>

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

// The index counts from 0 in the order of `getAnswers`, the order in which `textsOf` fills
// `TextFacts::choices`, so it can be passed to `TextFacts::choice`.
int indexOfFirstCorrect(const MRefArray<MAnswer>& answers) {
    for (int index = 0; index < answers.count(); ++index)
        if (answers[index]->isCorrect()) return index;
    return -1;
}

MRefPtr<MAnswer> firstCorrect(const MQuestion& question) {
    for (const auto& answer : question.getAnswers()) {
        if (answer->isCorrect()) return answer;
    }
    return nullptr;
}

/// The words of a text: runs of letters and digits, lower-cased.
std::vector<MString> wordsOf(const MString& text) {
    // One empty word is there from the start, so `back()` is valid at the first character. "All,
    // none" becomes "all" and "none": the comma opens a new empty word, and the space finds it
    // still empty and opens no other.
    std::vector<MString> words(1);
    for (const char16_t unit : text) {
        if (std::iswalnum(static_cast<wint_t>(unit))) {
            words.back().append(unit);
        } else if (!words.back().isEmpty()) {
            words.emplace_back();
        }
    }
    // A text that is empty or ends in punctuation leaves an empty word behind. Kept on a phrase,
    // that word would have to be matched as well, and "none of these." would not be found in "none
    // of these two".
    if (words.back().isEmpty()) words.pop_back();
    for (MString& word : words) word.toLower();
    return words;
}

// The phrase's words must stand next to each other and in order. "all of" is found in "all of
// these" but not in "overall of these", since whole words are compared. A phrase without words,
// such as one of punctuation alone, matches nothing.
bool holdsWords(const std::vector<MString>& text, const std::vector<MString>& phrase) {
    return !phrase.empty() && !std::ranges::search(text, phrase).empty();
}

/// Whether a choice that may move holds one of the phrases, each given as its words.
bool holdsUnlockedPhrase(const MQuestion& question, const std::vector<std::vector<MString>>& phrases) {
    if (phrases.empty() || !question.hasChoices()) return false;
    for (const auto& answer : question.getAnswers()) {
        // A pinned choice keeps its place, so a phrase that refers to the other choices stays true
        // there.
        if (answer->isPinned()) continue;
        const auto text = unlessEmpty(answer->getText());
        if (!text) continue;
        const auto words = wordsOf(text->getPlainText());
        if (std::ranges::any_of(phrases, [&](const auto& phrase) { return holdsWords(words, phrase); })) return true;
    }
    return false;
}

/// The name of the graphic or plot that the name stands for in any letter case; the name itself when none does.
MString resolvedGraphicName(const MResourceManager& manager, const MString& name) {
    // An exact match wins over one that differs in letter case, and graphics are tried before
    // plots. A name that fits nothing comes back unchanged, so that `lacksGraphic` can look it up,
    // fail to find it and report the question.
    if (manager.findResourceByUniqueName(name)) return name;
    for (const auto& graphic : manager.iterateGraphics())
        if (graphic->getUniqueName().equals(name, Case::Ignore)) return graphic->getUniqueName();
    for (const auto& plot : manager.iterateFunctionPlots())
        if (plot->getUniqueName().equals(name, Case::Ignore)) return plot->getUniqueName();
    return name;
}

/// The findings of a run: each question once under each check that it fails, in the order found, in constant time.
class Findings {
public:
    void add(int check, const MRefPtr<MNode>& node) {
        // The set decides whether the pair is new, and the list keeps the order of visits. Nodes
        // are told apart by address, so a node that stands twice in the run's list gives one
        // finding per check.
        if (listed_.insert({check, node.get()}).second) findings_[check].push_back(node);
    }
    // To be called last: the lists move out while `listed_` keeps its entries, so adding the same
    // pair again afterwards would have no effect.
    CheckFindings take() { return std::move(findings_); }

private:
    struct Hash {
        // The standard library has no hash for a pair, so the set needs this one. The check number
        // is mixed in because one node may be listed under several checks.
        std::size_t operator()(const std::pair<int, const MNode*>& key) const noexcept {
            return std::hash<const MNode*>{}(key.second) ^ (static_cast<std::size_t>(key.first) << 1);
        }
    };

    CheckFindings findings_;
    std::unordered_set<std::pair<int, const MNode*>, Hash> listed_;
};

/// Whether some of the draws that the plan allows makes two choices of the question equal. The question's values
/// and texts are as before afterwards.
bool drawsDuplicateChoices(MQuestion& question, MCalcVariant& variables, EditorialCheckRun& run, int draws) {
    if (!question.hasChoices()) return false;
    // The draws below are applied to the question itself, so its values are saved before the
    // first. From here on the function must not return before the restore.
    variables.takeSnapshot();
    run.clearValueSets();
    bool duplicated = false;
    for (int draw = 0; draw < draws && !duplicated; ++draw) {
        // A draw that cannot be made ends the search without a finding; the draws before it had
        // shown no equal choices.
        if (!run.generateDistinctValues(EditorialCheckRun::Apply::ToQuestion)) break;
        duplicated = question.hasDuplicateAnswers();
    }
    // Every way out of the loop leads here. The values come back first, because the refresh then
    // rewrites the question's fields from them; in the other order the texts would keep the last
    // draw. Later passes may read these texts into the cache, so leftovers would change their
    // results.
    variables.restoreSnapshot();
    question.refreshVariableFields(&variables);
    return duplicated;
}

} // namespace

// Reads every part of the texts but brings no trigger phrases, so `hasUnlockedTriggerPhrase` is
// false for any question.
ContentChecks::ContentChecks(MProblemSet& set) : ContentChecks(set, TextReads{}) {}

ContentChecks::ContentChecks(MProblemSet& set, TextReads reads)
    : set_(set), names_(descriptorNamesOf(set)), reads_(std::move(reads)) {
    // The phrases are split once, and by the same function as the choices, so that case and
    // punctuation are treated alike on both sides.
    for (const MString& phrase : reads_.triggerPhrases) phraseWords_.push_back(wordsOf(phrase));
}

// Keeps the order of `kDescriptors`, so one index from `kNameIndex` serves both for the descriptor
// and for its name.
DescriptorNames descriptorNamesOf(const MProblemSet& set) {
    DescriptorNames names;
    for (std::size_t index = 0; index < kDescriptors.size(); ++index)
        names[index] = set.getDescriptorName(kDescriptors[index]);
    return names;
}

// A value counts only if a string resource of that name exists and its category is the
// descriptor's name in this set. A value without such a resource, or with one of another category,
// is treated like a missing one.
bool ContentChecks::namesDescriptorValue(const MString& value, int nameIndex) const {
    if (value.isEmpty()) return false;
    const auto resource = set_.getResourceManager()->getStringResource(value);
    return resource && resource->getCategory() == names_[static_cast<std::size_t>(nameIndex)];
}

bool ContentChecks::hasInstruction(const MQuestion& question) const {
    const MString name = question.getInstructionName();
    return !name.isEmpty() && set_.getResourceManager()->getInstruction(name) != nullptr;
}

// `types` can select a question in two ways: by a flag for its type, or, for stored type 0, by
// `MultipleChoiceCorrect`. That flag is cleared in a copy so that `selects` answers for the other
// flags alone. A question that gets past the guard with `inAllAnswersMode` false came in through
// `MultipleChoiceCorrect`, and then needs feedback on its correct choices only.
bool ContentChecks::lacksDescriptor(const MQuestion& question, PlanDescriptor which,
                                    const QuestionTypeSet& types) const {
    const int type = storedType(question);
    QuestionTypeSet allAnswers = types;
    allAnswers.flags[Flag::MultipleChoiceCorrect] = false;
    const bool inAllAnswersMode = allAnswers.selects(type);
    if (!inAllAnswersMode && !(types[Flag::MultipleChoiceCorrect] && type == 0)) return false;

    const int index = static_cast<int>(which);
    // Descriptors with a name index must hold a known value of the right category; the rest are
    // judged in the switch. Index 7, for example, maps to 3, so the value is read with
    // `kDescriptors[3]` and its category compared with `names_[3]`.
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
    // The entry goes in as false before the instruction is looked at. One that does not exist or
    // has no text therefore stays remembered as not reported, and is not looked up again.
    const auto [known, unseen] = instructionNotBold_.try_emplace(name, false);
    if (!unseen) return known->second;
    const auto instruction = set_.getResourceManager()->getInstruction(name);
    const auto text = instruction ? instruction->getText() : nullptr;
    if (!text) return false;
    // The style is asked of the selection, so the whole text has to be selected first. The
    // selection is emptied again afterwards, since the instruction is shared with whatever else
    // uses it.
    text->selectAll();
    known->second = (text->getTextStyle() & TextStyle::Bold) == 0;
    text->setSelection(0, 0);
    return known->second;
}

bool ContentChecks::isOutsideRange(const MQuestion& question, std::optional<int> lower, std::optional<int> upper) {
    const int difficulty = question.getDifficulty();
    // A question that has no difficulty yet is reported as missing one, not as below the range as well.
    if (difficulty <= 0) return false;
    // Both bounds are inclusive, and an absent one sets no limit. With 2 and 4, difficulties 2 to
    // 4 pass while 1 and 5 are reported.
    return (lower && difficulty < *lower) || (upper && difficulty > *upper);
}

// The question's type picks the rule: types in the first table need a text in answer 1, types in
// the second need one in every choice. A type in neither table, or one whose flag is off, passes
// without its texts being read.
bool ContentChecks::hasEmptyAnswer(const MQuestion& question, const QuestionTypeSet& types) const {
    const QuestionType type = question.getType();
    for (const auto& [firstOnly, flag] : kFirstAnswerTypes)
        if (type == firstOnly && types[flag]) return textsOf(question).emptyFirstAnswer;
    for (const auto& [every, flag] : kEveryAnswerTypes) {
        if (type == every && types[flag])
            return std::ranges::any_of(textsOf(question).choices, &ChoiceFacts::emptyText);
    }
    return false;
}

// Where an explanation is looked for depends on the type: in the feedback of the first correct
// answer, in answer 1's feedback or the question's own explanation, or in the feedback of the
// choices. Types without a case here count as explained, so they are not reported.
bool ContentChecks::hasExplanation(const MQuestion& question, bool allAnswers) const {
    const auto answers = question.getAnswers();
    switch (question.getType()) {
    case QuestionType::ShortAnswer: {
        const int correct = indexOfFirstCorrect(answers);
        // Without a correct answer there is no feedback to look at, and the explanation counts as
        // missing.
        return correct >= 0 && !textsOf(question).choice(correct).emptyFeedback;
    }
    case QuestionType::TrueFalse: {
        const TextFacts& texts = textsOf(question);
        return texts.firstAnswerHasFeedback || !texts.emptyExplanation;
    }
    case QuestionType::MultipleChoice:
    case QuestionType::Bimodal:
        for (int index = 0; index < answers.count(); ++index) {
            // When just the correct choices matter and none is marked correct, nothing is looked
            // at and the question passes; `lacksCorrectAnswer` is the check that covers it.
            const bool looked = allAnswers || answers[index]->isCorrect();
            if (looked && textsOf(question).choice(index).emptyFeedback) return false;
        }
        return true;
    default: return true;
    }
}

bool ContentChecks::lacksCorrectAnswer(const MQuestion& question) {
    return question.hasChoices() && correctCount(question) == 0;
}

bool ContentChecks::hasSeveralCorrectAnswers(const MQuestion& question) {
    return question.hasChoices() && correctCount(question) > 1;
}

// Looks at the first correct answer alone; evaluated text in other answers is not reported.
bool ContentChecks::hasEvaluatedAnswer(const MQuestion& question) {
    const QuestionType type = question.getType();
    if (type != QuestionType::Bimodal && type != QuestionType::ShortAnswer) return false;
    const auto correct = firstCorrect(question);
    return correct && correct->getEvaluatedTextCount() > 0;
}

bool ContentChecks::hasUnlockedTriggerPhrase(const MQuestion& question) const {
    // The cheap tests come first, so that a question's texts are not loaded when there are no
    // phrases or no choices.
    return !phraseWords_.empty() && question.hasChoices() && textsOf(question).unlockedTriggerPhrase;
}

void ContentChecks::GraphicFacts::addName(const MString& name) {
    // Names stay in the order first met. The linear search compares exactly, so two spellings that
    // differ in case remain two names.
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
    // Plots add their names but do not affect `placedOutside`, which is worked out from the
    // graphics above.
    for (const auto& handle : collectPlotEmbeds(text)) facts.addName(handle.getReferenceName());
    facts.placed = EmbedRefList{text}.count() > 0;
    return facts;
}

ContentChecks::ChoiceFacts ContentChecks::TextFacts::choice(int index) const {
    // Outside the list the answer is a default, with neither text nor feedback marked empty. This
    // is the normal case when emptiness was not read: `choices` is then empty, and the checks find
    // nothing.
    return index >= 0 && static_cast<std::size_t>(index) < choices.size() ? choices[static_cast<std::size_t>(index)]
                                                                          : ChoiceFacts{};
}

// The entry is made before the texts are read and filled in place. Its reference stays good while
// other questions are added, as an `unordered_map` does not move its elements. Facts are kept by
// question ID and not read again, so a `ContentChecks` must not be used across an edit of the
// texts.
const ContentChecks::TextFacts& ContentChecks::textsOf(const MQuestion& question) const {
    const auto [entry, isNew] = questionTexts_.try_emplace(question.getID());
    TextFacts& facts = entry->second;
    if (!isNew) return facts;
    // Texts that only the checks read stay for the next run while there is room. Past the ceiling they go again at
    // once, so that the next load need not push out texts that are open elsewhere.
    const auto readForChecks = question.getUnloadedTexts();
    // The reads start only after the list of unloaded texts is taken. Taken later, it could no
    // longer tell the texts that this walk loaded from those that were open before, which must
    // stay open.
    if (reads_.graphics) readGraphics(question, facts);
    if (reads_.emptiness) {
        // `getAnswer` counts from 1 here, unlike the indices of `choices`. A missing first answer
        // counts as having an empty text and no feedback.
        const auto first = question.getAnswer(1);
        facts.emptyFirstAnswer = !first || isEmpty(first->getText());
        facts.firstAnswerHasFeedback = first && !isEmpty(first->getFeedback());
        facts.emptyExplanation = isEmpty(question.getExplanation());
        for (const auto& answer : question.getAnswers())
            facts.choices.push_back(
                {.emptyText = isEmpty(answer->getText()), .emptyFeedback = isEmpty(answer->getFeedback())});
    }
    facts.unlockedTriggerPhrase = holdsUnlockedPhrase(question, phraseWords_);
    // Closing waits until all parts have been read, so that a text needed for graphics, emptiness
    // and phrases is not loaded several times.
    if (rtAllocatedBytes() > MRichText::getMemoryCeiling())
        for (const auto& text : readForChecks) text->closeDocument();
    return facts;
}

void ContentChecks::readGraphics(const MQuestion& question, TextFacts& texts) const {
    GraphicFacts& facts = texts.graphics;
    const auto addText = [&facts](const MRefPtr<MFormattedText>& text) {
        if (text) facts.add(graphicFactsOf(*text));
    };
    addText(question.getText());
    if (const auto variables = question.getVariables()) {
        // A graphic marker, a backslash and "g", names its graphic after two characters more, up to the next backslash.
        constexpr int kNameOffset = 4;
        const MString generation = variables->getGenerationText();
        for (int marker = generation.find(u"\\g"); marker >= 0; marker = generation.find(u"\\g", marker + 1)) {
            // With a marker at 10, the backslash and "g" stand at 10 and 11 and two more
            // characters at 12 and 13, so the name begins at 14. If the next backslash is at 20,
            // the name is the 6 characters from 14 to 19; without one it runs to the end.
            const int start = marker + kNameOffset;
            // Later markers lie further right, so their names would start past the end too and the
            // search can stop.
            if (start > generation.length()) break;
            const int end = generation.find(u'\\', start);
            facts.addName(resolvedGraphicName(*set_.getResourceManager(),
                                              generation.substring(start, end < 0 ? INT32_MAX : end - start)));
        }
    }
    // This test also guarantees that `getInstruction` below returns an instruction, which is used
    // without a further check.
    if (hasInstruction(question)) {
        const MString name = question.getInstructionName();
        // An instruction without a text keeps the empty facts made here and is not tried again for
        // the next question that names it.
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
}

std::vector<MString> ContentChecks::graphicNamesOf(const MQuestion& question) const {
    return textsOf(question).graphics.names;
}

// Names from generation text were already resolved for letter case in `readGraphics`; names from
// embeds are looked up as they stand.
bool ContentChecks::lacksGraphic(const MQuestion& question) const {
    const auto manager = set_.getResourceManager();
    return std::ranges::any_of(textsOf(question).graphics.names,
                               [&](const MString& name) { return !manager->findResourceByUniqueName(name); });
}

bool ContentChecks::hasPlacedGraphic(const MQuestion& question, bool outsideOnly) const {
    const GraphicFacts& facts = textsOf(question).graphics;
    return outsideOnly ? facts.placedOutside : facts.placed;
}

int ContentChecks::lowestPlotHeight(int limit) {
    // Three quarters of the plan's figure, with half of what the quarters leave over; both parts truncate.
    return 3 * limit / 4 + limit % 4 / 2;
}

// A plot exactly at the lowest height passes: for a limit of 10, a height of 8 is accepted and 7
// is reported. Names that do not belong to a function plot are passed over.
bool ContentChecks::hasLowPlot(const MQuestion& question, int limit) const {
    const auto manager = set_.getResourceManager();
    const int lowest = lowestPlotHeight(limit);
    return std::ranges::any_of(textsOf(question).graphics.names, [&](const MString& name) {
        const auto plot = manager->getFunctionPlot(name);
        return plot && plot->getPixelSize().height < lowest;
    });
}

CheckDebugDump::CheckDebugDump() : CheckDebugDump(getDocumentsFolderPath(kDebugDumpFile)) {}

CheckDebugDump::CheckDebugDump(const MString& path) {
    // A failed open leaves `file_` null, which `isOpen` and `writeLine` take to mean that there is
    // no dump.
    if (!succeeds([&] { file_ = os::fileSystem().open(toSystemPath(path), os::OpenMode::Create); })) file_.reset();
}

CheckDebugDump::~CheckDebugDump() = default;

bool CheckDebugDump::writeLine(const MString& text) {
    if (!file_) return false;
    const std::string line = text.getCString() + "\n";
    if (!succeeds([&] { file_->write(position_, asBytes(line)); })) return false;
    // The position moves on only after a write that succeeded, so the line after a failed one
    // starts at the same place.
    position_ += line.size();
    return true;
}

namespace {

/// What the checks that the plan selects read of the texts.
ContentChecks::TextReads textReadsOf(const TestPlan& plan) {
    // The explanation check needs both the switch for descriptors as a whole and its own. A new
    // check that reads texts has to be added to these conditions: otherwise its part is not read,
    // the facts keep their defaults and it reports nothing.
    const bool explanations = plan.checkDescriptors && plan.descriptor(PlanDescriptor::Explanation).on;
    return {.emptiness = explanations || plan.checkEmptyAnswers,
            .graphics = plan.checkGraphicFiles || plan.checkTransparentImages || plan.checkNumberLine,
            .triggerPhrases = plan.checkMissingLock ? plan.triggerPhrases : std::vector<MString>{}};
}

} // namespace

std::optional<CheckFindings> runEditorialChecks(const TestPlan& plan, const std::vector<MRefPtr<MNode>>& questions,
                                                CheckDebugDump* dump) {
    // Returns an empty result rather than none, which stands for a cancelled run. The next lines
    // also need a first question.
    if (questions.empty()) return CheckFindings{};
    Findings findings;
    // The first question's problem set supplies resources and descriptor names for the whole run,
    // so the list should hold questions of one set.
    ContentChecks checks{*questions.front()->getProblemSet(), textReadsOf(plan)};
    const std::optional<int> lower = plan.checkBelow ? std::optional{plan.lowerBound} : std::nullopt;
    const std::optional<int> upper = plan.checkAbove ? std::optional{plan.upperBound} : std::nullopt;

    /// A pass looks at each question in turn and adds it to the findings of the checks it fails.
    using Visit = std::function<void(const MRefPtr<MNode>&, MQuestion&)>;
    struct Pass {
        const char* title;
        Visit visit;
    };
    // Passes run in the order they are added below. Their functions refer to `findings`, `checks`,
    // `plan` and `norms` in this call, so they must not outlive it.
    std::vector<Pass> passes;
    const auto add = [&passes](bool selected, const char* title, Visit visit) {
        if (selected) passes.push_back({title, std::move(visit)});
    };
    const auto test = [&findings](int check, std::function<bool(MQuestion&)> fails) -> Visit {
        return [&findings, check, fails = std::move(fails)](const MRefPtr<MNode>& node, MQuestion& question) {
            if (fails(question)) findings.add(check, node);
        };
    };
    /// The variable checks, for questions that have variables; they show no progress of their own.
    const auto testVariables =
        [&findings](
            std::function<void(const MRefPtr<MNode>&, MQuestion&, MCalcVariant&, EditorialCheckRun&, Findings&)> visit)
        -> Visit {
        return [&findings, visit = std::move(visit)](const MRefPtr<MNode>& node, MQuestion& question) {
            const auto variables = question.getVariables();
            if (!variables) return;
            const ProgressScope quiet{noProgress()};
            // Made anew for each question in each pass, so no value sets carry over from one check
            // to another.
            EditorialCheckRun run{question, *variables};
            visit(node, question, *variables, run, findings);
        };
    };
    const auto flagIf = [](Findings& found, int check, const MRefPtr<MNode>& node, bool fails) {
        if (fails) found.add(check, node);
    };

    for (int index = 0; index < kPlanDescriptors; ++index) {
        // Refers to the plan's own element, which is still there when the pass runs. The loop's
        // `index` is not, so the function below takes a copy of it; the descriptor at 6, for
        // example, reports under check number 6.
        const DescriptorCheck& check = plan.descriptors[static_cast<std::size_t>(index)];
        add(plan.checkDescriptors && check.on, "Checking for missing descriptors",
            test(kCheckFirstDescriptor + index, [&checks, index, &check](MQuestion& question) {
                return checks.lacksDescriptor(question, static_cast<PlanDescriptor>(index), check.types);
            }));
    }
    add(plan.checkDifficultyRange && (lower || upper), "Checking difficulty ranges",
        test(kCheckDifficultyRange,
             [&](MQuestion& question) { return ContentChecks::isOutsideRange(question, lower, upper); }));
    add(plan.checkEmptyAnswers, "Checking for empty answers", test(kCheckEmptyAnswers, [&](MQuestion& question) {
            return checks.hasEmptyAnswer(question, plan.emptyAnswerTypes);
        }));
    add(plan.checkNoCorrectAnswer, "Checking for missing correct answers",
        test(kCheckNoCorrectAnswer, &ContentChecks::lacksCorrectAnswer));
    add(plan.checkMoreThanOneCorrect, "Checking for more than one correct answer",
        test(kCheckMoreThanOneCorrect, &ContentChecks::hasSeveralCorrectAnswers));
    // A question without variables is skipped by `testVariables`, so equal choices in it are not
    // reported here.
    add(plan.checkDuplicateAnswers, "Checking for duplicate MC answers",
        testVariables([&plan, flagIf](const MRefPtr<MNode>& node, MQuestion& question, MCalcVariant& variables,
                                      EditorialCheckRun& run, Findings& found) {
            flagIf(found, kCheckDuplicateAnswers, node,
                   drawsDuplicateChoices(question, variables, run, plan.duplicateRegenerations));
        }));
    add(plan.checkEvaluatedAnswers, "Checking for evaluated answers",
        test(kCheckEvaluatedAnswers, &ContentChecks::hasEvaluatedAnswer));
    // Within each section the first question's instruction is the norm.
    std::map<ObjectID, MString> norms;
    add(plan.checkOneInstruction, "Checking for one instruction per problem type",
        [&norms, &findings](const MRefPtr<MNode>& node, MQuestion& question) {
            // The norm is the instruction of the first question visited under a parent, and
            // `try_emplace` leaves it alone afterwards. For instructions A, B, A in one section,
            // only the second question is reported. An empty name can be the norm as well.
            const auto [norm, first] = norms.try_emplace(node->getParentID(), question.getInstructionName());
            if (!first && norm->second != question.getInstructionName()) findings.add(kCheckOneInstruction, node);
        });
    add(plan.checkBoldInstruction, "Checking for bold instructions",
        test(kCheckBoldInstruction, [&checks](MQuestion& question) { return checks.hasInstructionNotBold(question); }));

    using VariableVisit = void (*)(const MRefPtr<MNode>&, EditorialCheckRun&, Findings&);
    // These five passes share one switch in the plan and are selected together. The first serves
    // two check numbers with a single look at the variables.
    const std::array<std::pair<const char*, VariableVisit>, 5> variablePasses{{
        {"Checking for unused/undefined variables",
         [](const MRefPtr<MNode>& node, EditorialCheckRun& run, Findings& found) {
             const auto usage = run.findUndefinedAndUnused();
             if (!usage.unused.empty()) found.add(kCheckUnusedVariables, node);
             if (!usage.undefined.empty()) found.add(kCheckUndefinedVariables, node);
         }},
        {"Checking for bad calculations in variables",
         [](const MRefPtr<MNode>& node, EditorialCheckRun& run, Findings& found) {
             // A second definition silently replaces the first in every text and key.
             if (!run.findBadCalculations().empty() || !run.findRedefinedVariables().empty())
                 found.add(kCheckBadCalculations, node);
         }},
        {"Checking for bad calculations in booleans",
         [](const MRefPtr<MNode>& node, EditorialCheckRun& run, Findings& found) {
             if (!run.findBadBooleans().empty()) found.add(kCheckBadBooleans, node);
         }},
        {"Checking for mismatched Parens in variables",
         [](const MRefPtr<MNode>& node, EditorialCheckRun& run, Findings& found) {
             if (!run.findUnbalancedParentheses().empty()) found.add(kCheckUnbalancedParentheses, node);
         }},
        {"Checking for misplaced booleans",
         [](const MRefPtr<MNode>& node, EditorialCheckRun& run, Findings& found) {
             if (!run.findMisplacedBooleans().empty()) found.add(kCheckMisplacedBooleans, node);
         }},
    }};
    for (const auto& [title, visit] : variablePasses)
        add(plan.checksVariables(), title,
            testVariables([visit](const MRefPtr<MNode>& node, MQuestion&, MCalcVariant&, EditorialCheckRun& run,
                                  Findings& found) { visit(node, run, found); }));

    add(plan.checkGraphicFiles, "Checking for missing graphics",
        test(kCheckMissingGraphics, [&checks](MQuestion& question) { return checks.lacksGraphic(question); }));
    add(plan.checkTransparentImages, "Checking for transparent images",
        test(kCheckPlacedImages, [&checks](MQuestion& question) { return checks.hasPlacedGraphic(question, false); }));
    // Shares its switch with the pass before it, so a graphic placed outside its text gives a
    // finding under both numbers.
    add(plan.checkTransparentImages, "Checking for transparent image positions",
        test(kCheckPlacedImagePositions,
             [&checks](MQuestion& question) { return checks.hasPlacedGraphic(question, true); }));
    add(plan.checkNumberLine, "Checking minimum height on function plots",
        test(kCheckPlotHeight,
             [&checks, &plan](MQuestion& question) { return checks.hasLowPlot(question, plan.numberLineMaxHeight); }));
    add(plan.checkRegeneration, "Checking regeneration",
        testVariables([&plan, flagIf](const MRefPtr<MNode>& node, MQuestion&, MCalcVariant&, EditorialCheckRun& run,
                                      Findings& found) {
            flagIf(found, kCheckRegeneration, node,
                   !run.checkRegeneration(plan.regenerationSets, plan.regenerationTries));
        }));
    add(plan.checkMissingLock, "Checking MC trigger phrases",
        test(kCheckTriggerPhrases,
             [&checks](MQuestion& question) { return checks.hasUnlockedTriggerPhrase(question); }));

    Progress& progress = currentProgress();
    for (const auto& [title, visit] : passes) {
        progress.setStatusText(MString::concat(title, "..."));
        // The count starts over for each pass, as each one steps through the whole list again.
        progress.setStepCount(static_cast<int>(questions.size()));
        if (dump) dump->writeLine(title);
        for (const auto& node : questions) {
            progress.step();
            // Cancelling drops the findings made so far, so that a partial result cannot be taken
            // for a full report.
            if (progress.isCancelled()) return std::nullopt;
            // Written before the visit, so that the last line names the question at which a run
            // got stuck.
            if (dump) dump->writeLine(node->getLabel());
            if (const auto question = node->getQuestion()) visit(node, *question);
        }
    }
    return findings.take();
}

namespace {

// Goes depth first, which keeps the outline's order. It stops at a node that holds content, so the
// rows under a question are not searched.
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
        // Tested before anything else, so that a resource row is neither replaced by its parent
        // nor searched for questions.
        if (dynamic_cast<const MResourceNode*>(node.get())) continue;
        const bool isChoice = dynamic_cast<const MAnswerNode*>(node.get()) != nullptr;
        const auto row = isChoice ? node->getParent() : node;
        // A question can be listed twice, for instance when both it and its chapter are selected;
        // `Findings` still reports it once per check.
        if (row) collectQuestions(row, questions);
    }
    return questions;
}

// Null means that the run can start. When both reasons apply, the missing questions are named
// first.
const char* whyNoRun(const TestPlan& plan, const std::vector<MRefPtr<MNode>>& questions) {
    if (questions.empty()) return kNoQuestions;
    if (!plan.anyCheckSelected()) return kNoChecks;
    return nullptr;
}

} // namespace quillet
