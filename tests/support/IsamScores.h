#pragma once

#include "platform/isam/Isam.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A small records file for the engine's own tests: "scores", file 1, records of 16 bytes with a name of 8 that
/// compares without case, the serial, and a score of 4 that sorts downwards.
namespace quillet::test {

inline constexpr std::uint16_t kScoresFile = 1;
inline constexpr std::uint16_t kByName = 2;  // name, serial; unique
inline constexpr std::uint16_t kByScore = 3; // score descending, with duplicates
inline constexpr std::size_t kScoreLength = 16;

using ScoreRecord = std::array<std::uint8_t, kScoreLength>;

ScoreRecord scoreRecord(std::string_view name, std::string_view score);
std::string nameOf(const ScoreRecord& bytes);
std::uint32_t serialOf(const ScoreRecord& bytes);

/// The scores file in `folder`, or a file of the same layout under another name and number.
isam::FileDefinition scoresFile(const std::string& folder, std::uint8_t scoreMode = isam::DescendingUpper,
                                const std::string& name = "scores", std::uint16_t fileNumber = kScoresFile);
isam::FileDefinition lockFile(const std::string& folder);

/// A session on the folder, with the lock file and the given files open, each created when missing with a field
/// table, as the program makes its files; ended with the scope.
class IsamSession {
public:
    explicit IsamSession(const std::string& folder, std::uint8_t scoreMode = isam::DescendingUpper);
    IsamSession(const std::string& folder, std::vector<isam::FileDefinition> files);
    ~IsamSession() { isam::ctEndSession(); }
    IsamSession(const IsamSession&) = delete;
    IsamSession& operator=(const IsamSession&) = delete;

    bool ok() const { return ok_; }
    isam::FileDefinition& scores() { return files_.front(); }

private:
    void open(const std::string& folder);

    isam::FileDefinition lock_;
    std::vector<isam::FileDefinition> files_;
    bool ok_ = false;
};

inline constexpr std::uint16_t kNamesFile = 4;

/// The scores and a second file of their layout, "names", file 4.
std::vector<isam::FileDefinition> scoresAndNames(const std::string& folder);

/// A key of `length` bytes that begins with `text`.
Bytes keyOf(std::string_view text, std::size_t length);

/// The names of the set of the scores' index `keyNumber`, in key order; a locked record shows as "*".
std::vector<std::string> scanScores(std::uint16_t keyNumber, std::string_view prefix);
/// Every name in the file `fileNumber` of the scores' layout, by its name index, or "error N".
std::vector<std::string> namesIn(std::uint16_t fileNumber);

/// The names in the scores and the names, read by a station that opens the folder at `path`.
std::pair<std::vector<std::string>, std::vector<std::string>> namesAt(const std::string& path);

/// Adds each (name, score); false at the first that fails.
bool addScores(std::uint16_t fileNumber, std::initializer_list<std::pair<const char*, const char*>> rows);

} // namespace quillet::test

namespace quillet::test {

/// Records folders as earlier versions left them: each records file a database of its own ("NAME.dat") beside an
/// empty "records.db", to which every session attached them; written here with SQLite alone.
class EarlierScores {
public:
    explicit EarlierScores(std::string folder);

    /// "NAME.dat" of the scores' layout with the names given (serials 1, 2, ...), a field table of two fields and
    /// one resource (type 65537, number 2, "scale").
    void write(const std::string& name, std::uint16_t fileNumber, const std::vector<std::string>& names) const;
    /// "scores.dat" and "names.dat", each as `write` makes it.
    void writeBoth(const std::vector<std::string>& scores, const std::vector<std::string>& names) const;
    /// Adds two names to "scores.dat" and one to "names.dat" in one transaction over both, as earlier sessions
    /// committed it; false when it failed.
    bool addAcross(const std::string& tag) const;

private:
    std::string folder_;
};

} // namespace quillet::test
