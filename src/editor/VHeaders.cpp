/*
 * Lets the user edit the headers and footers of a test or testbank and stores them in its problem
 * set. The mode picks a table of areas, each tying a text widget to a prompt and a place in the
 * problem set; loading, storing, unloading and making defaults all walk that table. OK or Save
 * runs a command object that calls back into saveHeaders(), which fills the adornments, commits
 * one change and writes the document. The menu commands go through editHeaders(), which shows an
 * editor already open for the problem set before it makes a new one.
 */
#include "editor/VHeaders.h"

#include "model/base/ChangeBatch.h"
#include "model/fields/Fields.h"
#include "model/fields/NumberFields.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MAdornment.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "shell/CommandTable.h"
#include "shell/VDocumentWindow.h"
#include "util/Errors.h"

namespace quillet {

// One editable text of the window. `forNewTests` is the preference that keeps the text for new
// tests; areas without one, as the chapter areas are, are passed over by doDefaultBut().
struct HeaderArea {
    const char* widget;
    const char* prompt;
    AdornmentPlace place;
    std::optional<Pref> forNewTests = {};
};

namespace {

constexpr std::string_view kResource = "VHeaders";

// The constructor calls this once and keeps the result, so the areas stay the same while the
// window is open, even if the last page preference changes meanwhile.
std::vector<HeaderArea> areasFor(VHeaders::Mode mode) {
    using enum AdornmentPlace;
    if (mode == VHeaders::Mode::TestbankChapters)
        return {{"CRichTextPg1Header", "Chapter header:", TestbankHeader},
                {"CRichTextPg1Footer", "Answer Key header:", TestbankFooter}};

    // Tests and testbank pages share the widgets, places and preferences and differ in the prompts
    // only: the first page places of a testbank hold its odd pages, the others its even pages.
    const bool test = mode == VHeaders::Mode::Test;
    std::vector<HeaderArea> areas{
        {"CRichTextPg1Header", test ? "First Page Header:" : "Odd Page Header:", FirstPageHeader,
         Pref::FirstPageHeader},
        {"CRichTextPg1Footer", test ? "First Page Footer:" : "Odd Page Footer:", FirstPageFooter,
         Pref::FirstPageFooter},
        {"CRichTextPg2Header", test ? "Header of Later Pages:" : "Even Page Header:", OtherPageHeader,
         Pref::OtherPageHeader},
        {"CRichTextPg2Footer", test ? "Footer of Later Pages:" : "Even Page Footer:", OtherPageFooter,
         Pref::OtherPageFooter},
    };
    if (isPreferenceOn(Pref::LastPageFooters))
        areas.push_back({"CRichTextLastPageFooter", "Last Page Footer:", LastPageFooter, Pref::LastPageFooter});
    return areas;
}

// Creates what is missing on the way, first the adornment and then its text, so that an area can
// be stored for a place that never had one. Both come from the problem set's own document.
MRefPtr<MFormattedText> textToStoreIn(MProblemSet& problemSet, AdornmentPlace place) {
    if (!problemSet.getAdornment(place)) problemSet.setAdornment(place, problemSet.getDocument()->newAdornment());
    const auto adornment = problemSet.getAdornment(place);
    if (!adornment->hasText()) adornment->setText(problemSet.getDocument()->newFormattedText());
    return adornment->getText();
}

// Carries the save as a command and tells the user when it fails; save() learns of that from the
// result of runCommand.
class CSaveHeadersCommand final : public CCommand {
public:
    explicit CSaveHeadersCommand(VHeaders& editor) : CCommand("Save Headers"), editor_(editor) {}

private:
    bool doIt() override {
        if (editor_.saveHeaders()) return true;
        report_error_alert("The headers and footers could not be saved.");
        return false;
    }

