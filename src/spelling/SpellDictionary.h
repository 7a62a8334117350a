#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::spelling {

/// The kinds of dictionary, one bit each, so that a set of kinds is their OR.
enum DictionaryType : std::uint16_t {
    /// Known misspellings whose replacements are made without asking.
    kAutoSuggestionDictionary = 1,
    /// Known misspellings whose replacements are only offered.
    kSuggestionDictionary = 2,
    /// The words verified most recently.
    kDocumentDictionary = 4,
    /// The words the user chose to skip while the dictionaries are open.
    kSkipDictionary = 8,
    /// The words the user taught, kept in a text file.
    kUserDictionary = 16,
    /// The main word list, read only.
    kLexiconDictionary = 32,
};

/// Called between the steps of long searches; an answer other than 0 cancels the search with -13.
using SpellPoll = int (*)();

/// Something that knows words. Words are lower-case Mac OS Roman.
class SpellDictionary {
public:
    virtual ~SpellDictionary() = default;

    /// 1 when the word is there, 0 when not, negative on failure.
    virtual int lookup(std::string_view word) = 0;
    /// 1 when it was added, 0 when this kind does not take words, negative on failure.
    virtual int add(std::string_view) { return 0; }
};

/// A dictionary that offers words close to a rejected one.
class NearMissDictionary : public SpellDictionary {
public:
    /// 1 with the first (then the next) candidate in `out`, 0 when there are no more.
    virtual int nearMissFirst(const std::string& word, std::string& out, SpellPoll poll) = 0;
    virtual int nearMissNext(const std::string& word, std::string& out, SpellPoll poll) = 0;
};

} // namespace quillet::spelling
