#pragma once

#include "spelling/SpellDictionary.h"
#include "spelling/SpellError.h"

#include <cstdint>
#include <string>

/// The spelling engine: plain functions over an opaque context. It knows nothing of the rest of the program: words
/// are 8-bit Mac OS Roman strings, results are 1, 0 or a negative `SpellError`, and one error state serves the whole
/// process. Word arguments are changed in place where a function says so.
///
/// Calling order: `spellCreate`; `spellOpenDictionary` for each dictionary; any number of checks, suggestion passes
/// (`spellSuggestFirst`, then `spellSuggestNext` until 0), wildcard passes and additions; `spellCloseDictionary` for
/// each; `spellDestroy`. A suggestion pass belongs to the word checked last.
namespace quillet::spelling {

struct SpellEngine;

/// How the word looked, filled by a check.
enum SpellCaseClass : std::uint16_t {
    kCaseUpperUpperLower = 1,
    kCaseLowerUpperLower = 2,
    kCaseLowerUpperUpper = 3,
    kCaseLowerLowerUpper = 4,
    kCaseLowerUpper = 5,
    kCaseLower = 6,
    kCaseUpper = 7,
    kCaseCapitalised = 8,
};

struct SpellCheckResult {
    std::uint16_t caseClass = kCaseLower;
    /// The word, lower-cased, equals the one checked before it.
    std::uint16_t repeated = 0;
    /// It was found among misspellings that are replaced without asking.
    std::uint16_t automatic = 0;
};

/// Null when there is no memory.
SpellEngine* spellCreate();
/// The caller closes every dictionary first.
void spellDestroy(SpellEngine* engine);

/// `count` and `path` depend on the type: the filter's capacity in words for the document, skip, user and suggestion
/// dictionaries (with the user's or the suggestion file's path, which may be null), the number of cached blocks for
/// the lexicon (with its path). 1 with the new dictionary's identifier, one bit unique among those open; 0 on failure,
/// with the reason in the error state. There is at most one document dictionary: a second opening answers the first.
int spellOpenDictionary(SpellEngine* engine, std::uint32_t& identifier, std::uint16_t type, std::uint32_t count,
                        const std::string* path);
void spellCloseDictionary(SpellEngine* engine, std::uint32_t identifier);

/// Asks the dictionaries of `mask` (of the kinds in `types`, or all kinds for 0), the most recently opened first.
/// Lower-cases `word`. 1 accepted, 0 not, negative on failure.
int spellCheckWord(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& word,
                   SpellCheckResult& result);

/// Candidates for the word last rejected: stored replacements, then words one edit away, then, from a lexicon of
/// English, words that sound alike; each once a pass. 1 with a candidate, 0 when there are no more.
int spellSuggestFirst(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& word,
                      std::string& suggestion, std::string& second, std::uint16_t& automatic, SpellPoll poll);
int spellSuggestNext(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& word,
                     std::string& suggestion, std::string& second, std::uint16_t& automatic, SpellPoll poll);

/// Adds to the first open dictionary that `identifier` names. -12 for the lexicon; 0 for a kind that takes no words.
int spellAddWord(SpellEngine* engine, std::uint32_t identifier, const std::string& word,
                 const std::string& replacement1, const std::string& replacement2);

/// The lexicon's words that match `pattern` (see `matchPattern`), in lexicon order; each match is copied over the
/// pattern, which the caller writes again before the next call. -12 when the dictionary found is not a lexicon.
int spellMatchFirst(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& pattern, SpellPoll poll);
int spellMatchNext(SpellEngine* engine, std::uint32_t mask, std::uint16_t types, std::string& pattern, SpellPoll poll);

[[nodiscard]] std::int16_t spellGetError();

/// The case class of a word as given.
[[nodiscard]] std::uint16_t spellCaseClass(const std::string& word);
/// Gives a lower-case word the case pattern of a class.
void spellRestoreCase(SpellEngine* engine, std::string& word, std::uint16_t caseClass);

} // namespace quillet::spelling
