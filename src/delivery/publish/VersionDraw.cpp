/*
 * Draws, for each question of a test, which candidate each version asks, then repairs clashes
 * where one version asks the same node in two places. All picks are drawn first, question by
 * question; the repairs then go version by version, changing the picks in place and keeping a
 * running count of how often each node is used. Version 1 is left as drawn. If one version needs
 * too many repairs, the whole draw is given up.
 */
#include "delivery/publish/VersionDraw.h"

#include "util/Random.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace quillet {
namespace {

constexpr int kRepairsByUse = 10;
constexpr int kMostRepairs = 255;
constexpr int kLeastUseBound = 2000;

/// A number from 0 to n - 1.
int randomBelow(int n) {
    return randomInt(n) - 1;
}

// Swaps each position with one drawn from the whole list. An empty list skips the loop, so no
// number is drawn below 0.
void shuffle(std::vector<int>& indexes) {
    for (std::size_t i = 0; i < indexes.size(); ++i)
        std::swap(indexes[i], indexes[static_cast<std::size_t>(randomBelow(static_cast<int>(indexes.size())))]);
}

/// Version 1 asks the question itself; the others take every other candidate in a shuffled order, and only then
/// candidates again, themselves shuffled.
std::vector<int> picksOf(int count, int forms) {
    std::vector<int> picks{0};
    // Needs a `count` of at least 1, since the question's own node is always candidate 0. With 4
    // candidates and 6 forms the picks are 0, then 1 to 3 in some order, then two draws from 0 to
    // 3.
    std::vector<int> others(static_cast<std::size_t>(count - 1));
    std::iota(others.begin(), others.end(), 1);
    shuffle(others);
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    std::size_t next = 0;
    while (static_cast<int>(picks.size()) < forms) {
        if (next < others.size()) {
            picks.push_back(others[next++]);
            continue;
        }
        // Reshuffled for each pick, so the question's own node can come up again and two such
        // picks can be equal.
        shuffle(all);
        picks.push_back(all.front());
    }
    return picks;
}

// Works on the caller's picks by reference, and `uses_` must match them after every change. Nodes
// are counted across all questions and versions, so the same node reached through two questions
// shares one count.
class Repairs {
public:
    Repairs(const VersionCandidates& candidates, std::vector<std::vector<int>>& picks)
        : candidates_(candidates), picks_(picks) {
        for (std::size_t q = 0; q < picks_.size(); ++q)
            for (const int pick : picks_[q]) ++uses_[node(q, pick)];
    }

    /// False after too many repairs.
    bool repairVersion(std::size_t version) {
        // One counter covers the whole version: 255 replacements are allowed, and a clash still
        // found after them ends the draw.
        for (int repairs = 0;;) {
            const auto pair = findRepeat(version);
            if (!pair) return true;
            if (++repairs > kMostRepairs) return false;
            replace(choose(*pair), version, repairs);
        }
    }

private:
    std::uint32_t node(std::size_t q, int pick) const {
        return candidates_.candidates[q][static_cast<std::size_t>(pick)];
    }
    int count(std::size_t q) const { return static_cast<int>(candidates_.candidates[q].size()); }

    /// The first two questions of the version that ask the same node more often than its values allow.
    std::optional<std::pair<std::size_t, std::size_t>> findRepeat(std::size_t version) const {
        const std::size_t n = picks_.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                const std::uint32_t shared = node(i, picks_[i][version]);
                if (shared != node(j, picks_[j][version])) continue;
                int asking = 0;
                for (std::size_t q = 0; q < n; ++q) asking += node(q, picks_[q][version]) == shared;
                const int variants = candidates_.variants[i][static_cast<std::size_t>(picks_[i][version])];
                // A plain question has 1 variant, so two askers are a repeat. An algorithmic one
                // passes only while its variants outnumber the askers: 3 variants asked twice
                // pass, asked three times they do not.
                if (variants <= asking) return std::pair{i, j};
            }
        return std::nullopt;
    }

    std::size_t choose(std::pair<std::size_t, std::size_t> pair) const {
        const auto [i, j] = pair;
        // The question with more candidates has more room to move: with 5 against 2, the one with
        // 5 is changed. A tie is settled by chance.
        if (count(i) != count(j)) return count(i) > count(j) ? i : j;
        return randomBelow(2) == 1 ? j : i;
    }

    void replace(std::size_t q, std::size_t version, int repairs) {
        int& pick = picks_[q][version];
        // Starting from the current pick means that a question with a single candidate stays as it
        // is. The attempt still counts as a repair, so the limit ends a clash that cannot be
        // solved.
        int chosen = pick;
        // The first 10 repairs take the least used other candidate, which spreads nodes evenly
        // over the versions. Later ones pick at random, to get out of a cycle that the least-used
        // rule might keep repeating.
        if (repairs <= kRepairsByUse) {
            int least = kLeastUseBound;
            for (int k = 0; k < count(q); ++k) {
                if (k == pick) continue;
                const int used = uses_[node(q, k)];
                if (used < least || (used == least && randomBelow(2) == 0)) {
                    least = used;
                    chosen = k;
                }
            }
        } else if (count(q) > 1) {
            // The check for more than one candidate above is what lets this loop end.
            do chosen = randomBelow(count(q));
            while (chosen == pick);
        }
        // The counts change before `pick` does, because `pick` refers into the table and the old
        // node is looked up through it.
        --uses_[node(q, pick)];
        ++uses_[node(q, chosen)];
        pick = chosen;
    }

    const VersionCandidates& candidates_;
    std::vector<std::vector<int>>& picks_;
    std::map<std::uint32_t, int> uses_;
};

} // namespace

std::optional<std::vector<std::vector<int>>> drawVersions(const VersionCandidates& candidates, int forms) {
    std::vector<std::vector<int>> picks;
    for (const auto& own : candidates.candidates) picks.push_back(picksOf(static_cast<int>(own.size()), forms));
    // Built only once every question has its picks, because the constructor counts the uses from
    // them.
    Repairs repairs{candidates, picks};
    // Version 1 is the test as the teacher made it.
    for (std::size_t version = 1; version < static_cast<std::size_t>(forms); ++version)
        if (!repairs.repairVersion(version)) return std::nullopt;
    return picks;
}

} // namespace quillet
