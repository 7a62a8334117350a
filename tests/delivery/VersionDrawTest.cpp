/*
 * Checks the draw that picks, for each question and version, an index into that question's
 * candidates. Each test seeds the generator before drawing, so a failure can be repeated from its
 * seed, and reads the result as picks[question][version]; an empty result means that no valid draw
 * was found.
 */
#include "delivery/publish/VersionDraw.h"

#include "util/Random.h"

#include <gmock/gmock.h>
#include <set>

namespace quillet {
namespace {

/// Questions whose candidates are numbered apart from each other's, each with one value.
VersionCandidates distinct(std::initializer_list<int> counts) {
    // Counts of 3, 4 and 2 give the ids 0 to 2, 3 to 6 and 7 to 8.
    VersionCandidates draw;
    std::uint32_t next = 0;
    for (const int count : counts) {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < count; ++i) ids.push_back(next++);
        draw.candidates.push_back(ids);
        draw.variants.emplace_back(static_cast<std::size_t>(count), 1);
    }
    return draw;
}

TEST(VersionDrawTest, EveryOtherCandidateIsAskedBeforeOneRepeats) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        seedRandom(seed);
        const auto picks = drawVersions(distinct({3, 4, 2}), 3);
        ASSERT_TRUE(picks);
        const auto& q1 = (*picks)[0];
        EXPECT_EQ(q1[0], 0) << "version 1 is the test itself";
        EXPECT_EQ(std::set<int>(q1.begin(), q1.end()).size(), 3u) << "seed " << seed;
        const auto& q2 = (*picks)[1];
        EXPECT_EQ(std::set<int>(q2.begin(), q2.end()).size(), 3u) << "seed " << seed;
        const auto& q3 = (*picks)[2];
        // Two candidates cannot fill three versions, so only the first two picks must differ.
        EXPECT_EQ(std::set<int>(q3.begin(), q3.begin() + 2).size(), 2u) << "seed " << seed;
    }
}

TEST(VersionDrawTest, AVersionAsksANodeTwiceOnlyWhenItsValuesDiffer) {
    VersionCandidates shared;
    // Version 1 takes 7 and 9. Version 2 would then take 8 for both questions, so one of them has
    // to fall back on its first candidate.
    shared.candidates = {{7, 8}, {9, 8}};
    shared.variants = {{1, 1}, {1, 1}};
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        seedRandom(seed);
        const auto picks = drawVersions(shared, 2);
        ASSERT_TRUE(picks);
        EXPECT_NE(shared.candidates[0][(*picks)[0][1]], shared.candidates[1][(*picks)[1][1]]) << "seed " << seed;
    }

    VersionCandidates algorithmic = shared;
    // Node 8 now has five values, so one version may ask it twice.
    algorithmic.variants = {{1, 5}, {1, 5}};
    seedRandom(3);
    EXPECT_TRUE(drawVersions(algorithmic, 2));

    VersionCandidates stuck;
    stuck.candidates = {{4}, {4}};
    stuck.variants = {{1}, {1}};
    EXPECT_FALSE(drawVersions(stuck, 2)) << "no repair can help, and the draw gives up";
}

} // namespace
} // namespace quillet
