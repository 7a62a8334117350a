/*
 * Offers replacements for a word, one for each call, from stored misspelling entries or from words
 * that are near to it or sound like it. spellSuggestFirst resets the pass and spellSuggestNext
 * carries it on, so a first call has to come before the next ones. Between calls the engine holds
 * the pass: suggesting is the dictionary being drawn from, exhausted marks those that ran out,
 * phoneticStage tells which of a lexicon's two searches is running, and offered keeps repeats out
 * of the candidates.
 */
#include "spelling/SpellEngine.h"
#include "spelling/SpellEngineState.h"
#include "spelling/SuggestionDictionary.h"
#include "spelling/lexicon/LexiconDictionary.h"

namespace quillet::spelling {
namespace {

constexpr std::size_t kShortestSuggested = 2;

int fromEntry(SpellEngine& engine, const OpenDictionary& open, const SuggestionDictionary::Entry& entry,
              std::string& suggestion, std::string& second, std::uint16_t& automatic) {
    engine.suggesting = open.identifier;
    automatic = open.type == kAutoSuggestionDictionary ? 1 : 0;
    suggestion = entry.first;
    second = entry.second;
    return 1;
}

/// Asks one dictionary for its next candidate of the pass; `fresh` when it starts drawing now.
int candidateOf(SpellEngine& engine, OpenDictionary& open, const std::string& word, std::string& out, SpellPoll poll) {
    // Read before suggesting is overwritten below; a change of dictionary is what selects the
    // "first" search over the "next" one.
    const bool fresh = engine.suggesting != open.identifier;
    engine.suggesting = open.identifier;
    // This cast and the one to LexiconDictionary rely on nextCandidate, which lets through just
    // the user and lexicon types.
    auto& source = static_cast<NearMissDictionary&>(*open.dictionary);
    if (open.type == kUserDictionary)
        return fresh ? source.nearMissFirst(word, out, poll) : source.nearMissNext(word, out, poll);

    auto& lexicon = static_cast<LexiconDictionary&>(source);
    if (!engine.phoneticStage) {
        const int found = fresh ? lexicon.nearMissFirst(word, out, poll) : lexicon.nearMissNext(word, out, poll);
        // Near misses that run out without an error lead straight into the phonetic search, within
        // the same call. After a failure the stage stays as it is and the result goes back to the
        // caller.
        if (found == 1 || spellFailed()) return found;
        engine.phoneticStage = true;
        return lexicon.phoneticFirst(word, out, poll);
    }
    return lexicon.phoneticNext(word, out, poll);
}

/// Draws candidates from the dictionaries in turn until one was not offered before in this pass.
int nextCandidate(SpellEngine& engine, std::uint32_t mask, std::uint16_t types, const std::string& word,
                  std::string& suggestion, SpellPoll poll) {
    std::uint32_t remaining = mask;
    while (OpenDictionary* open = engine.select(remaining, types)) {
        if (open->type == kUserDictionary || open->type == kLexiconDictionary) {
            // A stage left over from another lexicon would send this one to phoneticNext with
            // neither of its searches begun.
            if (engine.suggesting != open->identifier) engine.phoneticStage = false;
            for (;;) {
                std::string candidate;
                const int found = candidateOf(engine, *open, word, candidate, poll);
                // Running out, failure and cancelling all end the draw here; the error state
                // checked below tells them apart.
                if (found != 1) break;
                if (!engine.offered(candidate)) {
                    suggestion = std::move(candidate);
                    return 1;
                }
            }
            engine.phoneticStage = false;
            engine.exhausted |= open->identifier;
        }
        if (spellFailed()) return spellErrorState();
        // Dictionaries of other types are dropped from the mask too, without being marked
        // exhausted. With mask 6 and identifiers 2 and 4, remaining goes from 6 to 4 to 0, and the
        // pass ends.
        remaining &= ~open->identifier;
        if (remaining == 0) return 0;
    }
    return 0;
}

int nextEntry(SpellEngine& engine, const std::string& word, std::string& suggestion, std::string& second,
              std::uint16_t& automatic) {
    // Goes on in the dictionary that gave the last entry, where findNextEntry starts from the
    // entry last found, before any other is asked.
    OpenDictionary* open = engine.find(engine.suggesting);
    if (open && (open->type & (kAutoSuggestionDictionary | kSuggestionDictionary))) {
        auto& dictionary = static_cast<SuggestionDictionary&>(*open->dictionary);
        if (const auto* entry = dictionary.findNextEntry(word)) {
            engine.offered(entry->first);
            return fromEntry(engine, *open, *entry, suggestion, second, automatic);
        }
        engine.exhausted |= open->identifier;
    }
    // The caller's mask plays no part: all dictionaries of the accepting type are eligible.
    // Marking each miss in exhausted is the one thing that changes before select is asked again.
    while (OpenDictionary* other = engine.select(~0u, engine.acceptingType)) {
        auto& dictionary = static_cast<SuggestionDictionary&>(*other->dictionary);
        if (const auto* entry = dictionary.findEntry(word)) {
            engine.offered(entry->first);
            return fromEntry(engine, *other, *entry, suggestion, second, automatic);
        }
        engine.exhausted |= other->identifier;
    }
    return 0;
}

} // namespace

int spellSuggestFirst(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& word,
                      std::string& suggestion, std::string& second, std::uint16_t& automatic, SpellPoll poll) {
    if (!spellEnter(engine)) return kSpellBadContext;
    // Sizes are in bytes. A word of one byte answers 0 before anything is reset, so suggestion and
    // second keep what they held.
    if (word.size() < kShortestSuggested) return 0;
    engine->table.lowerWord(word);
    engine->offeredFilter.clear();
    suggestion.clear();
    second.clear();
    automatic = 0;
    engine->exhausted = 0;
    // With no dictionary named as the current one, the first to be asked starts its search afresh
    // even if it also served the last pass.
    engine->suggesting = 0;
    engine->phoneticStage = false;

    // A stored entry for the word goes ahead of searched candidates; without one, the dictionaries
    // in mask and types are searched instead.
    if (engine->acceptingType == kAutoSuggestionDictionary || engine->acceptingType == kSuggestionDictionary) {
        if (OpenDictionary* open = engine->select(~0u, engine->acceptingType)) {
            if (const auto* entry = static_cast<SuggestionDictionary&>(*open->dictionary).findEntry(word)) {
                engine->offered(word);
                return fromEntry(*engine, *open, *entry, suggestion, second, automatic);
            }
        }
    }
    return nextCandidate(*engine, mask, types, word, suggestion, poll);
}

int spellSuggestNext(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& word,
                     std::string& suggestion, std::string& second, std::uint16_t& automatic, SpellPoll poll) {
    if (!spellEnter(engine)) return kSpellBadContext;
    if (word.size() < kShortestSuggested) return 0;
    engine->table.lowerWord(word);
    suggestion.clear();
    second.clear();
    if (engine->acceptingType == kAutoSuggestionDictionary || engine->acceptingType == kSuggestionDictionary)
        return nextEntry(*engine, word, suggestion, second, automatic);
    return nextCandidate(*engine, mask, types, word, suggestion, poll);
}

} // namespace quillet::spelling
