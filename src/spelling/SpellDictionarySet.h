#pragma once

#include "util/MString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillet::spelling {

struct SpellEngine;

/// The spelling engine as the program uses it: the words recently verified, the words skipped, the main lexicon and
/// the user's own dictionary, asked about `MString` words. Everything it hands back has the case pattern of the word
/// checked last.
class SpellDictionarySet {
public:
    /// What could not be opened, or failed while in use; the window has a message for each.
    enum class Failure : std::int32_t {
        None = 0,
        Lexicon = 1,
        UserDictionary = 5,
        SkipDictionary = 6,
        DocumentDictionary = 7,
    };

    enum class Verdict { Rejected, Accepted, Failed };

    /// The shipped lexicon and the user dictionary "userdict" in the preferences folder, unless others are given.
    SpellDictionarySet();
    SpellDictionarySet(std::string lexiconPath, std::string userPath);
    virtual ~SpellDictionarySet();
    SpellDictionarySet(const SpellDictionarySet&) = delete;
    SpellDictionarySet& operator=(const SpellDictionarySet&) = delete;

    /// Opens the dictionaries in turn and stops at the first that fails; those before it stay in use.
    virtual Failure open();
    [[nodiscard]] bool hasLexicon() const { return lexicon_ != 0; }

    /// A word is checked by its first 39 characters. `Failed` when a dictionary could not be read; `failure` says
    /// which. A word without a letter is never rejected, nor one in a script that the dictionaries' 8-bit
    /// characters cannot write, such as Hebrew, Cyrillic or Chinese: there is nothing to check it against. Nor is a
    /// chemical formula or a unit of measure (`ScientificWords.h`).
    virtual Verdict checkWord(const MString& word);
    /// Up to ten, nearest first, as the engine finds them: each a word of the lexicon or a learned one, or two such
    /// words split by a blank.
    virtual std::vector<MString> suggest(const MString& word);
    /// Up to ten words of the main lexicon that begin with `word`, in its order.
    virtual std::vector<MString> complete(const MString& word);
    /// 0, or the engine's error; the word is learned for this session even when it could not be written down. A word
    /// that the dictionaries cannot write is not learned or skipped.
    virtual std::int16_t learnWord(const MString& word);
    virtual std::int16_t skipWord(const MString& word);
    [[nodiscard]] virtual bool isIgnorable(const MString& word) const;

    [[nodiscard]] Failure failure() const { return failure_; }

    /// Where the program's lexicon is: beside the program, else among its resources.
    static std::string shippedLexiconPath();
    static std::string defaultUserDictionaryPath();

private:
    Verdict checkOne(const MString& word);
    [[nodiscard]] std::string engineWord(const MString& word) const;
    [[nodiscard]] MString programWord(std::string word) const;

    std::string lexiconPath_;
    std::string userPath_;
    SpellEngine* engine_ = nullptr;
    std::uint32_t document_ = 0;
    std::uint32_t skip_ = 0;
    std::uint32_t lexicon_ = 0;
    std::uint32_t user_ = 0;
    std::uint16_t caseClass_ = 6;
    bool curlyApostrophe_ = false;
    Failure failure_ = Failure::None;
};

} // namespace quillet::spelling
