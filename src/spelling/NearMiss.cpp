/*
 * Searches for accepted words near a rejected one, a candidate per call, and remembers where it
 * stopped. run works through the stages, whose values are single bits, by shifting stage_ left
 * until it reaches kDone. Within a stage position_ holds the next place to try, and the two letter
 * stages also keep the current letter. first resets all this and next goes on from it, so next
 * needs the same word as the call before.
 */
#include "spelling/NearMiss.h"

#include "spelling/SpellError.h"

namespace quillet::spelling {
namespace {

constexpr std::size_t kLongestCandidate = 40;

std::string erased(const std::string& word, std::size_t at) {
    return word.substr(0, at) + word.substr(at + 1);
}

} // namespace

int NearMissSearch::first(const std::string& word, std::string& out, SpellPoll poll) {
    // letter_ and letterFound_ need no reset here, because tryLetters sets them whenever
    // inLetterLoop_ is false.
    stage_ = kDoubling;
    position_ = 0;
    inLetterLoop_ = false;
    return run(word, out, poll);
}

int NearMissSearch::next(const std::string& word, std::string& out, SpellPoll poll) {
    // A search that was never started begins here; one that has reached kDone keeps returning 0.
    if (stage_ == kNone) return first(word, out, poll);
    return run(word, out, poll);
}

int NearMissSearch::run(const std::string& word, std::string& out, SpellPoll poll) {
    while (stage_ != kDone) {
        const int result = runStage(word, out);
        // A hit leaves stage_ alone, so the next call re-enters the same stage.
        if (result == 1) return 1;
        // The caller gets 0 both for a failure and for a finished search; the spelling error state
        // tells them apart.
        if (result < 0 || spellFailed()) return 0;
        stage_ = static_cast<std::uint16_t>(stage_ << 1);
        position_ = 0;
        inLetterLoop_ = false;
        // Polled between stages only, and after the step forward. A null `poll` means that the
        // search cannot be cancelled here.
        if (poll && poll() != 0) {
            spellFail(kSpellCancelled);
            return 0;
        }
    }
    return 0;
}

int NearMissSearch::accepts(const std::string& candidate) {
    // Empty and overlong candidates count as not found, without a lookup.
    if (candidate.empty() || candidate.size() > kLongestCandidate) return 0;
    return dictionary_.lookup(candidate);
}

int NearMissSearch::runStage(const std::string& word, std::string& out) {
    const std::size_t n = word.size();
    const auto offer = [&](std::string candidate) {
        const int found = accepts(candidate);
        // `out` changes only on a hit; a negative result is passed on to end the search.
        if (found == 1) out = std::move(candidate);
        return found;
    };
    switch (stage_) {
    case kDoubling:
        for (position_ = std::max<std::size_t>(position_, 1); position_ < n; ++position_) {
            std::string candidate = word;
            // "ocur" at position 1 becomes "occur". The first letter is never doubled.
            candidate.insert(position_, 1, word[position_]);
            // Steps on before returning, or the next call would offer the same candidate again.
            if (const int found = offer(candidate); found != 0) return ++position_, found;
        }
        return 0;
    case kDeleting:
    case kDeletingFirst:
        // The two deleting stages differ in where they begin: kDeleting at the second letter, the
        // later one at the first.
        for (position_ = std::max<std::size_t>(position_, stage_ == kDeleting ? 1 : 0); position_ < n; ++position_) {
            if (const int found = offer(erased(word, position_)); found != 0) return ++position_, found;
        }
        return 0;
    case kTransposing:
        // The neighbours first, then the letters two apart.
        for (; n >= 2 && position_ + 1 < n + (n >= 3 ? n - 2 : 0); ++position_) {
            // One counter covers both distances. With four letters, positions 0 to 2 exchange
            // neighbours, then 3 and 4 exchange letters 0 and 2, and 1 and 3.
            const std::size_t distance = position_ + 1 < n ? 1 : 2;
            const std::size_t at = distance == 1 ? position_ : position_ - (n - 1);
            std::string candidate = word;
            std::swap(candidate[at], candidate[at + distance]);
            if (const int found = offer(candidate); found != 0) return ++position_, found;
        }
        return 0;
    case kInserting: return tryLetters(word, out, false);
    case kReplacing: return tryLetters(word, out, true);
    case kSplitting:
        // The head has at least one letter and the tail at least two: "alot" is tried as "a lot"
        // and "al ot".
        for (position_ = std::max<std::size_t>(position_, 1); position_ + 1 < n; ++position_) {
            const std::string head = word.substr(0, position_);
            const std::string tail = word.substr(position_);
            const int headFound = accepts(head);
            if (headFound < 0) return headFound;
            // The tail is not looked up when the head is no word.
            if (headFound == 0) continue;
            const int tailFound = accepts(tail);
            if (tailFound < 0) return tailFound;
            if (tailFound == 1) {
                out = head + ' ' + tail;
                ++position_;
                return 1;
            }
        }
        return 0;
    default: return 0;
    }
}

/// Inserting tries every position from the second to after the last; replacing, from the second to the last.
int NearMissSearch::tryLetters(const std::string& word, std::string& out, bool replace) {
    const std::size_t n = word.size();
    const std::size_t last = replace ? n - 1 : n;
    // The test of n comes first because n - 1 wraps round for an empty word when replacing.
    for (position_ = std::max<std::size_t>(position_, 1); n > 0 && position_ <= last; ++position_) {
        if (replace && position_ >= n) break;
        const std::string prefix = word.substr(0, position_);
        const std::string rest = word.substr(replace ? position_ + 1 : position_);
        // False at each new position. After a hit it is still true, so the next call goes on with
        // the letter after letter_ instead of starting the position over.
        if (!inLetterLoop_) {
            letters_.begin(prefix);
            inLetterLoop_ = true;
            letter_.reset();
            letterFound_ = false;
        }
        // letterFound_ tells the source whether the previous letter led to a hit. An empty result
        // ends this position.
        while ((letter_ = letters_.next(letter_, letterFound_, prefix))) {
            letterFound_ = false;
            // Putting the same letter back would only give the rejected word.
            if (replace && *letter_ == static_cast<unsigned char>(word[position_])) continue;
            std::string candidate = prefix;
            if (*letter_ != 0) candidate += static_cast<char>(*letter_);
            // Letter 0 stands for no letter and drops the rest too, so the candidate is the bare
            // prefix: "words" at position 3 gives "wor".
            candidate += *letter_ != 0 ? rest : std::string{};
            const int found = accepts(candidate);
            if (found < 0) return found;
            if (spellFailed()) return spellErrorState();
            if (found == 1) {
                letterFound_ = true;
                out = std::move(candidate);
                return 1;
            }
        }
        inLetterLoop_ = false;
    }
    return 0;
}

} // namespace quillet::spelling
