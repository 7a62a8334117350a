/*
 * Finds the words of a lexicon that fit a wildcard pattern, one for each call. The literal
 * beginning of the pattern is sought in the lexicon, and from there words are read in order and
 * matched until one fits or the beginning no longer agrees. The place is kept in the lexicon
 * itself, while engine.suggesting names the dictionary that gave the last match, so a next call
 * can go on from it. A word found replaces the pattern in the caller's string, and each call takes
 * its literal beginning from what that string then holds.
 */
#include "spelling/SpellEngine.h"
#include "spelling/SpellEngineState.h"
#include "spelling/Wildcard.h"
#include "spelling/lexicon/LexiconDictionary.h"

namespace quillet::spelling {
namespace {

std::size_t sharedLength(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

bool polledToCancel(SpellPoll poll) {
    if (!poll || poll() == 0) return false;
    spellFail(kSpellCancelled);
    return true;
}

/// Walks on from the lexicon's current word while words can still match the pattern's literal prefix.
int walkMatches(SpellEngine& engine, OpenDictionary& open, std::string& pattern, std::size_t literal, bool stepFirst,
                SpellPoll poll) {
    auto& lexicon = static_cast<LexiconDictionary&>(*open.dictionary);
    std::string word = lexicon.currentWord();
    for (bool step = stepFirst;; step = true) {
        if (step) {
            const int next = lexicon.nextWord(word);
            if (next != 1 || polledToCancel(poll) || spellFailed()) break;
            // Tested on words stepped to, not on the one a seek leaves: that may be the last of
            // its block and still sort before the prefix, with the matches opening the next block.
            if (sharedLength(word, pattern) < literal) break;
        }
        if (!word.empty() && matchPattern(pattern, word) == MatchResult::Match) {
            engine.suggesting = open.identifier;
            pattern = word;
            return 1;
        }
    }
    engine.exhausted |= open.identifier;
    return spellFailed() ? spellErrorState() : 0;
}

// Null stands for nothing selected as well as for a wrong type. The type test is what makes the
// callers' casts to LexiconDictionary valid.
OpenDictionary* selectLexicon(SpellEngine& engine, std::uint32_t mask, std::uint16_t types) {
    OpenDictionary* open = engine.select(mask, types);
    if (open && open->type != kLexiconDictionary) {
        spellFail(kSpellWrongType);
        return nullptr;
    }
    return open;
}

// The hyphen counts as a pattern character, so "well-*" gives "well"; a pattern without such
// characters is returned whole.
std::string literalPrefix(const std::string& pattern) {
    return pattern.substr(0, std::min(pattern.find_first_of(kPatternCharacters), pattern.size()));
}

} // namespace

int spellMatchFirst(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& pattern,
                    SpellPoll poll) {
    if (!spellEnter(engine)) return kSpellBadContext;
    engine->exhausted = 0;
    engine->matches = 0;
    OpenDictionary* open = selectLexicon(*engine, mask, types);
    if (!open) return spellErrorState();
    const std::string prefix = literalPrefix(pattern);
    // A pattern that opens with a wildcard, such as "*ing", has nothing to seek and answers 0
    // without an error.
    if (prefix.empty()) return 0;
    auto& lexicon = static_cast<LexiconDictionary&>(*open->dictionary);
    if (lexicon.seek(prefix) < 0 || polledToCancel(poll)) return spellErrorState();
    return walkMatches(*engine, *open, pattern, sharedLength(pattern, prefix), false, poll);
}

int spellMatchNext(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& pattern, SpellPoll poll) {
    if (!spellEnter(engine)) return kSpellBadContext;
    OpenDictionary* open = selectLexicon(*engine, mask, types);
    if (!open) return spellErrorState();
    const std::string prefix = literalPrefix(pattern);
    if (prefix.empty()) return 0;
    auto& lexicon = static_cast<LexiconDictionary&>(*open->dictionary);
    // If this lexicon gave the last match, its current word is that match, so the walk steps
    // before testing; otherwise it seeks, and tests the word it lands on too.
    const bool continuing = engine->suggesting == open->identifier;
    if (!continuing && (lexicon.seek(prefix) < 0 || polledToCancel(poll))) return spellErrorState();
    const int found = walkMatches(*engine, *open, pattern, sharedLength(pattern, prefix), continuing, poll);
    if (found == 1) ++engine->matches;
    return found;
}

} // namespace quillet::spelling
