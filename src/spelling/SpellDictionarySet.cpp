/*
 * Puts four dictionaries of one spelling engine behind a single verdict, and turns words between
 * the program's text and the engine's 8-bit lower-case form. `open` must come first, as the other
 * calls do nothing useful without an engine. `checkWord` also notes the word's case class and
 * apostrophe style, which `suggest` and `complete` then use to dress their results. Those two
 * should therefore follow a check of the same word. Learning and skipping add words to the
 * dictionaries that later checks consult.
 */
#include "spelling/SpellDictionarySet.h"

#include "platform/os/Folders.h"
#include "platform/os/Unicode.h"
#include "spelling/CharTable.h"
#include "spelling/ScientificWords.h"
#include "spelling/SpellEngine.h"
#include "util/files/AppFolders.h"

#include <algorithm>

namespace quillet::spelling {
namespace {

constexpr std::uint32_t kSmallDictionaryWords = 1000;
constexpr std::uint32_t kLexiconCacheBlocks = 15;
constexpr std::size_t kLongestWord = 39;
constexpr std::size_t kMostResults = 10;
constexpr const char* kLexiconName = "usadict";
constexpr const char* kUserDictionaryName = "userdict";

// A poll that answers 0 lets a search go on, so the searches here end only by themselves or at the
// result limit.
int neverCancel() {
    return 0;
}

bool isAsciiPunctuation(char16_t unit) {
    return (unit >= 33 && unit <= 47) || (unit >= 58 && unit <= 64) || (unit >= 91 && unit <= 96) ||
           (unit >= 123 && unit <= 126);
}

/// Whether the word has an 8-bit form, which the dictionaries hold. Any other would be stored with a stand-in for each
/// character it lacks, and match every word of its length.
bool hasEngineForm(const MString& word) {
    return std::ranges::all_of(word, [](char16_t unit) { return encodeUnit(CodePage::MacRoman, unit).has_value(); });
}

} // namespace

SpellDictionarySet::SpellDictionarySet() : SpellDictionarySet(shippedLexiconPath(), defaultUserDictionaryPath()) {}

SpellDictionarySet::SpellDictionarySet(std::string lexiconPath, std::string userPath)
    : lexiconPath_(std::move(lexiconPath)), userPath_(std::move(userPath)) {}

// An identifier of 0 means that the dictionary was not opened. The rest are closed before the
// engine to which they belong is destroyed.
SpellDictionarySet::~SpellDictionarySet() {
    if (!engine_) return;
    for (const std::uint32_t identifier : {document_, skip_, lexicon_, user_})
        if (identifier) spellCloseDictionary(engine_, identifier);
    spellDestroy(engine_);
}

std::string SpellDictionarySet::shippedLexiconPath() {
    // A lexicon beside the program takes precedence over the one among the resources.
    const std::string beside = os::joinPath(os::programFolder(), kLexiconName);
    return os::isFile(beside) ? beside : getResourceFilePath(kLexiconName).toUtf8();
}

std::string SpellDictionarySet::defaultUserDictionaryPath() {
    return getPrefsFolderPath(kUserDictionaryName).toUtf8();
}

// Opening stops at the first dictionary that fails and names it in `failure_`; those opened before
// it stay open until the destructor. Each call creates a new engine, so call this once for a set.
SpellDictionarySet::Failure SpellDictionarySet::open() {
    engine_ = spellCreate();
    if (!engine_) return failure_ = Failure::DocumentDictionary;
    const auto openOne = [this](std::uint32_t& identifier, std::uint16_t type, std::uint32_t count,
                                const std::string* path) {
        // Both the result and the engine's error code must be good for the dictionary to count as
        // open.
        return spellOpenDictionary(engine_, identifier, type, count, path) == 1 && spellGetError() == 0;
    };
    if (!openOne(document_, kDocumentDictionary, kSmallDictionaryWords, nullptr))
        return failure_ = Failure::DocumentDictionary;
    if (!openOne(skip_, kSkipDictionary, kSmallDictionaryWords, nullptr)) return failure_ = Failure::SkipDictionary;
    if (!openOne(lexicon_, kLexiconDictionary, kLexiconCacheBlocks, &lexiconPath_)) return failure_ = Failure::Lexicon;
    if (!openOne(user_, kUserDictionary, kSmallDictionaryWords, &userPath_)) return failure_ = Failure::UserDictionary;
    return Failure::None;
}

/// The engine's form: Mac OS Roman, at most 39 characters, with the typographic apostrophe as the lexicon spells it.
std::string SpellDictionarySet::engineWord(const MString& word) const {
    // The cut is made on the 8-bit form, so a longer word is looked up by its first 39 characters.
    std::string narrow = word.getCString().substr(0, kLongestWord);
    std::ranges::replace(narrow, static_cast<char>(kRightQuote), '\'');
    return narrow;
}

MString SpellDictionarySet::programWord(std::string word) const {
    // Dictionary words are in lower case, so the case of the last checked word is put back here,
    // and its curly apostrophe below.
    spellRestoreCase(engine_, word, caseClass_);
    if (curlyApostrophe_) std::ranges::replace(word, '\'', static_cast<char>(kRightQuote));
    return MString{word.substr(0, kLongestWord).c_str()};
}

SpellDictionarySet::Verdict SpellDictionarySet::checkWord(const MString& word) {
    const Verdict verdict = checkOne(word);
    // A plural's possessive ("the students' answers") is spelt as well as the plural is.
    const MString lowered = word.lowered();
    // The length test leaves at least two characters after the apostrophe is dropped. Both the
    // straight and the curly form count.
    const bool pluralPossessive = word.length() > 2 && (lowered.endsWith(u"s'") || lowered.endsWith(u"s\u2019"));
    if (verdict != Verdict::Rejected || !pluralPossessive) return verdict;
    // Only a rejected word gets this second try: students' is looked up whole first, then as
    // students. A failure is returned as it is.
    return checkOne(word.substring(0, word.length() - 1));
}

SpellDictionarySet::Verdict SpellDictionarySet::checkOne(const MString& word) {
    if (!engine_ || (!document_ && !skip_ && !lexicon_ && !user_)) return Verdict::Rejected;
    // This must come before any lookup. A word with characters outside Mac OS Roman cannot be
    // looked up faithfully, so it passes instead of being reported.
    if (!hasEngineForm(word)) return Verdict::Accepted;
    curlyApostrophe_ = word.containsChar(u'\u2019');
    const std::pair<std::uint32_t, std::uint16_t> order[] = {{document_, kDocumentDictionary},
                                                             {user_, kUserDictionary},
                                                             {skip_, kSkipDictionary},
                                                             {lexicon_, kLexiconDictionary}};
    // The first dictionary that knows the word settles the verdict, so the lexicon is asked only
    // when the other three do not have it.
    for (const auto& [identifier, type] : order) {
        if (!identifier) continue;
        // The engine's form is made afresh for each dictionary, so nothing a lookup does to it can
        // reach the next one.
        std::string narrow = engineWord(word);
        SpellCheckResult result;
        const int found = spellCheckWord(engine_, identifier, type, narrow, result);
        // Each lookup overwrites the case class, so the last dictionary asked decides the one that
        // `programWord` uses.
        caseClass_ = result.caseClass;
        if (found < 0) {
            failure_ = identifier == user_ ? Failure::UserDictionary : Failure::Lexicon;
            return Verdict::Failed;
        }
        if (found == 1) return Verdict::Accepted;
    }
    // No dictionary spells NaCl or kPa, and the nearest word of one, Nail or Pa, would corrupt the text.
    const bool scientific = isChemicalFormula(word.str()) || isUnitOfMeasure(word.str());
    // These tests run only after every open dictionary has missed the word.
    return isIgnorable(word) || scientific ? Verdict::Accepted : Verdict::Rejected;
}

bool SpellDictionarySet::isIgnorable(const MString& word) const {
    if (word == u" ") return true;
    // One character that is a control code or ASCII punctuation passes here; longer runs without
    // letters, such as 12-3, pass by the test below. An empty word is not ignorable.
    if (word.length() == 1 && (word[0] < 32 || word[0] == 127 || isAsciiPunctuation(word[0]))) return true;
    // Punctuation, quotation marks and figures have nothing to spell.
    return !word.isEmpty() && std::ranges::none_of(word, [](char16_t unit) { return isLetter(unit); });
}

std::vector<MString> SpellDictionarySet::suggest(const MString& word) {
    // The identifiers are joined by OR so that one search covers both dictionaries; the mask is 0
    // only when neither is open.
    const std::uint32_t mask = lexicon_ | user_;
    if (!engine_ || mask == 0) return {};
    std::vector<MString> results;
    std::string narrow = engineWord(word);
    std::string suggestion;
    std::string second;
    std::uint16_t automatic = 0;
    const std::uint16_t types = kUserDictionary | kLexiconDictionary;
    for (int found = spellSuggestFirst(engine_, mask, types, narrow, suggestion, second, automatic, neverCancel);
         found == 1;
         found = spellSuggestNext(engine_, mask, types, narrow, suggestion, second, automatic, neverCancel)) {
        // Only the suggestion itself is kept; `second` and `automatic` are filled by the engine
        // but not passed on.
        results.push_back(programWord(suggestion));
        if (results.size() == kMostResults) break;
    }
    return results;
}

std::vector<MString> SpellDictionarySet::complete(const MString& word) {
    std::vector<MString> results;
    if (!engine_ || !lexicon_) return results;
    std::string stem = engineWord(word);
    // The lexicon holds lower-case words, so Stud is searched as stud* and the case is restored in
    // the results.
    CharTable::shared().lowerWord(stem);
    const std::string pattern = stem + '*';
    std::string buffer = pattern;
    int found = spellMatchFirst(engine_, lexicon_, kLexiconDictionary, buffer, neverCancel);
    while (found == 1 && results.size() < kMostResults) {
        results.push_back(programWord(buffer));
        // The buffer carries the pattern in and the match out, so it must hold the pattern again
        // before the next call.
        buffer = pattern;
        found = spellMatchNext(engine_, lexicon_, kLexiconDictionary, buffer, neverCancel);
    }
    return results;
}

std::int16_t SpellDictionarySet::learnWord(const MString& word) {
    // Answers 0 here too, so 0 does not prove that the word was stored.
    if (!user_ || !hasEngineForm(word)) return 0;
    std::string narrow = engineWord(word);
    CharTable::shared().lowerWord(narrow);
    spellAddWord(engine_, user_, narrow, {}, {});
    const std::int16_t error = spellGetError();
    // A failed write is remembered in `failure_` as well as returned.
    if (error < 0) failure_ = Failure::UserDictionary;
    return error;
}

// Works as `learnWord` does, but on the skip dictionary, which is opened without a path; an error
// is returned without touching `failure_`.
std::int16_t SpellDictionarySet::skipWord(const MString& word) {
    if (!skip_ || !hasEngineForm(word)) return 0;
    std::string narrow = engineWord(word);
    CharTable::shared().lowerWord(narrow);
    spellAddWord(engine_, skip_, narrow, {}, {});
    return spellGetError();
}

} // namespace quillet::spelling
