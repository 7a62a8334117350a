/*
 * Edits the headings of the question types as rich text, though the problem set keeps them as
 * markup strings. load turns each string into a text for its area, and readAreas turns the areas
 * back into strings. stored_ holds the strings as last loaded or written, and save compares
 * against it to see whether there is anything to do. The default button sends the same strings to
 * the preferences instead.
 */
#include "windows/options/DQuestTypeHeader.h"

#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/prefs/Preferences.h"
#include "model/text/MFormattedText.h"
#include "model/text/RichTextMarkupReader.h"
#include "model/text/TextFormat.h"
#include "shell/CDatabaseSave.h"

namespace quillet {
namespace {

struct HeadingArea {
    const char* name;
    DisplayType type;
    Pref preference;

    // The type's numeric value is the index of its info field, so renumbering DisplayType would
    // attach headings to other types.
    int infoField() const { return static_cast<int>(type); }
};

// The position in this table is also the index into Headings. The loops over Headings run to
// kInfoFieldCount, so the table needs at least that many rows.
constexpr HeadingArea kAreas[] = {
    {"CRichText1", DisplayType::MultipleChoice, Pref::MultipleChoiceHeading},
    {"CRichText2", DisplayType::TrueFalse, Pref::TrueFalseHeading},
    {"CRichText3", DisplayType::ShortAnswer, Pref::ShortAnswerHeading},
    {"CRichText4", DisplayType::Essay, Pref::EssayHeading},
    {"CRichText5", DisplayType::Matching, Pref::MatchingHeading},
    {"CRichText6", DisplayType::VocabularyWord, Pref::VocabularyWordHeading},
    {"CRichText7", DisplayType::VocabularyDefinition, Pref::VocabularyDefinitionHeading},
};

/// What a heading, which is kept as a string, has no use for.
constexpr Cmd kHiddenCommands[] = {Cmd::CommandToolbar,      Cmd::TextToolbar,     Cmd::Ruler,
                                   Cmd::TextMarks,           Cmd::InsertDate,      Cmd::InsertPageNumber,
                                   Cmd::InsertChapterNumber, Cmd::GraphicFromFile, Cmd::GraphicsLibrary,
                                   Cmd::InsertPlot,          Cmd::Table,           Cmd::Options};

} // namespace

void DQuestTypeHeader::edit(MRefPtr<MProblemSet> problemSet) {
    DQuestTypeHeader* open = findWindow<DQuestTypeHeader>();
    DQuestTypeHeader& editor = open ? *open : makeWindow<DQuestTypeHeader>();
    // If the user does not let go of the present edits, the window comes to the front still
    // showing its former problem set.
    if (editor.confirmClose()) editor.load(std::move(problemSet));
    editor.show();
}

DQuestTypeHeader::DQuestTypeHeader() : VAppWindow("DQuestTypeHeader", "VQuestionHeader") {
    for (const HeadingArea& area : kAreas) richText(area.name).setKind(RichTextKind::SymbolsOnly);
    button("CPButDefault").onClick([this] { doDefaultBut(); });
    button("CPButOK").onClick([this] {
        // The window stays open when the store could not be written.
        if (save()) close();
    });
}

void DQuestTypeHeader::onRealized() {
    VAppWindow::onRealized();
    getEditToolbar()->showToolbar(kEquationToolbar, true);
}

void DQuestTypeHeader::pruneMenus() {
    VAppWindow::pruneMenus();
    for (const Cmd command : kHiddenCommands) window().menuBar()->setShown(command, false);
}

void DQuestTypeHeader::onClosed() {
    // The areas release their texts before the problem set is let go; getEditedDocument returns
    // null from then on.
    for (const HeadingArea& area : kAreas) richText(area.name).detachText();
    problemSet_.reset();
    VAppWindow::onClosed();
}

MRefPtr<MDocument> DQuestTypeHeader::getEditedDocument() const {
    return problemSet_ ? problemSet_->getDocument() : nullptr;
}

void DQuestTypeHeader::load(MRefPtr<MProblemSet> problemSet) {
    problemSet_ = std::move(problemSet);
    observe(problemSet_);
    widget("TArea1").setShown(!problemSet_->isBook());
    const MFont style = problemSet_->getQuestionHeaderStyle();
    for (const HeadingArea& area : kAreas) {
        const auto text = dbNew<MFormattedText>();
        // The header style is laid down before the markup is read into the text.
        text->applyTextStyle(style);
        const MString markup = problemSet_->getInfoField(area.infoField());
        RichTextMarkupReader{markup, *text}.run();
        loadAreaText(richText(area.name), text, style);
    }
    // Read back from the areas, not taken from the info fields: the exporter may write the same
    // heading differently from the stored markup, and an untouched heading would then look
    // changed.
    stored_ = readAreas();
    markSaved();
    richText(kAreas[0].name).requestFocus();
}

DQuestTypeHeader::Headings DQuestTypeHeader::readAreas() const {
    Headings headings;
    for (std::size_t i = 0; i < headings.size(); ++i)
        headings[i] = richText(kAreas[i].name).getText()->exportText(TextFormat::Markup);
    return headings;
}

bool DQuestTypeHeader::save() {
    const Headings headings = readAreas();
    if (headings == stored_) return true;
    // A change to one heading has them all written.
    for (std::size_t i = 0; i < headings.size(); ++i) problemSet_->setInfoField(kAreas[i].infoField(), headings[i]);
    ChangeBatch batch{false};
    batch.addModified(problemSet_);
    batch.commit();
    if (!runCommand<CDatabaseSave>(problemSet_)) return false;
    // Reached only once the store has been written. After a failure the old strings stay, so the
    // next save finds a difference and tries again.
    stored_ = headings;
    return true;
}

void DQuestTypeHeader::doDefaultBut() {
    restoreFocus();
    const Headings headings = readAreas();
    // Takes what the areas show now, saved or not. Neither the problem set nor stored_ is touched,
    // so unsaved edits remain to be saved.
    for (std::size_t i = 0; i < headings.size(); ++i) setPreferenceString(kAreas[i].preference, headings[i]);
    // The default test is written only when it is closed.
    closeDefaultExam();
}

} // namespace quillet
