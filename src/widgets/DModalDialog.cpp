/*
 * Runs a window modally and ends it through closeWith, which records a result only after its
 * checks have passed. Both run and runWithApply read that result once the modal loop is over.
 * Cancel and No skip the checks and store nothing.
 */
#include "widgets/DModalDialog.h"

#include "widgets/TypingFilters.h"

namespace quillet {

namespace {

// Climbs towards the root and turns each notebook on the way, nested ones too, before the widget
// takes the focus.
void pointOut(kit::Widget& culprit) {
    for (kit::Widget* inner = &culprit; inner->parent(); inner = inner->parent()) {
        auto* book = dynamic_cast<kit::Notebook*>(inner->parent());
        for (int page = 0; book && page < book->childCount(); ++page)
            if (&book->child(page) == inner) book->selectPage(page);
    }
    culprit.setFocus();
    if (auto* entry = dynamic_cast<kit::TextField*>(&culprit)) entry->selectAll();
}

} // namespace

bool DModalDialog::run() {
    result_ = DialogResult::None;
    runModal();
    return result_ == DialogResult::Ok;
}

bool DModalDialog::runWithApply(const std::function<void()>& apply) {
    bool applied = false;
    // Apply ends the modal run as well, so the loop starts it anew. A Cancel after an Apply still
    // answers true.
    while (run() || result_ == DialogResult::Apply) {
        apply();
        applied = true;
        if (result_ == DialogResult::Ok) break;
    }
    return applied;
}

bool DModalDialog::closeWith(DialogResult result) {
    if (result == DialogResult::Ok || result == DialogResult::Apply) {
        window().finishEntry();
        if (kit::TextField* outOfRange = checkNumberRanges(window())) {
            pointOut(*outOfRange);
            return false;
        }
        if (!canClose()) return false;
        storeToData();
    }
    result_ = result;
    // Without a modal run, Apply stores the data and leaves the window open.
    if (window().isRunningModal())
        window().endModal(result == DialogResult::Ok, result == DialogResult::Apply);
    else if (result != DialogResult::Apply)
        close();
    return true;
}

bool DModalDialog::refuse(std::string_view widgetName, const kit::Text& message) {
    if (!message.empty()) kit::inform(message);
    pointOut(widget(widgetName));
    return false;
}

void DModalDialog::handleMessage(kit::Message& message) {
    if (message.id != kit::Msg::CloseRequest) return VWindow::handleMessage(message);
    if (confirmClose()) closeWith(DialogResult::Cancel);
}

} // namespace quillet
