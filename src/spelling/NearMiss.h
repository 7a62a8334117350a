#pragma once

#include "spelling/SpellDictionary.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillet::spelling {

/// Makes words one edit away from a rejected word and keeps those that a dictionary accepts, in seven fixed stages:
/// doubling a letter, deleting one (never the first), inserting one, exchanging neighbours and letters two apart,
/// deleting the first, replacing one (never the first) and splitting the word in two. A search can be continued where
/// it found its last candidate.
class NearMissSearch {
public:
    /// How a dictionary chooses the letters it tries at a position.
    class Letters {
    public:
        virtual ~Letters() = default;
        /// Starts trying letters at `position` of a word that begins with `prefix`.
        virtual void begin(const std::string& prefix) = 0;
        /// The next letter to try after `previous` (none when the loop starts), or nothing when the loop is over.
        virtual std::optional<unsigned char> next(std::optional<unsigned char> previous, bool previousFound,
                                                  const std::string& prefix) = 0;
    };

    NearMissSearch(SpellDictionary& dictionary, Letters& letters) : dictionary_(dictionary), letters_(letters) {}

    int first(const std::string& word, std::string& out, SpellPoll poll);
    int next(const std::string& word, std::string& out, SpellPoll poll);

private:
    enum Stage : std::uint16_t {
        kNone = 0,
        kDoubling = 1,
        kDeleting = 2,
        kInserting = 4,
        kTransposing = 8,
        kDeletingFirst = 16,
        kReplacing = 32,
        kSplitting = 64,
        kDone = 128,
    };

    int run(const std::string& word, std::string& out, SpellPoll poll);
    /// 1 with a candidate, 0 when the stage is used up, negative on failure.
    int runStage(const std::string& word, std::string& out);
    int tryLetters(const std::string& word, std::string& out, bool replace);
    int accepts(const std::string& candidate);

    SpellDictionary& dictionary_;
    Letters& letters_;
    std::uint16_t stage_ = kNone;
    std::size_t position_ = 0;
    bool inLetterLoop_ = false;
    std::optional<unsigned char> letter_;
    bool letterFound_ = false;
};

} // namespace quillet::spelling
