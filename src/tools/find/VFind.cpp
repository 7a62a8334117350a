/*
 * Drives a find and replace window over one FindSearch at a time. Find builds a new search from
 * the chosen nodes, and Skip and Replace move it on from match to match. Each step ends in
 * showMatch or showDone, which fill in the status and context and leave the buttons to
 * updateButtons. What is enabled follows from whether a search is running, whether Replace All is
 * at work and whether the owner window is editable.
 */
#include "tools/find/VFind.h"

#include "model/text/MFormattedText.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "shell/VBusyWin.h"
#include "shell/VDocumentWindow.h"
#include "tools/options/VSpellOptions.h"

namespace quillet {
namespace {

// Half of this goes on each side of the match, whose own length is not counted.
constexpr std::size_t kContextLength = 160;

/// The text round the match, with the match itself in brackets.
MString contextOf(MFormattedText& text) {
    const MString plain = text.getPlainText();
    const TextRange match = text.getPlainSelection();
    // A match at 100 to 105 in a text of 300 characters shows 20 to 185 with an ellipsis at both
    // ends; one at 10 to 15 starts at 0 and has none in front.
    const auto begin = std::max<std::int32_t>(0, match.start - static_cast<std::int32_t>(kContextLength / 2));
    const auto end = std::min<std::int32_t>(plain.length(), match.end + static_cast<std::int32_t>(kContextLength / 2));
    return MString::concat(begin > 0 ? "…" : "", plain.substring(begin, match.start - begin), "[",
                           plain.substring(match.start, match.end - match.start), "]",
                           plain.substring(match.end, end - match.end), end < plain.length() ? "…" : "");
}

} // namespace

VFind::VFind(VDocumentWindow& owner, bool forTest, std::function<NodeList()> everything)
    : VWindow("VFind"), owner_(owner), forTest_(forTest), everything_(std::move(everything)) {
    if (forTest)
        options_.fitTest();
    else
        options_.fitTestbank();
    radio("CRButSelectOnly").setChecked();
    if (owner.getSelectedNodes().isEmpty()) {
        radio("CRButEntirePS").setChecked();
        enableWidgets({"CRButSelectOnly"}, false);
    }
    updateButtons();
}

VFind::~VFind() = default;

void VFind::doFindBut() {
    const MString word = field("CSTEdFindWord").text();
    replacingAll_ = false;
    // Added up now, because the assignment below destroys the search that holds this count.
    if (search_) replaced_ += search_->replacementCount();
    NodeList chosen = radio("CRButSelectOnly").isChecked() ? owner_.getSelectedNodes() : everything_();
    search_ = std::make_unique<FindSearch>(std::move(chosen), options_, owner_.isEditable());

    VBusyWin busy{"Searching...", VBusyWin::Cancel::Yes};
    const bool found = search_->start(word, checkBox("CCButExact").isChecked(), busy);
    found ? showMatch() : showDone();
}

void VFind::doSkipBut() {
    findNext();
}

void VFind::findNext() {
    if (!isSearching()) return;
    VBusyWin busy{"Searching...", VBusyWin::Cancel::Yes};
    busy.setText(search_->statusText());
    search_->findNext(busy) ? showMatch() : showDone();
}

// Uses search_ unchecked, so the caller must know that a search is running. Each call commits a
// batch of its own.
bool VFind::replaceCurrent() {
    ChangeBatch changes;
    const bool replaced = search_->replaceCurrent(field("CSTEdReplaceWord").text(), changes);
    if (replaced) {
        owner_.markModified();
        changes.commit();
    }
    return replaced;
}

void VFind::doReplaceBut() {
    if (!isSearching()) return;
    replaceCurrent();
    // Moves on even when the match could not be replaced.
    findNext();
}

void VFind::doReplaceAllBut() {
    if (!isSearching() || !kit::askYesNo("Are you sure you want to replace all occurrences?")) return;
    show();
    // Set before updateButtons, so that Skip and both replace buttons are off while the replacing
    // runs.
    replacingAll_ = true;
    updateButtons();
    VBusyWin busy{"Replacing...", VBusyWin::Cancel::Yes};
    ChangeBatch changes;
    if (search_->replaceAll(field("CSTEdReplaceWord").text(), changes, busy) > 0) {
        owner_.markModified();
        changes.commit();
    }
    // Cleared before showDone, whose updateButtons call reads it.
    replacingAll_ = false;
    showDone();
}

void VFind::doOptionsBut() {
    VSpellOptions::edit(options_, forTest_, true);
}

void VFind::doDoneBut() {
    endModal();
}

void VFind::findWordChanged() {
    if (isSearching()) search_.reset();
    updateButtons();
}

void VFind::showMatch() {
    label("CTAreaStatusText").setText(search_->statusText());
    const auto node = search_->currentNode();
    label("CTAreaQuestID").setText(node ? MString::concat("(", node->getLabel(), ")") : MString{});
    const auto text = search_->currentText();
    field("CPanelContext").setText(text ? contextOf(*text) : MString{});
    updateButtons();
}

void VFind::showDone() {
    label("CTAreaStatusText").setText("Done searching.");
    label("CTAreaQuestID").setText("");
    field("CPanelContext").setText("");
    updateButtons();
}

void VFind::updateButtons() {
    const bool searching = isSearching();
    // The search took its scope, options and exactness when it started, so they are locked until
    // it ends.
    enableWidgets({"CPButFind", "CCButExact", "CPButOptions", "CRButSelectOnly", "CRButEntirePS"}, !searching);
    if (!searching) {
        enableWidgets({"CPButReplace", "CPButReplaceAll", "CPButSkip"}, false);
        // The line that unlocks the idle widgets also enables this choice, so it is taken back
        // when nothing is selected.
        if (owner_.getSelectedNodes().isEmpty()) enableWidgets({"CRButSelectOnly"}, false);
        window().setDefaultButton(&button("CPButFind"));
        return;
    }
    if (replacingAll_) {
        enableWidgets({"CPButSkip", "CPButReplace", "CPButReplaceAll"}, false);
        return;
    }
    const bool writable = owner_.isEditable();
    // A match that may not be replaced turns off Replace alone: Replace All stays on in an
    // editable window, and Skip becomes the default button.
    const bool replaceable = writable && search_->canReplace();
    enableWidgets({"CPButSkip"}, true);
    enableWidgets({"CPButReplace"}, replaceable);
    enableWidgets({"CPButReplaceAll"}, writable);
    window().setDefaultButton(&button(replaceable ? "CPButReplace" : "CPButSkip"));
}

void registerFindProcs() {
    VProcRegistry::addCallbackProc("VFind::doFindBut", &VFind::doFindBut);
    VProcRegistry::addCallbackProc("VFind::doSkipBut", &VFind::doSkipBut);
    VProcRegistry::addCallbackProc("VFind::doReplaceBut", &VFind::doReplaceBut);
    VProcRegistry::addCallbackProc("VFind::doReplaceAllBut", &VFind::doReplaceAllBut);
    VProcRegistry::addCallbackProc("VFind::doOptionsBut", &VFind::doOptionsBut);
    VProcRegistry::addCallbackProc("VFind::doDoneBut", &VFind::doDoneBut);
    VProcRegistry::addCallbackProc("CSTEdFindWordNfy", &VFind::findWordChanged);
    VProcRegistry::addCallbackProc("CSTEdReplaceWordNfy", &VFind::updateButtons);
    registerSpellOptionsProcs();
}

} // namespace quillet
