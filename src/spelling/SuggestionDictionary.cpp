/*
 * Keeps misspellings with their replacements in a list, with a filter beside it for quick lookups
 * and, if a path was given, a text file behind it. Loading fills list and filter from the file and
 * leaves it open, so that addEntry can append. findEntry sets current_ and findNextEntry moves it
 * on, so one search is under way at a time and a new findEntry replaces it.
 */
#include "spelling/SuggestionDictionary.h"

#include "spelling/CharTable.h"
#include "spelling/SpellError.h"

namespace quillet::spelling {
namespace {

constexpr std::uint32_t kSuggestionHashes = 20;

} // namespace

SuggestionDictionary::SuggestionDictionary(std::uint32_t capacity, const std::string* path)
    : filter_(BloomFilter::forWords(capacity, kSuggestionHashes)) {
    if (!path) return;
    file_.emplace(*path);
    load();
}

bool SuggestionDictionary::load() {
    if (!file_->exists()) {
        if (!file_->create() || !file_->writeLine(kHeader)) return false;
        file_->close();
    }
    if (!file_->open(SpellFile::Mode::Append) || !file_->seek(0)) return false;
    const auto header = file_->readField();
    if (!header) return false;
    if (CharTable::shared().compare(*header, kHeader) != 0) {
        spellFail(kSpellWrongKind);
        return false;
    }
    while (!file_->atEnd()) {
        auto misspelling = file_->readField();
        // An empty misspelling ends the load, whatever follows it.
        if (!misspelling || misspelling->empty()) break;
        auto first = file_->readField();
        auto second = first ? file_->readField() : std::nullopt;
        // Added to the filter first, since the next line moves the string away.
        filter_.add(*misspelling);
        entries_.push_back({std::move(*misspelling), first.value_or(""), second.value_or("")});
        // An entry cut short is kept with empty replacements: a file that ends after "teh" and
        // "the" gives {"teh", "the", ""}.
        if (!second) break;
    }
    spellClearError();
    current_ = entries_.end();
    return true;
}

int SuggestionDictionary::lookup(std::string_view word) {
    // The filter alone answers, and it can say yes by chance to a word that was never added;
    // findEntry compares the entries themselves.
    return filter_.test(word) ? 1 : 0;
}

const SuggestionDictionary::Entry* SuggestionDictionary::findEntry(std::string_view word) {
    const CharTable& table = CharTable::shared();
    for (current_ = entries_.begin(); current_ != entries_.end(); ++current_)
        if (table.compare(current_->misspelling, word) == 0) return &*current_;
    return nullptr;
}

const SuggestionDictionary::Entry* SuggestionDictionary::findNextEntry(std::string_view word) {
    // Covers a search that never began or has run out, where stepping past the end would be
    // undefined.
    if (current_ == entries_.end()) return nullptr;
    const CharTable& table = CharTable::shared();
    for (++current_; current_ != entries_.end(); ++current_)
        if (table.compare(current_->misspelling, word) == 0) return &*current_;
    return nullptr;
}

int SuggestionDictionary::addEntry(std::string_view word, std::string_view first, std::string_view second) {
    // Written out, an empty misspelling would stop load at that line and hide the entries after
    // it.
    if (word.empty()) return 0;
    // Appending to a list leaves current_ and entries already handed out valid. The entry is known
    // in memory even if the write below fails.
    entries_.push_back({std::string{word}, std::string{first}, std::string{second}});
    filter_.add(word);
    // Its three lines go in one write, so that a failure leaves no part of it to pair the later lines wrongly.
    if (file_ && file_->isOpen() &&
        !file_->writeLine(std::string{word} + '\n' + std::string{first} + '\n' + std::string{second}))
        return spellErrorState();
    return 1;
}

} // namespace quillet::spelling
