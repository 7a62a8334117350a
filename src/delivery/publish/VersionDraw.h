#pragma once

#include <cstdint>
#include <optional>
#include <vector>

/// Which similar question each version of a published test asks in place of each of the test's questions.
namespace quillet {

/// For each question of the test, its candidates: its own node first, then the similar questions of its section.
/// A candidate is named by a number that is the same wherever the same node appears.
struct VersionCandidates {
    std::vector<std::vector<std::uint32_t>> candidates;
    /// How many different values an algorithmic question yields; 1 for a plain one.
    std::vector<std::vector<int>> variants;
};

/// The position among its candidates of each question's pick in each version: `[question][version - 1]`. Version 1
/// is the test's own questions. Later versions use every other candidate of a question before any is repeated, and
/// no version asks one node twice unless it has values enough to differ. Nothing when a version could not be made
/// without repeats within 255 repairs.
[[nodiscard]] std::optional<std::vector<std::vector<int>>> drawVersions(const VersionCandidates& candidates, int forms);

} // namespace quillet
