/*
 * Keeps the choices of a matching group in the export's run state, as pairs of a node and an
 * answer number. An entry holds no answer itself, so comparing and sorting go back through the
 * node to its question. Both collecting functions empty the list before they fill it: one keeps
 * repeated texts, the other drops them and then sorts or shuffles. Beginning a group leaves the
 * list as it was, while ending one clears both.
 */
#include "export/items/SharedChoices.h"

#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "render/pages/MatchingGroupBlock.h"
#include "util/Random.h"

#include <algorithm>

namespace quillet {
namespace {

// Null when the entry has no node or the node no question, so callers test the result before they
// use it.
MRefPtr<MAnswer> answerOf(const ExportRunState::SharedChoice& choice) {
    const auto question = choice.node ? choice.node->getQuestion() : nullptr;
    return question ? question->getAnswer(choice.answer) : nullptr;
}

int positionOf(const ExportRunState::SharedChoice& choice) {
    const auto answer = answerOf(choice);
    return answer ? answer->getPosition() : 0;
}

/// The choices that the printed test lists for the question, by their answer numbers.
std::vector<int> printedChoices(const MQuestion& question) {
    constexpr bool kPrintShowsEmptyAnswers = true;
    std::vector<int> numbers;
    // Answer numbers count from 1, so the last one equals the answer count.
    for (int index = 1; index <= question.getAnswerCount(); ++index)
        if (const auto answer = question.getAnswer(index);
            answer && listsAsMatchingChoice(*answer, kPrintShowsEmptyAnswers))
            numbers.push_back(index);
    return numbers;
}

} // namespace

MRefPtr<MAnswer> matchOf(const MQuestion& question) {
    for (const auto& answer : question.getAnswers())
        if (answer->isCorrect()) return answer;
    return question.getAnswer(1);
}

// An answer without text equals nothing, not even another without text, so collectSharedChoices
// keeps each of those as its own entry.
int findEqualAnswer(const std::vector<ExportRunState::SharedChoice>& choices, MAnswer& answer) {
    const auto text = answer.getText();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const auto other = answerOf(choices[i]);
        const auto otherText = other ? other->getText() : nullptr;
        if (text && otherText && text->contentEquals(otherText)) return static_cast<int>(i);
    }
    return -1;
}

void collectSharedChoices(CExportCommand& command, const MRefArray<MNode>& group) {
    ExportRunState& state = command.getRunState();
    state.sharedChoices.clear();
    state.groupFirstNumber = state.questionNumber;
    for (const auto& member : group) {
        const auto question = member->getQuestion();
        // A member without a question gives an empty list, which keeps the loop body from
        // dereferencing null.
        for (const int index : question ? printedChoices(*question) : std::vector<int>{})
            if (findEqualAnswer(state.sharedChoices, *question->getAnswer(index)) < 0)
                state.sharedChoices.push_back({member, index});
    }
    // The shuffle of a matching item's right column shuffles the list the group shares as well.
    if (!command.getSettings().shuffleMultipleAnswer) {
        // Stable, so answers with equal positions stay in the order of their questions: two
        // answers at position 1 keep the earlier member's first.
        std::ranges::stable_sort(state.sharedChoices, {}, positionOf);
        return;
    }
    auto& choices = state.sharedChoices;
    for (int from = static_cast<int>(choices.size()) - 1; from >= 0; --from) {
        // Copied before the erase, which destroys the element. The entry goes back at or before
        // `from`, so those behind it stay put in this step.
        const auto entry = choices[static_cast<std::size_t>(from)];
        choices.erase(choices.begin() + from);
        choices.insert(choices.begin() + (randomInt(from + 1) - 1), entry);
    }
}

void beginMatchingGroup(CExportCommand& command, const MRefArray<MNode>& group) {
    ExportRunState& state = command.getRunState();
    // An empty group leaves no current node.
    command.setCurrentNode(group.isEmpty() ? nullptr : group.first());
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    state.group = group;
    state.groupFirstNumber = state.questionNumber;
}

void endMatchingGroup(CExportCommand& command) {
    command.getRunState().group = {};
    clearSharedChoices(command);
}

void collectChildChoices(CExportCommand& command, const MRefArray<MNode>& group) {
    auto& choices = command.getRunState().sharedChoices;
    choices.clear();
    for (const auto& member : group) {
        const auto question = member->getQuestion();
        // Repeated texts stay, and neither positions nor the shuffle setting change the order.
        for (const int answer : question ? printedChoices(*question) : std::vector<int>{})
            choices.push_back({member, answer});
    }
}

void clearSharedChoices(CExportCommand& command) {
    command.getRunState().sharedChoices.clear();
}

} // namespace quillet
