/*
 * Manages the order of a question's answers. Callers count positions from 1, while the list
 * `answers_` counts from 0, and the methods convert between the two. Scrambling and restoring
 * arrange a copy and pass it to `setAnswers`, whereas the matching methods leave the list alone
 * and change a value on each answer. `saveAnswerOrder` has to run before a scramble that
 * `restoreAnswerOrder` is to undo.
 */
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "util/Random.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillet {

MRefPtr<MAnswer> MQuestion::getAnswer(int position) const {
    return position >= 1 ? answers_.at<MAnswer>(position - 1) : nullptr;
}

MRefArray<MAnswer> MQuestion::getAnswers() const {
    // By position rather than by cursor: nothing changes the list meanwhile, so nothing needs following.
    MRefArray<MAnswer> answers;
    for (std::uint32_t index = 0; index < answers_.getCount(); ++index)
        if (auto answer = answers_.at<MAnswer>(index)) answers.append(std::move(answer));
    return answers;
}

void MQuestion::appendAnswer(MAnswer& answer) {
    answers_.add(answer);
}

void MQuestion::insertAnswerAt(MAnswer& answer, int position) {
    // Positions below 1 insert at the front, whereas `removeAnswerAt` ignores them.
    answers_.insertAt(std::max(position, 1) - 1, answer);
}

void MQuestion::removeAnswerAt(int position) {
    if (position >= 1) answers_.removeAt(position - 1);
}

void MQuestion::setAnswers(const MRefArray<MAnswer>& answers) {
    // The same IDs in the same order leave the list untouched.
    if (std::ranges::equal(answers, answers_.getIDs(), {}, [](const auto& answer) { return answer->getID(); })) return;
    answers_.removeAll();
    for (const auto& answer : answers) appendAnswer(*answer);
}

int MQuestion::indexOfAnswer(const MAnswer& answer) const {
    const auto index = answer.getHomeStore() == getHomeStore() ? answers_.indexOf(answer) : std::nullopt;
    return index ? static_cast<int>(*index) + 1 : -1;
}

int MQuestion::findCorrectAnswer(int start) const {
    for (int position = std::max(start, 1); position <= getAnswerCount(); ++position)
        if (const auto answer = getAnswer(position); answer && answer->isCorrect()) return position;
    return -1;
}

int MQuestion::findLastCorrectAnswer() const {
    for (int position = getAnswerCount(); position >= 1; --position)
        if (const auto answer = getAnswer(position); answer && answer->isCorrect()) return position;
    return -1;
}

int MQuestion::countCorrectAnswers() const {
    return static_cast<int>(
        std::ranges::count_if(getAnswers(), [](const auto& answer) { return answer->isCorrect(); }));
}

void MQuestion::scrambleAnswers() {
    if (!hasChoices()) return;
    const MRefArray<MAnswer> before = getAnswers();
    std::vector<int> places;
    for (int index = 0; index < before.count(); ++index)
        if (!before[index]->isPinned()) places.push_back(index);
    // Two movable answers have just one other order, so a coin toss decides whether they swap;
    // with more, the loop below insists on a change.
    if (places.size() < 2 || (places.size() == 2 && randomInt(2) == 1)) return;

    std::vector<int> drawn = places;
    // Ends only with a different order, which exists because `places` holds at least two distinct
    // indexes.
    while (drawn == places) {
        for (auto left = static_cast<int>(drawn.size()); left > 1; --left)
            std::swap(drawn[left - 1], drawn[randomInt(left) - 1]);
    }
    MRefArray<MAnswer> after = before;
    // For A B C D with B pinned, `places` is 0 2 3; if 3 0 2 is drawn, the result is D B A C.
    for (std::size_t i = 0; i < places.size(); ++i) after.setAt(places[i], before[drawn[i]]);
    setAnswers(after);
}

void MQuestion::saveAnswerOrder() {
    int number = 0;
    // Numbers start at 1, which leaves 0 for an answer that was in no saved order.
    for (const auto& answer : getAnswers()) answer->setNumber(++number);
}

void MQuestion::restoreAnswerOrder() {
    if (!hasChoices()) return;
    MRefArray<MAnswer> answers = getAnswers();
    // Answers without a number go last and keep their order among themselves: A B C D with the
    // numbers 0 2 0 1 become D B A C.
    std::ranges::stable_sort(
        answers, {}, [](const auto& answer) { return answer->getNumber() > 0 ? answer->getNumber() : INT32_MAX; });
    setAnswers(answers);
}

void MQuestion::shuffleMatchingAnswers() {
    if (getType() != QuestionType::Matching) return;
    // Two answers may draw the same value. The bound fits the 16 bits in which an answer keeps it.
    for (const auto& answer : getAnswers()) answer->setPosition(randomInt(INT16_MAX));
}

void MQuestion::saveMatchingPositions() {
    if (getType() != QuestionType::Matching) return;
    for (const auto& answer : getAnswers()) answer->savePosition();
}

void MQuestion::restoreMatchingPositions() {
    if (getType() != QuestionType::Matching) return;
    for (const auto& answer : getAnswers()) answer->restorePosition();
}

} // namespace quillet
