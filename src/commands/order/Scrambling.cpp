#include "commands/order/Scrambling.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "util/Random.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace quillet {
namespace {

/// Where another order exists, each draw finds one at least half of the time.
constexpr int kMostShuffles = 64;

/// Questions of one kind may take each other's places; one that has no kind stays where it is.
using Kind = std::optional<int>;

struct Card {
    MRefPtr<MNode> node;
    Kind kind{};
    DisplayType type = DisplayType::None;
    bool matching = false;
    MString instruction{}, note{};

    bool shuffles() const { return kind.has_value(); }
};

/// Neighbours that stay together.
struct Group {
    std::vector<Card> cards;
    Kind kind{}; ///< That of all its questions.
    /// Matching questions without an instruction, which would become part of a matching group in front of them.
    bool anchored = false;
    /// The instruction that its last question stands under on the page: its own, or that of one before it.
    MString shownInstruction{};

    bool shuffles() const { return kind && !anchored; }
    /// Whether it begins with an instruction. One that does not stands under whatever instruction comes before it, so
    /// it only takes the place of another that does not.
    bool headed() const { return !cards.front().instruction.isEmpty(); }
};

std::vector<Card> makeCards(const MExam& exam, const MRefArray<MNode>& nodes) {
    const MString keys = exam.getEffectiveSortKeys();
    std::vector<std::pair<DisplayType, MRefPtr<MNode>>> samples;
    const auto kindOf = [&](const MRefPtr<MNode>& node, DisplayType type) {
        const auto sample = std::ranges::find_if(samples, [&](const auto& known) {
            if (known.first != type) return false;
            const SortOrder order = keys.isEmpty() ? SortOrder::Equal : node->compareBySortKeys(*known.second, keys);
            return order != SortOrder::First && order != SortOrder::After;
        });
        const auto kind = static_cast<int>(sample - samples.begin());
        if (sample == samples.end()) samples.emplace_back(type, node);
        return kind;
    };

    std::vector<Card> cards;
    for (const auto& node : nodes) {
        Card& card = cards.emplace_back(node);
        const auto question = node->getQuestion();
        if (!question) continue;
        card.matching = question->getType() == QuestionType::Matching;
        card.instruction = question->getInstructionName();
        card.note = question->getNoteName();
        card.type = exam.displayTypeOf(question.get());
        if (node->isMovable() && !node->hasPageBreak()) card.kind = kindOf(node, card.type);
    }
    return cards;
}

bool joins(const Group& group, const Card& card) {
    const Card& last = group.cards.back();
    if (last.matching && card.matching && card.instruction.isEmpty()) return true;
    // A question without an instruction stands under the one before it, and stays there.
    if (card.instruction.isEmpty() && !group.shownInstruction.isEmpty() && card.type == last.type) return true;
    const bool continuesMatching =
        last.matching && card.matching && card.instruction == group.cards.front().instruction;
    return continuesMatching || (!card.instruction.isEmpty() && card.instruction == last.instruction) ||
           (!card.note.isEmpty() && card.note == last.note);
}

std::vector<Group> makeGroups(const std::vector<Card>& cards) {
    std::vector<Group> groups;
    for (const Card& card : cards) {
        if (groups.empty() || !joins(groups.back(), card)) {
            groups.push_back({{}, card.kind, card.matching && card.instruction.isEmpty()});
        }
        if (groups.back().kind != card.kind) groups.back().kind.reset();
        if (!card.instruction.isEmpty()) groups.back().shownInstruction = card.instruction;
        groups.back().cards.push_back(card);
    }
    return groups;
}

/// Shuffles the items that have equal keys among their own places.
template <class Item, class KeyOf>
void shuffleAmongEquals(std::vector<Item>& items, const KeyOf& keyOf) {
    std::map<std::invoke_result_t<KeyOf, const Item&>, std::vector<Item*>> equals;
    for (Item& item : items) {
        auto key = keyOf(item);
        if (item.shuffles()) equals[std::move(key)].push_back(&item);
    }
    for (const auto& [key, places] : equals)
        for (auto left = static_cast<int>(places.size()); left > 1; --left)
            if (const int other = randomInt(left); other != left) std::swap(*places[left - 1], *places[other - 1]);
}

MRefArray<MNode> drawOrder(std::vector<Group> groups) {
    for (Group& group : groups)
        shuffleAmongEquals(group.cards, [](const Card& card) {
            return std::tuple{card.kind, card.instruction.str(), card.note.str()};
        });
    // Groups of one length can change places across the whole test; others only within a run of their kind. Either
    // way a place keeps its type and whether it begins with an instruction, so that every form has the sections of
    // the test and every question the instruction it stands under there.
    shuffleAmongEquals(groups, [](const Group& group) {
        return std::tuple{group.kind, group.headed(), group.cards.size()};
    });
    Kind runKind;
    int run = 0;
    shuffleAmongEquals(groups, [&](const Group& group) {
        const Kind kind = group.shuffles() ? group.kind : Kind{};
        run += std::exchange(runKind, kind) != kind;
        return std::pair{run, group.headed()};
    });

    MRefArray<MNode> order;
    for (const Group& group : groups)
        for (const Card& card : group.cards) order.append(card.node);
    return order;
}

} // namespace

bool canScramble(const MExam& exam) {
    const int count = exam.questionCount();
    if (exam.getOrderMode() == OrderMode::ByLabel || count < 2) return false;
    const MRefArray<MNode> nodes = exam.getTopNode()->getChildren();
    return std::none_of(nodes.begin(), nodes.end() - 1, [](const auto& node) { return node->hasPageBreak(); });
}

MRefArray<MNode> scrambledOrder(const MExam& exam) {
    const auto top = exam.getTopNode();
    const MRefArray<MNode> present = top ? top->getChildren() : MRefArray<MNode>{};
    const std::vector<Group> groups = makeGroups(makeCards(exam, present));
    for (int shuffles = 0; shuffles < kMostShuffles; ++shuffles)
        if (MRefArray<MNode> order = drawOrder(groups); !std::ranges::equal(order, present)) return order;
    return present;
}

} // namespace quillet
