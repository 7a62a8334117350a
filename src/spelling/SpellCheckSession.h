#pragma once

#include "model/base/ChangeBatch.h"
#include "model/base/Progress.h"
#include "model/words/WordSource.h"
#include "spelling/SpellDictionarySet.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillet::spelling {

/// One walk of a spelling check over its word sources, part after part, stopping at each word the dictionaries
/// reject. Replacements are written straight into the texts and recorded in the caller's change batch; a word
/// replaced throughout is replaced without stopping wherever it comes again in this walk.
class SpellCheckSession {
public:
    using Sources = std::vector<std::unique_ptr<WordSource>>;

    /// `saveChanges` writes the document; it is called after every replacement but the tenth, twentieth, and so on,
    /// which wait for the next one.
    SpellCheckSession(SpellDictionarySet& dictionaries, Sources sources, ChangeBatch& changes,
                      std::function<void()> saveChanges);

    /// Walks these sources from their beginning; replacements made throughout and the count are kept.
    void restart(Sources sources);

    /// Walks on to the next rejected word; false when no word is left, or a dictionary could not be read (then
    /// `failure` says which, and this walk and every later one are over).
    bool findNextRejected(Progress& progress = noProgress());

    /// The word at which the walk stands, as it appears in the text.
    [[nodiscard]] const MString& currentWord() const { return word_; }
    [[nodiscard]] WordSource* currentSource() const;
    /// Whether the walk has a word to stop at or sources left.
    [[nodiscard]] bool isChecking() const { return currentSource() != nullptr; }
    /// What the current part is ("Checking questions..."), or that the check is done.
    [[nodiscard]] MString statusText() const;

    /// Each answers whether the text changed; a word in a graphic, say, cannot be replaced.
    bool replace(const MString& replacement);
    /// Replaces this word, and every later one that is spelt the same and rejected.
    bool replaceAll(const MString& replacement);
    /// The word passes for the rest of this walk's dictionaries.
    void skip();
    /// The word passes from now on, in later checks too; 0 or the dictionary's error.
    std::int16_t learn();

    [[nodiscard]] int replacementCount() const { return replacements_; }
    [[nodiscard]] SpellDictionarySet::Failure failure() const { return failure_; }

private:
    bool nextWord(MString& word);

    SpellDictionarySet& dictionaries_;
    Sources sources_;
    std::size_t source_ = 0;
    ChangeBatch& changes_;
    std::function<void()> saveChanges_;
    MString word_;
    std::vector<std::pair<MString, MString>> replaceAll_;
    int replacements_ = 0;
    SpellDictionarySet::Failure failure_ = SpellDictionarySet::Failure::None;
};

} // namespace quillet::spelling
