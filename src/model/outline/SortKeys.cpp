/*
 * Orders two question nodes by a string of one-letter keys, tried from left to right until one
 * places either node first. A key may also give Equal or Undecided, which replaces the result so
 * far but lets the next key run, or nothing, which leaves that result standing. Question types and
 * resource names of both nodes are looked up through the first node.
 */
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"

#include <compare>
#include <vector>

namespace quillet {
namespace {

/// What one key finds; nothing leaves the result of the keys before it.
using Finding = std::optional<SortOrder>;

SortOrder orderOf(std::weak_ordering comparison) {
    return comparison < 0 ? SortOrder::First : comparison > 0 ? SortOrder::After : SortOrder::Equal;
}

Finding compareNumbers(int first, int second) {
    if (first == second) return std::nullopt;
    return orderOf(first <=> second);
}

/// "p. 12-14" gives 0, 12 and 14: a reference that starts with a word sorts before those that start with a number.
std::vector<std::int64_t> pageNumbers(const MString& reference) {
    constexpr std::size_t kMostNumbers = 10;
    std::vector<std::int64_t> numbers{0};
    // Starts as true so that leading digits fill the opening 0: "12-14" gives 12 and 14, with no 0
    // before them.
    bool inNumber = true;
    for (const char16_t unit : reference) {
        const bool digit = unit >= u'0' && unit <= u'9';
        if (digit && !inNumber) numbers.push_back(0);
        // Capped at each digit, so the next multiplication by ten fits in 64 bits however long the
        // number is.
        if (digit) numbers.back() = std::min<std::int64_t>(numbers.back() * 10 + (unit - u'0'), INT32_MAX);
        inNumber = digit;
    }
    numbers.resize(std::min(numbers.size(), kMostNumbers));
    return numbers;
}

// Spaces go first, so "1 2" reads as 12. A missing reference sorts before a present one, and two
// missing ones find nothing. Lists compare number by number, and one that is the start of the
// other comes first: "12" before "12-14".
Finding comparePages(MString first, MString second) {
    first.replace(" ", "");
    second.replace(" ", "");
    if (first.isEmpty() || second.isEmpty()) return compareNumbers(!first.isEmpty(), !second.isEmpty());
    return orderOf(pageNumbers(first) <=> pageNumbers(second));
}

struct Comparison {
    Finding byKey(char key) const {
        switch (key) {
        case '1': return byDescriptor(Descriptor::User1);
        case '2': return byDescriptor(Descriptor::User2);
        case 'C': return compareNumbers(firstNode.getChapterNumber(), secondNode.getChapterNumber());
        case 'D': return compareNumbers(first.getDifficulty(), second.getDifficulty());
        case 'I': return byInstruction();
        case 'L': return orderOf(firstNode.getIDLabel() <=> secondNode.getIDLabel());
        case 'O': return byDescriptor(Descriptor::Objective);
        case 'P': return comparePages(first.getPageReference(), second.getPageReference());
        case 'Q': return compareNumbers(typeRank(first), typeRank(second));
        case 'S': return byDescriptor(Descriptor::Skill);
        case 'T': return byDescriptor(Descriptor::Topic);
        case 'V': return compareNumbers(first.getVariantCount(), second.getVariantCount());
        case 'W': return compareNumbers(first.getWorkspace(), second.getWorkspace());
        // A letter without a case ends up here, as does the space that compareBySortKeys appends.
        // It never places a node first; it only tells whether the instructions match.
        default: return byInstruction() == SortOrder::Equal ? SortOrder::Equal : SortOrder::Undecided;
        }
    }

    Finding byDescriptor(Descriptor descriptor) const {
        const MString firstName = first.getDescriptor(descriptor);
        const MString secondName = second.getDescriptor(descriptor);
        // Different names can still give Equal, when their resources have the same description;
        // the next key then runs.
        if (firstName == secondName) return std::nullopt;
        return byDescription(firstName, secondName);
    }

    SortOrder byInstruction() const { return byDescription(first.getInstructionName(), second.getInstructionName()); }

    SortOrder byDescription(const MString& firstName, const MString& secondName) const {
        // An empty name sorts before a filled one, as 0 before 1. Two empty names are Undecided,
        // like names whose resource is not found.
        if (firstName.isEmpty() || secondName.isEmpty())
            return compareNumbers(!firstName.isEmpty(), !secondName.isEmpty()).value_or(SortOrder::Undecided);
        const auto resources = firstNode.getResourceManager();
        const auto firstResource = resources ? resources->findResourceByUniqueName(firstName) : nullptr;
        const auto secondResource = resources ? resources->findResourceByUniqueName(secondName) : nullptr;
        if (!firstResource || !secondResource) return SortOrder::Undecided;
        return orderOf(firstResource->getDescription() <=> secondResource->getDescription());
    }

    int typeRank(const MQuestion& question) const {
        const auto problemSet = firstNode.getProblemSet();
        // Without a problem set both questions rank 0, so the key Q finds nothing.
        return problemSet ? problemSet->getQuestionTypeOrder(problemSet->displayTypeOf(&question), true) : 0;
    }

    const MNode& firstNode;
    const MNode& secondNode;
    const MQuestion& first;
    const MQuestion& second;
};

} // namespace

SortOrder MNode::compareBySortKeys(const MNode& other, const MString& keys) const {
    const auto question = getQuestion();
    const auto otherQuestion = other.getQuestion();
    if (!question || !otherQuestion) return SortOrder::Undecided;

    const Comparison comparison{*this, other, *question, *otherQuestion};
    SortOrder order = SortOrder::Undecided;
    // The added space gives the last word when no key has placed a node first. With the keys "D"
    // and equal difficulties, D finds nothing and the space then gives Equal for matching
    // instructions, Undecided otherwise.
    for (const char16_t key : keys + u' ') {
        order = comparison.byKey(static_cast<char>(key)).value_or(order);
        if (order == SortOrder::First || order == SortOrder::After) break;
    }
    return order;
}

} // namespace quillet
