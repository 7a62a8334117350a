/*
 * Edits the rich-text title page of a study guide, kept as a TitlePage resource of the testbank.
 * The menu command calls editTitlePage, which looks for a window already holding that page's text
 * and otherwise opens one. The constructor loads the stored text into the text area; save() stores
 * the area back into the same text object and marks the document window modified. Windows are
 * matched by that object, so a lookup has to return the same one each time.
 */
#include "editor/study/VTitleWin.h"

#include "model/documents/MDocument.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"

namespace quillet {
namespace {

constexpr std::string_view kArea = "CRichTextNote";

struct TitleLine {
    const char* text;
    bool gapAfter;
};

/// What the author replaces; the notice at the end has no line end.
constexpr TitleLine kDefaultTitlePage[] = {
    {"A Computerized Study Guide", false},
    {"to accompany", true},
    {"[Book Title Goes Here]", false},
    {"[Book Edition Goes Here]", true},
    {"by", true},
    {"[Book Author Goes Here]", true},
    {"Study Guide written by", false},
    {"[Study Guide Author Name Goes Here]", false},
    {"[Study Guide Author Affiliation Goes Here]", true},
};
constexpr const char* kRightsNotice =
    "Copyright 2026 by [Textbook Publisher Goes Here]. All rights reserved. The questions of this study guide are "
    "published with the permission of the textbook's publisher.";

void writeDefaultTitlePage(MFormattedText& text) {
    text.setJustification(Justification::Center);
    // A line with gapAfter gets two returns, which leaves an empty paragraph below it: "to
    // accompany" is stored as "to accompany\r\r".
    for (const TitleLine& line : kDefaultTitlePage)
        text.appendPlainText(MString::concat(line.text, line.gapAfter ? "\r\r" : "\r"));
    text.appendPlainText(kRightsNotice);
}

} // namespace

// Takes the first title page resource that holds text and passes over the others. When there is
// none, it adds a resource to the testbank, so a mere lookup can change the testbank.
MRefPtr<MFormattedText> findOrMakeTitlePage(MProblemSet& testbank) {
    MResourceManager& resources = *testbank.getResourceManager();
    for (const auto& resource : resources.iterateByCategory(ResourceCategory::TitlePage))
        if (const auto page = resource.as<MFormattedTextResource>(); page && page->getText()) return page->getText();

    const auto text = testbank.getDocument()->newFormattedText();
    writeDefaultTitlePage(*text);
    resources.newFormattedTextResource(ResourceCategory::TitlePage)->setText(text);
    return text;
}

// The argument is moved from, so title_ is looked up through testbank_. This needs testbank_ to be
// declared, and so initialized, before title_.
VTitleWin::VTitleWin(MRefPtr<MProblemSet> testbank)
    : VAppWindow("VTitleWin", "VNotes"), testbank_(std::move(testbank)), title_(findOrMakeTitlePage(*testbank_)) {
    window().setTitle("Title Page Editor");
    observe(title_);
    showWidgets({"CSTEdName", "CTAreaNamePrompt", "CTAreaNotePrompt"}, false);
    button("CPButOK").onClick([this] {
        if (!isModified() || save()) close();
    });

    CRichText& area = richText(kArea);
    area.setFixedHeight();
    area.setReferenceHeight(kPageHeight);
    loadAreaText(area, title_, testbank_->getInstructionEditStyle());
}

VTitleWin::~VTitleWin() = default;

MRefPtr<MFormattedText> VTitleWin::getTitleText() const {
    return title_;
}

void VTitleWin::onRealized() {
    VAppWindow::onRealized();
    richText(kArea).requestFocus();
}

void VTitleWin::onClosed() {
    unloadAreaText(richText(kArea));
    title_.reset();
    testbank_.reset();
    VAppWindow::onClosed();
}

// Writes into the text object that the resource already holds, so the resource itself needs no
// update. The owner is null when no document window shows the testbank.
bool VTitleWin::save() {
    storeAreaText(richText(kArea), title_.get());
    markSaved();
    if (VDocumentWindow* owner = findWindowByProblemSet(*testbank_)) owner->markModified();
    return true;
}

CRichTextWidget* VTitleWin::getActiveRichText() {
    return &richText(kArea);
}

void VTitleWin::enableTextEditCommands() {
    VAppWindow::enableTextEditCommands();
    if (EditToolbar* toolbar = getEditToolbar())
        toolbar->setItemsEnabled({Tool::FindAndReplace, Tool::Spelling}, false);
}

// Null once onClosed has dropped testbank_.
MRefPtr<MDocument> VTitleWin::getEditedDocument() const {
    return testbank_ ? testbank_->getDocument() : nullptr;
}

VTitleWin& editTitlePage(MRefPtr<MProblemSet> testbank) {
    // A second editor would overwrite what the first had saved.
    for (VTitleWin* open : openWindows<VTitleWin>())
        if (open->getTitleText() == findOrMakeTitlePage(*testbank)) {
            open->show();
            return *open;
        }
    return openWindow<VTitleWin>(std::move(testbank));
}

void registerTitlePageCommand() {
    const auto edit = [](VDocumentWindow& window) {
        window.endEditing();
        editTitlePage(window.getProblemSet());
    };
    // The condition also turns away a window without a problem set, which editTitlePage would
    // dereference.
    CommandTable::add<VDocumentWindow>(Cmd::TitlePage, edit, [](VDocumentWindow& window) {
        const auto testbank = window.getProblemSet();
        return window.isEditable() && testbank && testbank->isStudyGuide();
    });
}

} // namespace quillet
