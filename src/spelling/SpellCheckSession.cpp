/*
 * Walks the word sources in order and stops at each word the dictionaries reject, leaving it in
 * `word_` for the caller to replace, skip or learn. `source_` is the walk's position, and moving
 * it past the last source is how every kind of ending is marked. Replacements go through the
 * current source, so they act on the word at which that source stands.
 */
#include "spelling/SpellCheckSession.h"

#include <algorithm>

namespace quillet::spelling {
namespace {

/// The document is written after each replacement but every tenth.
constexpr int kReplacementsPerDeferredSave = 10;

/// Algebra ("3x", "x2", "x^2") and codes: a word with a digit in it is left alone, as word processors leave it.
bool holdsADigit(const MString& word) {
    return std::ranges::any_of(word.view(), [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

} // namespace

// The dictionaries and the change batch are held by reference and must outlive the session.
SpellCheckSession::SpellCheckSession(SpellDictionarySet& dictionaries, Sources sources, ChangeBatch& changes,
                                     std::function<void()> saveChanges)
    : dictionaries_(dictionaries), sources_(std::move(sources)), changes_(changes),
      saveChanges_(std::move(saveChanges)) {}

// A recorded failure is kept too, so after one the new sources are not walked.
void SpellCheckSession::restart(Sources sources) {
    sources_ = std::move(sources);
    source_ = 0;
    word_.clear();
}

WordSource* SpellCheckSession::currentSource() const {
    return source_ < sources_.size() ? sources_[source_].get() : nullptr;
}

MString SpellCheckSession::statusText() const {
    const WordSource* source = currentSource();
    return source ? source->getStatusText() : MString{"Done checking spelling."};
}

// `source_` moves on only when a source has run out, so after true `currentSource` is the one that
// gave the word.
bool SpellCheckSession::nextWord(MString& word) {
    while (WordSource* source = currentSource()) {
        if (source->nextWord(word)) return true;
        ++source_;
    }
    return false;
}

bool SpellCheckSession::findNextRejected(Progress& progress) {
    word_.clear();
    if (failure_ != SpellDictionarySet::Failure::None) {
        source_ = sources_.size();
        return false;
    }
    MString word;
    while (nextWord(word)) {
        progress.tick();
        if (progress.isCancelled()) break;
        // Equations and variables are mathematics, whose letters are names rather than words.
        if (currentSource()->isCurrentWordInsideObject() || holdsADigit(word)) continue;
        // A failed lookup says nothing about the word, so the walk ends here rather than report it
        // as misspelt.
        const auto verdict = dictionaries_.checkWord(word);
        if (verdict == SpellDictionarySet::Verdict::Failed) {
            failure_ = dictionaries_.failure();
            source_ = sources_.size();
            return false;
        }
        if (verdict == SpellDictionarySet::Verdict::Accepted) continue;
        word_ = word;
        // `word_` is set before this search, so it already holds the right word when the walk
        // stops. If a word was recorded twice, its first replacement is used.
        const auto pair = std::ranges::find(replaceAll_, word, &std::pair<MString, MString>::first);
        if (pair == replaceAll_.end()) return true;
        replace(pair->second);
    }
    // Cancelling arrives here as well as running out of words, so a cancelled walk cannot be
    // resumed without `restart`.
    word_.clear();
    source_ = sources_.size();
    return false;
}

// When the source gives no node, nothing is counted, saved or recorded as modified.
bool SpellCheckSession::replace(const MString& replacement) {
    WordSource* source = currentSource();
    const auto node = source ? source->replaceCurrentWord(replacement) : nullptr;
    if (!node) return false;
    ++replacements_;
    // The count already includes this replacement: the first to ninth are saved at once, the tenth
    // waits, and the eleventh saves again.
    if (replacements_ % kReplacementsPerDeferredSave != 0 && saveChanges_) saveChanges_();
    changes_.addModified(node);
    return true;
}

// The pair is recorded even if this occurrence cannot be replaced, so later ones are still tried.
bool SpellCheckSession::replaceAll(const MString& replacement) {
    replaceAll_.emplace_back(word_, replacement);
    return replace(replacement);
}

void SpellCheckSession::skip() {
    dictionaries_.skipWord(word_);
}

std::int16_t SpellCheckSession::learn() {
    return dictionaries_.learnWord(word_);
}

} // namespace quillet::spelling
