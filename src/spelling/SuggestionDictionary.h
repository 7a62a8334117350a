#pragma once

#include "spelling/BloomFilter.h"
#include "spelling/SpellDictionary.h"
#include "spelling/SpellFile.h"

#include <list>
#include <memory>
#include <optional>
#include <string>

namespace quillet::spelling {

/// Known misspellings, each with two replacements, kept in a text file: the line "SugDict", then three lines for each
/// entry (the misspelling and its replacements). A file that does not begin with that line is refused and left as it
/// is; without a path the dictionary lives in memory only.
class SuggestionDictionary final : public SpellDictionary {
public:
    static constexpr const char* kHeader = "SugDict";

    struct Entry {
        std::string misspelling, first, second;
    };

    /// On failure the error state says why.
    SuggestionDictionary(std::uint32_t capacity, const std::string* path);

    /// Whether the word is a known misspelling.
    int lookup(std::string_view word) override;
    /// The first entry for the word, which becomes the current one.
    const Entry* findEntry(std::string_view word);
    /// The next entry for the same word after the current one.
    const Entry* findNextEntry(std::string_view word);
    /// 1 when added (and written, when there is a file); 0 for an empty word.
    int addEntry(std::string_view word, std::string_view first, std::string_view second);

private:
    bool load();

    std::list<Entry> entries_;
    std::list<Entry>::iterator current_ = entries_.end();
    std::optional<SpellFile> file_;
    BloomFilter filter_;
};

} // namespace quillet::spelling
