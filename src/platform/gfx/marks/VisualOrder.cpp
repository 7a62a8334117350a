#include "platform/gfx/marks/VisualOrder.h"

#include "platform/gfx/Characters.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace quillet::gfx {
namespace {

/// The classes of the bidirectional algorithm that a line without embeddings tells apart; every other class is
/// neutral.
enum class Bidi : std::uint8_t {
    Left,
    Right,
    Arabic,
    Number,
    ArabicNumber,
    NumberSign,
    NumberTerminator,
    Separator,
    Mark,
    Neutral
};

Bidi bidiClassOf(char32_t character) {
    switch (QChar::direction(character)) {
    case QChar::DirL: return Bidi::Left;
    case QChar::DirR: return Bidi::Right;
    case QChar::DirAL: return Bidi::Arabic;
    case QChar::DirEN: return Bidi::Number;
    case QChar::DirAN: return Bidi::ArabicNumber;
    case QChar::DirES: return Bidi::NumberSign;
    case QChar::DirET: return Bidi::NumberTerminator;
    case QChar::DirCS: return Bidi::Separator;
    case QChar::DirNSM: return Bidi::Mark;
    default: return Bidi::Neutral;
    }
}

/// The strong direction that a resolved class counts as next to neutrals: numbers count as right to left.
bool countsAsRight(Bidi kind) {
    return kind != Bidi::Left;
}

/// Resolves the weak classes: marks take their base's, numbers after Arabic letters become Arabic numbers, signs and
/// terminators join the numbers they belong to, and numbers after left-to-right text count as such. Before its first
/// strong character, the run takes the direction of the text around it.
void resolveWeak(std::vector<Bidi>& kinds, bool rightToLeft) {
    const std::size_t count = kinds.size();
    const Bidi around = rightToLeft ? Bidi::Right : Bidi::Left;
    Bidi previous = around;
    for (Bidi& kind : kinds) {
        if (kind == Bidi::Mark) kind = previous;
        previous = kind;
    }
    Bidi strong = around;
    for (Bidi& kind : kinds) {
        if (kind == Bidi::Left || kind == Bidi::Right || kind == Bidi::Arabic) strong = kind;
        if (kind == Bidi::Number && strong == Bidi::Arabic) kind = Bidi::ArabicNumber;
    }
    std::ranges::replace(kinds, Bidi::Arabic, Bidi::Right);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const Bidi before = kinds[i - 1];
        const bool between = before == kinds[i + 1];
        if (kinds[i] == Bidi::NumberSign && between && before == Bidi::Number) kinds[i] = Bidi::Number;
        if (kinds[i] == Bidi::Separator && between && (before == Bidi::Number || before == Bidi::ArabicNumber))
            kinds[i] = before;
    }
    for (std::size_t i = 0; i < count;) {
        if (kinds[i] != Bidi::NumberTerminator) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < count && kinds[end] == Bidi::NumberTerminator) ++end;
        const bool byNumber = (i > 0 && kinds[i - 1] == Bidi::Number) || (end < count && kinds[end] == Bidi::Number);
        std::fill(kinds.begin() + static_cast<std::ptrdiff_t>(i), kinds.begin() + static_cast<std::ptrdiff_t>(end),
                  byNumber ? Bidi::Number : Bidi::Neutral);
        i = end;
    }
    strong = around;
    for (Bidi& kind : kinds) {
        if (kind == Bidi::NumberSign || kind == Bidi::Separator) kind = Bidi::Neutral;
        if (kind == Bidi::Left || kind == Bidi::Right) strong = kind;
        if (kind == Bidi::Number && strong == Bidi::Left) kind = Bidi::Left;
    }
}

/// The embedding level of each character: neutrals between two of one direction take it, other neutrals the
/// direction of the text around the run.
std::vector<int> levelsOf(const std::vector<Bidi>& kinds, bool rightToLeft) {
    const std::size_t count = kinds.size();
    const int base = rightToLeft ? 1 : 0;
    std::vector<int> levels(count);
    for (std::size_t i = 0; i < count;) {
        if (kinds[i] != Bidi::Neutral) {
            // Left-to-right text rises to the even level above, and numbers above the odd level of the letters.
            levels[i] = kinds[i] == Bidi::Right ? 1 : kinds[i] == Bidi::Left ? 2 * base : 2;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < count && kinds[end] == Bidi::Neutral) ++end;
        const bool before = i > 0 ? countsAsRight(kinds[i - 1]) : rightToLeft;
        const bool after = end < count ? countsAsRight(kinds[end]) : rightToLeft;
        const int level = before != after ? base : before ? 1 : 2 * base;
        std::fill(levels.begin() + static_cast<std::ptrdiff_t>(i), levels.begin() + static_cast<std::ptrdiff_t>(end),
                  level);
        i = end;
    }
    return levels;
}

} // namespace

bool hasRightToLeft(std::u16string_view text) {
    return holdsRightToLeft(text);
}

void visualOrder(std::span<const char32_t> characters, std::vector<ShownCharacter>& order, bool rightToLeft) {
    std::vector<Bidi> kinds(characters.size());
    std::ranges::transform(characters, kinds.begin(), bidiClassOf);
    std::vector<bool> marks;
    for (const Bidi kind : kinds) marks.push_back(kind == Bidi::Mark);
    resolveWeak(kinds, rightToLeft);
    const std::vector<int> levels = levelsOf(kinds, rightToLeft);

    // A mark moves with the character before it, so that reversing keeps it after its base.
    std::vector<std::size_t> clusters;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i == 0 || !marks[i]) clusters.push_back(i);
    }
    const int highest = levels.empty() ? 0 : *std::ranges::max_element(levels);
    for (int level = highest; level >= 1; --level) {
        for (auto first = clusters.begin(); first != clusters.end();) {
            if (levels[*first] < level) {
                ++first;
                continue;
            }
            auto last = first;
            while (last != clusters.end() && levels[*last] >= level) ++last;
            std::reverse(first, last);
            first = last;
        }
    }

    order.clear();
    for (const std::size_t start : clusters) {
        std::size_t i = start;
        do {
            order.push_back({i, levels[i] % 2 == 1 && QChar::hasMirrored(characters[i])});
            ++i;
        } while (i < characters.size() && marks[i]);
    }
}

} // namespace quillet::gfx
