#pragma once

#include "spelling/PhoneticScanner.h"
#include "spelling/SpellDictionary.h"

#include <span>
#include <string>
#include <string_view>

namespace quillet::spelling {

class LexiconDictionary;

/// Walks the lexicon's words that begin with the spellings of a rejected word's first sound, and keeps those that
/// sound like it. Only a lexicon that holds the English marker is searched.
class PhoneticSearch {
public:
    explicit PhoneticSearch(LexiconDictionary& lexicon) : lexicon_(lexicon) {}

    int first(const std::string& word, std::string& out, SpellPoll poll);
    int next(const std::string& word, std::string& out, SpellPoll poll);

private:
    int walk(std::string& out, SpellPoll poll, bool advanceFirst);
    bool advance();

    LexiconDictionary& lexicon_;
    PhoneticScanner scanner_;
    std::span<const std::string_view> prefixes_;
    std::size_t prefix_ = 0;
    std::string candidate_;
    std::uint32_t advances_ = 0;
    bool active_ = false;
};

} // namespace quillet::spelling
