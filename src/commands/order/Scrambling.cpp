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

    bool shuffles() const { return kind && !anchored; }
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
        if (node->isMovable() && !node->hasPageBreak()) card.kind = kindOf(node, exam.displayTypeOf(question.get()));
    }
    return cards;
}

bool joins(const Group& group, const Card& card) {
    const Card& last = group.cards.back();
    if (last.matching && card.matching && card.instruction.isEmpty()) return true;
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

/// Whether a matching question next to one of them would see the same neighbour: a matching question joins the block
/// of a neighbour that shares its instruction.
bool sameToAMatchingNeighbour(const Card& first, const Card& second) {
    return first.matching == second.matching && (!first.matching || first.instruction == second.instruction);
}

/// Puts the groups of each stretch that may move in the order in which their kinds first appear, so that a test in
/// the teacher's own order shows each type under one heading. A stretch next to a matching question keeps its edge, and
/// one that would put an anchored group behind another matching group stays as it is.
void gatherKinds(std::vector<Group>& groups) {
    const auto movable = [](const Group& group) { return group.kind.has_value(); };
    for (auto start = groups.begin(); start != groups.end();) {
        start = std::find_if(start, groups.end(), movable);
        const auto end = std::find_if_not(start, groups.end(), movable);
        if (start == end) break;
        std::vector<Group> gathered(start, end);
        std::ranges::stable_sort(gathered, {}, [](const Group& group) {
            return std::pair{*group.kind, !group.anchored};
        });
        const auto joinsItsNeighbour = [](const Group& before, const Group& group) {
            return group.anchored && before.cards.back().matching;
        };
        const bool matchingBefore = start != groups.begin() && std::prev(start)->cards.back().matching;
        const bool matchingAfter = end != groups.end() && end->cards.front().matching;
        const bool keepsEdges =
            (!matchingBefore || sameToAMatchingNeighbour(gathered.front().cards.front(), start->cards.front())) &&
            (!matchingAfter || sameToAMatchingNeighbour(gathered.back().cards.back(), std::prev(end)->cards.back()));
        if (keepsEdges && std::ranges::adjacent_find(gathered, joinsItsNeighbour) == gathered.end())
            std::ranges::move(gathered, start);
        start = end;
    }
}

MRefArray<MNode> drawOrder(std::vector<Group> groups) {
    for (Group& group : groups)
        shuffleAmongEquals(group.cards, [](const Card& card) {
            return std::tuple{card.kind, card.instruction.str(), card.note.str()};
        });
    // Groups of one length can change places across the whole test; others only within a run of their kind.
    shuffleAmongEquals(groups, [](const Group& group) { return std::pair{group.kind, group.cards.size()}; });
    Kind runKind;
    int run = 0;
    shuffleAmongEquals(groups, [&](const Group& group) {
        const Kind kind = group.shuffles() ? group.kind : Kind{};
        return run += std::exchange(runKind, kind) != kind;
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
    std::vector<Group> groups = makeGroups(makeCards(exam, present));
    // In a sorted test the keys decide where each type goes.
    if (exam.getOrderMode() == OrderMode::UserDefined) gatherKinds(groups);
    for (int shuffles = 0; shuffles < kMostShuffles; ++shuffles)
        if (MRefArray<MNode> order = drawOrder(groups); !std::ranges::equal(order, present)) return order;
    return present;
}

} // namespace quillet
