/*
 * Runs a modal spelling check over the parts of a document ticked in the options. Start gathers
 * the texts and hands them to one session as word sources. findNextRejected() then lets the
 * session search and either shows the word it stopped at or puts the window back to idle. Replace,
 * Replace All, Skip and Learn each act on that word and call findNextRejected() again, so the
 * check moves in a loop driven by the buttons. The session owns the position in the texts, and the
 * window reads it back after each step. Button states are derived afresh in updateButtons(), which
 * has to run after a change to the word field or to the session.
 */
#include "spelling/ui/VSpellCheck.h"

#include "model/documents/MDocument.h"
#include "model/text/MFormattedText.h"
#include "model/words/QuestionWords.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/TextField.h"
#include "shell/VBusyWin.h"
#include "shell/VDocumentWindow.h"
#include "spelling/ChangeTo.h"
#include "spelling/ui/SpellCommands.h"
#include "tools/find/FindSearch.h"

#include <algorithm>

namespace quillet {
namespace {

using spelling::SpellDictionarySet;

/// How much of the text round the word the context shows at most, on either side.
constexpr int kContextReach = 120;

// Both carriage return and line feed count, so a sentence never runs on into the next paragraph.
bool isLineEnd(char16_t unit) {
    return unit == u'\r' || unit == u'\n';
}

/// A full stop ends a sentence before a blank or the end, not inside a figure such as 5.85.
bool endsSentence(const MString& plain, int at) {
    // `at` must be a valid index, as it is read before any check. In "5.85" the stop at index 1 is
    // followed by '8' and ends nothing, while the stop of "etc. " does count as an end.
    const char16_t unit = plain[at];
    if (isLineEnd(unit)) return true;
    if (unit != u'.' && unit != u'!' && unit != u'?') return false;
    return at + 1 == plain.length() || plain[at + 1] == u' ' || isLineEnd(plain[at + 1]);
}

/// The sentence that holds the range, or as much of it as is near.
std::pair<int, int> sentenceAround(const MString& plain, TextRange word) {
    // In "Dogs bark. Teh cat sat. It ran." with the word at 11 to 14, begin steps back to 10,
    // stops because index 9 ends a sentence, then skips the blank to 11. The end walks to the full
    // stop at 22 and takes it in, which gives {11, 23}, "Teh cat sat."
    int begin = std::max(0, word.start);
    // A walk that reaches this floor stops there, so a long sentence is shown from its middle,
    // perhaps from inside a word.
    const int floor = std::max(0, word.start - kContextReach);
    while (begin > floor && !endsSentence(plain, begin - 1)) --begin;
    while (begin < word.start && plain[begin] == u' ') ++begin;
    int end = std::min(plain.length(), std::max(word.end, word.start));
    const int ceiling = std::min(plain.length(), word.end + kContextReach);
    while (end < ceiling && !endsSentence(plain, end)) ++end;
    // The closing mark belongs to the sentence shown, but a carriage return would only add an
    // empty line to the context.
    if (end < plain.length() && endsSentence(plain, end) && plain[end] != u'\r') ++end;
    return {begin, end};
}

} // namespace

// There is no default case, so a compiler that warns about unhandled enumerators will point here
// when a failure is added. None yields an empty text, which is why callers test for it before they
// report.
MString spellingFailureMessage(SpellDictionarySet::Failure failure) {
    switch (failure) {
    case SpellDictionarySet::Failure::Lexicon: return u"Sorry. There were problems opening the usa dictionary.";
    case SpellDictionarySet::Failure::UserDictionary: return u"Sorry. There were problems opening the user dictionary.";
    case SpellDictionarySet::Failure::SkipDictionary: return u"Sorry. There were problems opening the skip dictionary.";
    case SpellDictionarySet::Failure::DocumentDictionary:
        return u"Sorry. There were problems opening the document dictionary.";
    case SpellDictionarySet::Failure::None: break;
    }
    return {};
}

VSpellCheck::VSpellCheck(VDocumentWindow& owner, bool forTest, std::function<NodeList()> everything,
                         ChangeBatch& changes, std::unique_ptr<SpellDictionarySet> dictionaries)
    : VWindow("VSpellCheck", "VSpellChk"), owner_(owner), forTest_(forTest), everything_(std::move(everything)),
      changes_(changes),
      dictionaries_(dictionaries ? std::move(dictionaries) : std::make_unique<SpellDictionarySet>()) {
    if (forTest)
        options_.fitTest();
    else
        options_.fitTestbank();
    // The result is kept because it matters beyond the message: Learn stays disabled for the whole
    // life of the window if any dictionary failed to open.
    openFailure_ = dictionaries_->open();
    if (openFailure_ != SpellDictionarySet::Failure::None) reportFailure(openFailure_);
    // With nothing selected the check can only cover everything, and updateButtons() disables the
    // other choice.
    if (owner.getSelectedNodes().isEmpty()) radio("CRButEntirePS").setChecked();
    // There is no session yet, so this just blanks the fields and sets the buttons to their idle
    // state.
    stopChecking();
}

VSpellCheck::~VSpellCheck() = default;

// One message at most per window: the flag is shared by opening, checking and learning, so a later
// failure of another kind is not announced.
void VSpellCheck::reportFailure(SpellDictionarySet::Failure failure) {
    if (failureReported_) return;
    failureReported_ = true;
    kit::inform(spellingFailureMessage(failure));
}

spelling::SpellCheckSession::Sources VSpellCheck::makeSources(const NodeList& questions) const {
    spelling::SpellCheckSession::Sources sources;
    // The maker runs only for a ticked part, so no source is built for the others. The order of
    // the calls below is the order of the sources in the list.
    const auto add = [&](SearchPart part, auto make) {
        if (options_[part]) sources.push_back(make());
    };
    add(SearchPart::Instructions, [&] { return std::make_unique<InstructionTextWords>(questions); });
    add(SearchPart::Questions, [&] { return std::make_unique<QuestionTextWords>(questions); });
    add(SearchPart::Answers, [&] { return std::make_unique<AnswerTextWords>(questions); });
    add(SearchPart::Descriptors, [&] { return std::make_unique<QuestionFieldWords>(questions); });
    add(SearchPart::Explanations, [&] { return std::make_unique<ExplanationTextWords>(questions); });
    add(SearchPart::Variables, [&] { return std::make_unique<VariableTextWords>(questions); });
    add(SearchPart::Notes, [&] { return std::make_unique<NoteTextWords>(questions); });
    add(SearchPart::Comments, [&] { return std::make_unique<CommentTextWords>(questions); });
    // Titles come from the chosen nodes themselves and headers and footers need no list, so these
    // two work even when no questions were collected.
    add(SearchPart::Titles, [&] { return std::make_unique<NodeNameWords>(chosen_); });
    add(SearchPart::HeadersFooters, [&] { return std::make_unique<HeaderFooterWords>(); });
    return sources;
}

void VSpellCheck::doStartBut() {
    field("CSTEdChangeWord").setText("");
    chosen_ = radio("CRButSelectOnly").isChecked() ? owner_.getSelectedNodes() : everything_();
    // These must be the parts whose sources take `questions` in makeSources(). A part left out
    // here would, when ticked alone, get an empty list and find nothing.
    constexpr SearchPart kQuestionParts[] = {SearchPart::Instructions, SearchPart::Questions,    SearchPart::Answers,
                                             SearchPart::Descriptors,  SearchPart::Explanations, SearchPart::Variables,
                                             SearchPart::Notes,        SearchPart::Comments};
    NodeList questions;
    if (std::ranges::any_of(kQuestionParts, [&](SearchPart part) { return options_[part]; })) {
        VBusyWin busy{"Collecting questions to check..."};
        questions = FindSearch::collectQuestions(chosen_, busy);
        // Nothing collected ends the start here, before a session is made or restarted.
        if (questions.isEmpty()) return;
    }
    auto sources = makeSources(questions);
    if (!session_) {
        // The callback holds its own counted reference, so the document lives at least as long as
        // the session that may save it.
        const MRefPtr<MDocument> document = owner_.getDocument();
        session_ = std::make_unique<spelling::SpellCheckSession>(*dictionaries_, std::move(sources), changes_,
                                                                 [document] { document->saveChanges(); });
    } else {
        // Later starts reuse the session, and with it the dictionaries, change batch and save
        // callback it was given first.
        session_->restart(std::move(sources));
    }
    showSuggestions({});
    findNextRejected();
}

void VSpellCheck::findNextRejected() {
    {
        // The inner scope closes the busy window before a failure message or the rejected word is
        // shown.
        VBusyWin busy{"Checking spelling...", VBusyWin::Cancel::Yes};
        label("CTAreaStatusText").setText(session_->statusText());
        session_->findNextRejected(busy);
    }
    const bool failed = session_->failure() != SpellDictionarySet::Failure::None;
    if (failed) reportFailure(session_->failure());
    if (session_->isChecking())
        showRejected();
    else
        stopChecking();
    // This comes last because showRejected() and stopChecking() both write the session's own
    // status into the same label.
    if (failed) label("CTAreaStatusText").setText("Spelling check stopped.");
}

// Fills the window from the session's current word. updateButtons() comes at the end because it
// reads the word field that is set here.
void VSpellCheck::showRejected() {
    const MString& word = session_->currentWord();
    label("CTAreaWord").setText(word);
    label("CTAreaStatusText").setText(session_->statusText());
    const auto suggestions = spelling::closestFirst(word, dictionaries_->suggest(word));
    showSuggestions(suggestions);
    const MString proposed = spelling::proposedChange(word, suggestions, startsItsSentence());
    field("CSTEdChangeWord").setText(proposed);
    field("CSTEdChangeWord").selectAll();
    // List rows count from 1, so a proposal found at index 2 selects row 3. A proposal that is not
    // among the suggestions selects nothing.
    if (const auto shown = std::ranges::find(suggestions, proposed); shown != suggestions.end())
        listBox("CLBoxSuggestions").selectRow(static_cast<int>(shown - suggestions.begin()) + 1);
    const WordSource* source = session_->currentSource();
    const auto node = source ? source->getCurrentNode() : nullptr;
    label("CTAreaQuestID").setText(node ? MString::concat("(", node->getLabel(), ")") : MString{});
    showContext();
    updateButtons();
}

// Without a source or a text to look at, the word is taken to start its sentence.
bool VSpellCheck::startsItsSentence() const {
    const WordSource* source = session_ ? session_->currentSource() : nullptr;
    const auto text = source ? source->getCurrentText() : nullptr;
    return !text || spelling::startsSentence(text->getPlainText(), text->getPlainSelection().start);
}

void VSpellCheck::showContext() {
    const WordSource* source = session_ ? session_->currentSource() : nullptr;
    const auto text = source ? source->getCurrentText() : nullptr;
    if (!text || !isChecking()) return field("CPanelContext").setText("");
    const MString plain = text->getPlainText();
    const TextRange word = text->getPlainSelection();
    const auto [begin, end] = sentenceAround(plain, word);
    field("CPanelContext").setText(plain.substring(begin, end - begin));
    // The selection is relative to the excerpt: a word at 11 to 14 in a sentence that begins at 11
    // becomes 0 to 3. An empty range, or one outside the excerpt, is not selected.
    if (word.start >= begin && word.end <= end && word.end > word.start)
        field("CPanelContext").select({word.start - begin, word.end - begin});
}

// Serves both the fresh window and the end of a check. After a check the session still exists, so
// its last status remains readable.
void VSpellCheck::stopChecking() {
    label("CTAreaWord").setText("");
    field("CSTEdChangeWord").setText("");
    label("CTAreaQuestID").setText("");
    label("CTAreaStatusText").setText(session_ ? session_->statusText() : MString{});
    field("CPanelContext").setText("");
    showSuggestions({});
    updateButtons();
}

void VSpellCheck::showSuggestions(const std::vector<MString>& words) {
    kit::ListBox& list = listBox("CLBoxSuggestions");
    list.clear();
    for (const MString& word : words) list.addRow(word);
}

void VSpellCheck::updateButtons() {
    const bool checking = isChecking();
    // Without a lexicon neither Start nor Options can be used. A user dictionary that failed to
    // open blocks only Learn.
    const bool usable = dictionaries_->hasLexicon();
    enableWidgets({"CPButStart", "CPButOptions"}, !checking && usable);
    enableWidgets({"CRButSelectOnly"}, !checking && !owner_.getSelectedNodes().isEmpty());
    enableWidgets({"CRButEntirePS"}, !checking);
    enableWidgets({"CPButSkip"}, checking);
    enableWidgets({"CPButLearn"}, checking && openFailure_ == SpellDictionarySet::Failure::None);
    const WordSource* source = session_ ? session_->currentSource() : nullptr;
    // All of these must hold: a check under way, an editable document, a word in the field and a
    // source that can replace the current word. An empty field therefore cannot be used to delete
    // a word.
    const bool replaceable = checking && owner_.isEditable() && !field("CSTEdChangeWord").text().empty() && source &&
                             source->canReplaceCurrentWord();
    enableWidgets({"CPButReplace", "CPButReplaceAll"}, replaceable);
    // Enter never changes a text: while checking it passes the word by.
    window().setDefaultButton(&button(checking ? "CPButSkip" : "CPButStart"));
}

void VSpellCheck::doReplaceBut() {
    if (!isChecking()) return;
    session_->replace(field("CSTEdChangeWord").text());
    findNextRejected();
}

void VSpellCheck::doReplaceAllBut() {
    // The question is asked only during a check, and a "no" leaves the same word showing.
    if (!isChecking() || !kit::askYesNo("Are you sure you want to replace all occurrences?")) return;
    session_->replaceAll(field("CSTEdChangeWord").text());
    findNextRejected();
}

void VSpellCheck::doSkipBut() {
    if (!isChecking()) return;
    session_->skip();
    findNextRejected();
}

void VSpellCheck::doLearnBut() {
    if (!isChecking()) return;
    // A result other than 0 is reported as a failure of the user dictionary, but the check still
    // goes on to the next word.
    if (session_->learn() != 0) reportFailure(SpellDictionarySet::Failure::UserDictionary);
    findNextRejected();
}

void VSpellCheck::doOptionsBut() {
    // The options are read when Start is pressed, and this button is disabled during a check, so a
    // change applies to the next one.
    runCommand<CSpellOptions>(*this, forTest_);
}

void VSpellCheck::doDoneBut() {
    endModal();
}

void VSpellCheck::changeWordTyped() {
    if (!isChecking()) return;
    // Done before the length test, so that emptying the field disables Replace at once. Below two
    // characters the list keeps what it shows: "t" changes nothing, "te" brings completions.
    updateButtons();
    const MString typed = field("CSTEdChangeWord").text();
    if (typed.length() < 2) return;
    showSuggestions(dictionaries_->complete(typed));
}

void VSpellCheck::suggestionChosen() {
    kit::ListBox& list = listBox("CLBoxSuggestions");
    const int row = list.selectedRow();
    // Rows count from 1, so anything lower means that no suggestion is selected.
    if (!isChecking() || row < 1) return;
    field("CSTEdChangeWord").setText(list.cellText({row, 1}));
    updateButtons();
}

void registerSpellCheckProcs() {
    // The strings are the keys under which the handlers are found. Those ending in "Nfy" carry the
    // name of the widget whose changes they answer.
    VProcRegistry::addCallbackProc("VSpellCheck::doStartBut", &VSpellCheck::doStartBut);
    VProcRegistry::addCallbackProc("VSpellCheck::doReplaceBut", &VSpellCheck::doReplaceBut);
    VProcRegistry::addCallbackProc("VSpellCheck::doReplaceAllBut", &VSpellCheck::doReplaceAllBut);
    VProcRegistry::addCallbackProc("VSpellCheck::doSkipBut", &VSpellCheck::doSkipBut);
    VProcRegistry::addCallbackProc("VSpellCheck::doLearnBut", &VSpellCheck::doLearnBut);
    VProcRegistry::addCallbackProc("VSpellCheck::doOptionsBut", &VSpellCheck::doOptionsBut);
    VProcRegistry::addCallbackProc("VSpellCheck::doDoneBut", &VSpellCheck::doDoneBut);
    VProcRegistry::addCallbackProc("CSTEdChangeWordNfy", &VSpellCheck::changeWordTyped);
    VProcRegistry::addCallbackProc("CLBoxSuggestionsNfy", &VSpellCheck::suggestionChosen);
}

} // namespace quillet
