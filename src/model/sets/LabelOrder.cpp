/*
 * Orders labels so that numbers inside them count by value, with "Q2" before "Q10", and sorts the
 * nodes under a set's top node that way. The comparison strips one word and one number at a time
 * off both labels until they differ or one runs out.
 */
#include "model/outline/MNode.h"
#include "model/sets/MProblemSet.h"
#include "util/Utf16.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::u16string_view kDigits = u"0123456789";

std::u16string_view takeUntil(std::u16string_view& text, std::size_t end) {
    const std::u16string_view run = text.substr(0, end);
    text.remove_prefix(run.size());
    return run;
}

/// A word and the number behind it; either may be missing.
struct LabelPiece {
    explicit LabelPiece(std::u16string_view& label)
        : word(takeUntil(label, label.find_first_of(kDigits))),
          number(utf16ToLong(takeUntil(label, label.find_first_not_of(kDigits))).value) {}

    // Must stay ahead of `number`: members are initialised in declaration order, and both take
    // their part off the front of the same label, so "Ch 12-3" gives "Ch " and 12, then "-" and 3.
    std::u16string_view word;
    std::int32_t number;
};

} // namespace

std::weak_ordering compareNaturally(const MString& first, const MString& second) {
    std::u16string_view a = first;
    std::u16string_view b = second;
    // The first word that differs only in case decides, but only when nothing else does.
    std::weak_ordering byCase = std::weak_ordering::equivalent;
    while (!a.empty() && !b.empty()) {
        const LabelPiece left{a};
        const LabelPiece right{b};
        if (const int order = utf16Collate(left.word, right.word)) return order <=> 0;
        if (left.number != right.number) return left.number <=> right.number;
        if (byCase == 0) byCase = left.word <=> right.word;
    }
    // At least one label is used up here, so one that merely continues the other comes after it.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return byCase;
}

void MProblemSet::sortByLabel() {
    const auto top = getTopNode();
    if (!top) return;
    MRefArray<MNode> nodes = top->getChildren();
    std::ranges::stable_sort(
        nodes, [](const auto& a, const auto& b) { return compareNaturally(a->getIDLabel(), b->getIDLabel()) < 0; });
    top->reorderChildren(nodes);
}

} // namespace quillet
