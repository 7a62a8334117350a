/*
 * Checks words against an ordered set of dictionaries and answers 1, 0 or a negative error.
 * Opening a dictionary puts it at the front of the list under a free identifier bit, and callers
 * combine those bits into a mask that says which dictionaries to ask. A check notes the word's
 * case, lower-cases it, tries the document dictionary and then walks the masked ones through
 * `select`, copying verified words into the document dictionary. The noted case class can later be
 * put back on a suggestion with `spellRestoreCase`.
 */
#include "spelling/SpellEngine.h"

#include "spelling/SpellEngineState.h"
#include "spelling/SuggestionDictionary.h"
#include "spelling/WordDictionaries.h"
#include "spelling/lexicon/LexiconDictionary.h"

#include <cctype>

namespace quillet::spelling {
namespace {

constexpr std::uint32_t kOfferedWords = 100;
constexpr std::uint32_t kOfferedHashes = 25;
// Each identifier is one bit of a 32-bit mask, which sets this limit.
constexpr int kMostDictionaries = 32;

// A null path becomes an empty string for the user dictionary and the lexicon, but reaches the
// suggestion dictionary as it is.
std::unique_ptr<SpellDictionary> makeDictionary(std::uint16_t type, std::uint32_t count, const std::string* path) {
    switch (type) {
    case kAutoSuggestionDictionary:
    case kSuggestionDictionary: return std::make_unique<SuggestionDictionary>(count, path);
    case kDocumentDictionary: return std::make_unique<DocumentDictionary>(count);
    case kSkipDictionary: return std::make_unique<SkipDictionary>(count);
    case kUserDictionary: return std::make_unique<UserDictionary>(count, path ? *path : std::string{});
    case kLexiconDictionary: return std::make_unique<LexiconDictionary>(count, path ? *path : std::string{});
    default: spellFail(kSpellNoMemory); return nullptr;
    }
}

} // namespace

SpellEngine::SpellEngine() : offeredFilter(BloomFilter::forWords(kOfferedWords, kOfferedHashes)) {}

// The list runs from newest to oldest, so the first match is the most recently opened. A mask of 6
// covers the dictionaries with identifiers 2 and 4.
OpenDictionary* SpellEngine::select(std::uint32_t mask, std::uint16_t types) {
    for (OpenDictionary& open : dictionaries) {
        if (!(open.identifier & mask)) continue;
        if (types == 0) return &open;
        if ((open.type & types) && !(open.identifier & exhausted)) return &open;
    }
    return nullptr;
}

OpenDictionary* SpellEngine::find(std::uint32_t identifier) {
    for (OpenDictionary& open : dictionaries)
        if (open.identifier & identifier) return &open;
    return nullptr;
}

void SpellEngine::remember(std::string_view word) {
    // `spellCheckWord` asks the document dictionary first, so a word added here can be accepted
    // next time without a walk through the others.
    if (document) document->add(word);
}

bool SpellEngine::offered(std::string_view candidate) {
    // A Bloom filter can take a new word for a stored one, but not the reverse: a candidate may
    // occasionally be dropped, yet one already added is recognised.
    if (offeredFilter.test(candidate)) return true;
    offeredFilter.add(candidate);
    return false;
}

bool spellEnter(SpellEngine* engine) {
    spellClearError();
    if (engine && engine->tag == SpellEngine::kAlive) return true;
    spellFail(kSpellBadContext);
    return false;
}

SpellEngine* spellCreate() {
    spellClearError();
    return new SpellEngine;
}

void spellDestroy(SpellEngine* engine) {
    spellClearError();
    // `spellEnter` is not used here because a bad context is recorded as -7 on destruction, not
    // -11.
    if (!engine || engine->tag != SpellEngine::kAlive) return spellFail(kSpellBadContextOnDestroy);
    engine->tag = 0;
    // The list owns its dictionaries, so any still open are destroyed with the engine.
    delete engine;
}

int spellOpenDictionary(SpellEngine* engine, std::uint32_t& identifier, std::uint16_t type, std::uint32_t count,
                        const std::string* path) {
    if (!spellEnter(engine)) return 0;
    if (type == kDocumentDictionary && engine->document) {
        identifier = engine->documentIdentifier;
        return 1;
    }
    std::uint32_t taken = 0;
    for (const OpenDictionary& open : engine->dictionaries) taken |= open.identifier;
    identifier = 0;
    // Takes the lowest free bit: with 1 and 4 in use, the new identifier is 2. The bit of a closed
    // dictionary is given out again, so an old identifier may come to name another dictionary.
    for (int bit = 0; bit < kMostDictionaries; ++bit) {
        if (!(taken & (1u << bit))) {
            identifier = 1u << bit;
            break;
        }
    }
    if (identifier == 0) return 0;
    auto dictionary = makeDictionary(type, count, path);
    // A constructor reports trouble through the error state, so a non-null object alone does not
    // prove success. A failed dictionary is destroyed on return and does not enter the list.
    if (!dictionary || spellFailed()) {
        identifier = 0;
        return 0;
    }
    if (type == kDocumentDictionary) {
        // This pointer does not own the dictionary. It is taken before the `unique_ptr` is moved
        // into the list, and the object keeps its address.
        engine->document = dictionary.get();
        engine->documentIdentifier = identifier;
    }
    engine->dictionaries.push_front({std::move(dictionary), identifier, type});
    return 1;
}

void spellCloseDictionary(SpellEngine* engine, std::uint32_t identifier) {
    if (!spellEnter(engine)) return;
    // The borrowed pointer must go before the list destroys the object it points to.
    if (identifier != 0 && identifier == engine->documentIdentifier) {
        engine->document = nullptr;
        engine->documentIdentifier = 0;
    }
    // Whole identifiers are compared here, not overlapping bits, so a mask of several bits closes
    // nothing.
    std::erase_if(engine->dictionaries, [&](const OpenDictionary& open) { return open.identifier == identifier; });
}

int spellCheckWord(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& word,
                   SpellCheckResult& result) {
    if (!spellEnter(engine)) return kSpellBadContext;
    engine->acceptingType = 0;
    engine->exhausted = 0;
    // The case must be read before `lowerWord` changes the caller's string.
    result.caseClass = spellCaseClass(word);
    result.automatic = 0;
    engine->table.lowerWord(word);
    // Both sides are lower-cased, so "The" followed by "the" counts as repeated.
    result.repeated = word == engine->previousWord ? 1 : 0;
    engine->previousWord = word;

    // The document dictionary is asked here whatever `types` says; a miss goes on to the loop.
    if (engine->document && (engine->documentIdentifier & mask) && engine->document->lookup(word) == 1) return 1;
    std::uint32_t remaining = mask;
    while (OpenDictionary* open = engine->select(remaining, types)) {
        const int found = open->dictionary->lookup(word);
        if (found == 1) {
            switch (open->type) {
            case kAutoSuggestionDictionary:
            case kSuggestionDictionary:
                // A word found here is a stored misspelling, so it is rejected at once, even if a
                // dictionary opened earlier would accept it.
                engine->acceptingType = open->type;
                result.automatic = open->type == kAutoSuggestionDictionary ? 1 : 0;
                return 0;
            case kSkipDictionary:
            case kUserDictionary:
            case kLexiconDictionary: engine->remember(word); return 1;
            default: break;
            }
        } else if (found == 0 && open->type == kLexiconDictionary && allDigits(word)) {
            // A number missing from the lexicon is still accepted, but is not copied to the
            // document dictionary.
            return 1;
        }
        // Without this test, a dictionary that failed to read would pass for one that lacks the
        // word.
        if (spellFailed()) return spellErrorState();
        // Clearing the bit stops `select` from answering the same dictionary again and lets the
        // loop end.
        remaining &= ~open->identifier;
        if (remaining == 0) return 0;
    }
    return 0;
}

int spellAddWord(SpellEngine* engine, std::uint32_t identifier, const std::string& word,
                 const std::string& replacement1, const std::string& replacement2) {
    if (!spellEnter(engine)) return kSpellBadContext;
    OpenDictionary* open = engine->find(identifier);
    if (!open) return 0;
    switch (open->type) {
    case kAutoSuggestionDictionary:
    case kSuggestionDictionary:
        // The cast holds because `makeDictionary` builds this class for both types.
        return static_cast<SuggestionDictionary&>(*open->dictionary).addEntry(word, replacement1, replacement2);
    case kSkipDictionary:
    case kUserDictionary: return open->dictionary->add(word);
    case kLexiconDictionary: spellFail(kSpellWrongType); return kSpellWrongType;
    default: return 0;
    }
}

std::int16_t spellGetError() {
    return spellErrorState();
}

// Judges by the first three characters, then by two. "McDonald" gives "ULU", which matches no
// group of three; its "UL" matches no pair either, so it is capitalised. "it's" gives "LL-", then
// "LL", so it is lower case.
std::uint16_t spellCaseClass(const std::string& word) {
    const CharTable& table = CharTable::shared();
    const auto kind = [&](std::size_t i) -> char {
        const auto c = static_cast<unsigned char>(word[i]);
        return table.isUpper(c) ? 'U' : table.isLower(c) ? 'L' : '-';
    };
    // A lone capital counts as all upper case; an empty word or a single digit counts as lower
    // case.
    if (word.size() <= 1) return !word.empty() && kind(0) == 'U' ? kCaseUpper : kCaseLower;
    if (word.size() >= 3) {
        const std::string first3{kind(0), kind(1), kind(2)};
        if (first3 == "LLL") return kCaseLower;
        if (first3 == "UUU") return kCaseUpper;
        if (first3 == "UUL") return kCaseUpperUpperLower;
        if (first3 == "LUL") return kCaseLowerUpperLower;
        if (first3 == "LUU") return kCaseLowerUpperUpper;
        if (first3 == "LLU") return kCaseLowerLowerUpper;
    }
    const std::string first2{kind(0), kind(1)};
    if (first2 == "LU") return kCaseLowerUpper;
    if (first2 == "LL") return kCaseLower;
    if (first2 == "UU") return kCaseUpper;
    return kCaseCapitalised;
}

// Mixed patterns are simplified, not reproduced: the class of "iPhone" (lower, upper, lower) gives
// "Iphone".
void spellRestoreCase(SpellEngine*, std::string& word, std::uint16_t caseClass) {
    const CharTable& table = CharTable::shared();
    const auto upperFirst = [&](std::size_t i) {
        if (i < word.size()) word[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
    };
    switch (caseClass) {
    case kCaseUpperUpperLower:
    case kCaseLowerUpperLower:
    case kCaseCapitalised:
        table.lowerWord(word);
        upperFirst(0);
        break;
    case kCaseLowerUpperUpper:
    case kCaseUpper: table.upperWord(word); break;
    case kCaseLowerLowerUpper:
    case kCaseLower: table.lowerWord(word); break;
    // Only the first two characters are set, so the rest must arrive in lower case.
    case kCaseLowerUpper:
        upperFirst(0);
        if (word.size() > 1) word[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
        break;
    default: break;
    }
}

} // namespace quillet::spelling