    VHeaders& editor_;
};

// The search goes by problem set and resource name, which all modes share. An editor open in
// another mode is therefore shown as it is, and the mode asked for here has no effect.
void editHeaders(VDocumentWindow& window, VHeaders::Mode mode) {
    window.endEditing();
    const auto problemSet = window.getProblemSet();
    if (VEditWin* open = VEditWin::findEditingWindow(*problemSet, kResource))
        open->show();
    else
        openWindow<VHeaders>(problemSet, mode);
}

// True for an editable window whose set is of the given kind; the cast gives null for other kinds.
template <class Set>
bool edits(VDocumentWindow& window) {
    return window.isEditable() && window.getProblemSet().as<Set>();
}

} // namespace

// The areas must be known before loadHeaders() runs, as it shows and fills the widgets they name.
// The button for defaults is offered for tests only.
VHeaders::VHeaders(MRefPtr<MProblemSet> problemSet, Mode mode)
    : VAppWindow(kResource), problemSet_(std::move(problemSet)), mode_(mode), areas_(areasFor(mode)) {
    observe(problemSet_);
    button("CPButDefault").onClick([this] { doDefaultBut(); });
    showWidgets({"CPButDefault"}, mode == Mode::Test);
    // An unchanged window closes without storing anything. A failed save keeps it open with its
    // texts.
    button("CPButOK").onClick([this] {
        if (!isModified() || save()) close();
    });
    loadHeaders();
}

VHeaders::~VHeaders() = default;

void VHeaders::loadHeaders() {
    const int width = LayoutHost{*problemSet_}.printableWidth();
    for (const HeaderArea& area : areas_) {
        // The prompt's name is derived from the text widget's: CRichTextPg1Header has its label in
        // CRichTextPg1HeaderPrompt.
        const std::string prompt = std::string{area.widget} + "Prompt";
        label(prompt).setText(area.prompt);
        showWidgets({prompt, area.widget}, true);

        const auto adornment = problemSet_->getAdornment(area.place);
        CRichText& editor = richText(area.widget);
        editor.setTextStore(problemSet_->getStore());
        // A place with no adornment yet passes null here; the adornment is not created until the
        // area is stored.
        loadAreaText(editor, adornment ? adornment->getText() : nullptr, problemSet_->getQuestionEditStyle(), width);
        // Page numbers, dates and number fields are prepared for display through changeView(),
        // apart from the user's edits.
        editor.changeView([](MFormattedText& text) {
            showPageNumberPlaceholders(text);
            updateDateFields(text);
            setNumberFields(text, kNumberFieldPlaceholder);
        });
    }
}

void VHeaders::onRealized() {
    VAppWindow::onRealized();
    // Chapter mode starts in its second area, the answer key header; the other modes start in the
    // first, the first or odd page header.
    richText(areas_[mode_ == Mode::TestbankChapters ? 1 : 0].widget).requestFocus();
}

void VHeaders::onClosed() {
    // The areas take their text store from the problem set, so they give up their texts before the
    // reference to it goes.
    for (const HeaderArea& area : areas_) unloadAreaText(richText(area.widget));
    problemSet_.reset();
    VAppWindow::onClosed();
}

// All areas are put into the problem set before the one commit, so observers hear of a single
// change. The result tells of the writing of the document alone; the problem set has the new texts
// by then.
bool VHeaders::saveHeaders() {
    for (const HeaderArea& area : areas_)
        storeAreaText(richText(area.widget), textToStoreIn(*problemSet_, area.place).get());

    ChangeBatch batch;
    batch.addModified(problemSet_);
    batch.commit();
    if (VDocumentWindow* owner = findWindowByProblemSet(*problemSet_)) owner->markModified();
    return problemSet_->getDocument()->saveChanges();
}

bool VHeaders::save() {
    if (!runCommand<CSaveHeadersCommand>(*this)) return false;
    // Reached only after success, so that a failed save leaves the window modified.
    markSaved();
    return true;
}

// Takes the texts as they stand in the window, saved or not, and does not change the test itself.
void VHeaders::doDefaultBut() {
    restoreFocus();
    for (const HeaderArea& area : areas_)
        if (area.forNewTests) setPreferenceText(*area.forNewTests, *richText(area.widget).getText());
}

void VHeaders::enableCommands() {
    VAppWindow::enableCommands();
    enableMenuItem(Cmd::CommandToolbar, false);
    enableMenuItem(Cmd::CancelEditor);
    enableMenuItem(Cmd::InsertChapterNumber, mode_ != Mode::Test && isEditingText());
}

// Null once the window has closed, as onClosed() drops the problem set.
MRefPtr<MDocument> VHeaders::getEditedDocument() const {
    return problemSet_ ? problemSet_->getDocument() : nullptr;
}

// Both commands need an editable window. Headers and Footers takes tests and testbanks and derives
// the mode from the kind of set; Chapter Headers takes testbanks only.
void registerHeaderCommands() {
    using enum VHeaders::Mode;
    CommandTable::add<VDocumentWindow>(
        Cmd::HeadersAndFooters,
        [](VDocumentWindow& window) { editHeaders(window, edits<MBook>(window) ? TestbankPages : Test); },
        [](VDocumentWindow& window) { return edits<MExam>(window) || edits<MBook>(window); });
    CommandTable::add<VDocumentWindow>(
        Cmd::ChapterHeaders, [](VDocumentWindow& window) { editHeaders(window, TestbankChapters); }, edits<MBook>);
}

} // namespace quillet
