#include "spelling/PhoneticSearch.h"

#include "spelling/CharTable.h"
#include "spelling/SpellError.h"
#include "spelling/lexicon/LexiconDictionary.h"
#include "spelling/lexicon/LexiconFormat.h"

namespace quillet::spelling {
namespace {

/// The poll is asked before every so many steps of the walk.
constexpr std::uint32_t kAdvancesPerPoll = 17;
/// A walk ends after a suggestion longer than this.
constexpr std::size_t kLongestContinued = 30;

} // namespace

int PhoneticSearch::first(const std::string& word, std::string& out, SpellPoll poll) {
    active_ = false;
    if (lexicon_.seek(lexicon::kEnglishMarker) != 1) return 0;
    prefixes_ = PhoneticScanner::startPrefixes(scanner_.buildKey(word));
    if (prefixes_.empty()) return 0;
    prefix_ = 0;
    advances_ = 0;
    if (lexicon_.seek(prefixes_[0]) < 0) return 0;
    candidate_ = lexicon_.currentWord();
    active_ = true;
    return walk(out, poll, false);
}

int PhoneticSearch::next(const std::string&, std::string& out, SpellPoll poll) {
    if (!active_ || candidate_.size() > kLongestContinued) return active_ = false, 0;
    // The walk stands where the other searches left the lexicon; it goes on from its own last candidate.
    if (lexicon_.seek(candidate_) < 0) return active_ = false, 0;
    const std::string previous = candidate_;
    const std::size_t previousPrefix = prefix_;
    const int found = walk(out, poll, true);
    // Within one prefix the words come in order. A damaged index can seek the walk back before its last candidate;
    // it ends there rather than offer that candidate again and again.
    if (found == 1 && prefix_ == previousPrefix && CharTable::shared().compare(candidate_, previous) <= 0)
        return active_ = false, 0;
    return found;
}

bool PhoneticSearch::advance() {
    std::string word;
    const int found = lexicon_.nextWord(word);
    if (found == 1 && word.starts_with(prefixes_[prefix_])) {
        candidate_ = std::move(word);
        return true;
    }
    if (found < 0 && spellFailed()) return false;
    while (++prefix_ < prefixes_.size()) {
        if (lexicon_.seek(prefixes_[prefix_]) < 0) return false;
        candidate_ = lexicon_.currentWord();
        return true;
    }
    return false;
}

int PhoneticSearch::walk(std::string& out, SpellPoll poll, bool advanceFirst) {
    for (bool step = advanceFirst;; step = true) {
        if (step) {
            if (advances_++ % kAdvancesPerPoll == 0 && poll && poll() != 0) {
                spellFail(kSpellCancelled);
                return active_ = false, 0;
            }
            if (!advance()) return active_ = false, 0;
        }
        if (!candidate_.empty() && scanner_.compare(candidate_)) {
            out = candidate_;
            return 1;
        }
    }
}

} // namespace quillet::spelling
