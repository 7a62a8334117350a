#pragma once

#include "model/base/ChangeBatch.h"
#include "spelling/SpellCheckSession.h"
#include "spelling/SpellDictionarySet.h"
#include "tools/options/SearchOptions.h"
#include "widgets/VWindow.h"

#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class VDocumentWindow;

/// The modal window that checks the spelling of a testbank or a test: it walks the chosen parts of the chosen
/// questions, stops at each word that neither the lexicon nor the user's dictionary knows, offers up to ten
/// suggestions and the sentence around the word, and lets the user replace the word (here or throughout), skip it,
/// learn it or stop. Replacements go straight into the texts and into the caller's change batch.
class VSpellCheck final : public VWindow {
public:
    /// `everything` answers what "Everything" checks: a testbank's chapters, a test's questions. `dictionaries` are
    /// opened here; a missing or damaged lexicon is reported and nothing can be checked.
    VSpellCheck(VDocumentWindow& owner, bool forTest, std::function<NodeList()> everything, ChangeBatch& changes,
                std::unique_ptr<spelling::SpellDictionarySet> dictionaries = {});
    ~VSpellCheck() override;

    void doStartBut();
    void doReplaceBut();
    void doReplaceAllBut();
    void doSkipBut();
    void doLearnBut();
    void doOptionsBut();
    void doDoneBut();
    /// Typing offers the lexicon's words that begin with what was typed.
    void changeWordTyped();
    void suggestionChosen();

    [[nodiscard]] const SearchOptions& options() const { return options_; }
    void setOptions(const SearchOptions& options) { options_ = options; }
    [[nodiscard]] int replacementCount() const { return session_ ? session_->replacementCount() : 0; }
    [[nodiscard]] bool isChecking() const { return session_ && session_->isChecking(); }

private:
    [[nodiscard]] spelling::SpellCheckSession::Sources makeSources(const NodeList& questions) const;
    void findNextRejected();
    void showRejected();
    void stopChecking();
    void showSuggestions(const std::vector<MString>& words);
    void showContext();
    /// Whether the rejected word is the first of its sentence, where a capital says nothing of a name.
    [[nodiscard]] bool startsItsSentence() const;
    void reportFailure(spelling::SpellDictionarySet::Failure failure);
    void updateButtons();

    VDocumentWindow& owner_;
    bool forTest_;
    std::function<NodeList()> everything_;
    ChangeBatch& changes_;
    std::unique_ptr<spelling::SpellDictionarySet> dictionaries_;
    spelling::SpellDictionarySet::Failure openFailure_ = spelling::SpellDictionarySet::Failure::None;
    bool failureReported_ = false;
    SearchOptions options_;
    NodeList chosen_;
    std::unique_ptr<spelling::SpellCheckSession> session_;
};

/// The message for a dictionary that could not be opened or used.
[[nodiscard]] MString spellingFailureMessage(spelling::SpellDictionarySet::Failure failure);

void registerSpellCheckProcs();

} // namespace quillet
