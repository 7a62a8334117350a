/*
 * Reads the macros of F2 to F24 from the macro file into macros_ and edits them through one text
 * area, which holds a copy of a single entry. Choosing another key stores the area into the old
 * entry before the new one is loaded, so edits gather in memory. Save stores the area once more
 * and writes the vector back. The window notes itself in theEditor, which the menu command looks
 * at before it opens one.
 */
#include "editor/macros/VMacroEdWin.h"

#include "model/prefs/SettingsFile.h"
#include "model/text/MFont.h"
#include "model/text/MFormattedText.h"
#include "shell/CommandTable.h"
#include "util/Errors.h"

namespace quillet {
namespace {

/// F1 is 5101, and so on up to Shift+F12 at 5124.
constexpr int kMacroKeyBase = 5100;

/// What the editor offers no use for, though an editor's menus would have them.
constexpr Cmd kUnused[] = {Cmd::OpenTest,       Cmd::ToggleLibrary,   Cmd::CommandToolbar,  Cmd::Options,
                           Cmd::Preferences,    Cmd::TestOptions,     Cmd::TestbankOptions, Cmd::ResetPreferences,
                           Cmd::ChangePassword, Cmd::GraphicFromFile, Cmd::NumberLinePlot,  Cmd::PolarPlot,
                           Cmd::CartesianPlot,  Cmd::InsertPlot,      Cmd::GraphicsLibrary, Cmd::Variables};

constexpr std::string_view kArea = "CRichTextMacroDef";

VMacroEdWin* theEditor = nullptr;

MFont macroStyle() {
    return {kDefaultFontName, 12};
}

} // namespace

VMacroEdWin::VMacroEdWin() : VAppWindow("VMacroEdWin", "VMacroEd") {
    theEditor = this;
    comboBox("CCBoxFkeys").after(kit::Msg::ItemSelected, [this] { switchMacro(); });
    button("CPButOK").onClick([this] {
        if (!isModified() || save()) close();
    });
    loadMacros();
}

// The test keeps a window that is destroyed late from clearing the pointer of a newer one.
VMacroEdWin::~VMacroEdWin() {
    if (theEditor == this) theEditor = nullptr;
}

VMacroEdWin* VMacroEdWin::instance() {
    return theEditor;
}

// Entry i belongs to key i + 2: F5 is entry 3 and is read under number 5105. The list gets its
// rows in the same order, so a row index is also an index into macros_.
void VMacroEdWin::loadMacros() {
    MacroFile file;
    for (int key = kFirstKey; key <= kLastKey; ++key) {
        const auto macro = dbNew<MFormattedText>();
        file.getFormattedText(kMacroKeyBase + key, *macro);
        macros_.push_back(macro);
    }
    kit::ComboBox& keys = comboBox("CCBoxFkeys");
    keys.clear();
    for (int key = kFirstKey; key <= kLastKey; ++key) keys.addItem(MString::concat("F", MString{key}, " Definition"));
    keys.select(0);
    shown_ = 0;
    const auto copy = dbNew<MFormattedText>();
    copy->copyFrom(macros_.front());
    loadAreaText(richText(kArea), copy, macroStyle());
}

void VMacroEdWin::onRealized() {
    VAppWindow::onRealized();
    richText(kArea).requestFocus();
}

// Once macros_ is empty, getActiveRichText no longer offers the area.
void VMacroEdWin::onClosed() {
    unloadAreaText(richText(kArea));
    macros_.clear();
    VAppWindow::onClosed();
}

void VMacroEdWin::switchMacro() {
    const int chosen = comboBox("CCBoxFkeys").selectedIndex();
    if (chosen >= 0) showMacro(kFirstKey + chosen);
}

// With F2 shown, key 5 gives index 3: the area goes into entry 0, then a copy of entry 3 is
// loaded. The store must come first, while shown_ still names the entry that the text belongs to.
// A key out of range, or the one already shown, changes nothing.
void VMacroEdWin::showMacro(int key) {
    const int index = key - kFirstKey;
    if (index < 0 || index >= static_cast<int>(macros_.size()) || index == shown_) return;
    CRichText& area = richText(kArea);
    storeAreaText(area, macros_[static_cast<std::size_t>(shown_)].get());
    const auto copy = dbNew<MFormattedText>();
    copy->copyFrom(macros_[static_cast<std::size_t>(index)]);
    loadAreaText(area, copy, macroStyle());
    shown_ = index;
    comboBox("CCBoxFkeys").select(index);
    area.requestFocus();
    refreshTextEditCommands();
}

// The area is stored first because writeMacroFile reads macros_ and not the area.
bool VMacroEdWin::save() {
    storeAreaText(richText(kArea), macros_[static_cast<std::size_t>(shown_)].get());
    if (!writeMacroFile()) return false;
    markSaved();
    return true;
}

bool VMacroEdWin::writeMacroFile() {
    MacroFile file;
    bool written = true;
    // After one failure the file has told the user; the others would fail the same way.
    for (int key = kFirstKey; key <= kLastKey && written; ++key)
        written = file.setFormattedText(kMacroKeyBase + key, *macros_[static_cast<std::size_t>(key - kFirstKey)]);
    if (!written) report_error_alert("Unable to write \"qlmacros.mcr\".");
    return written;
}

CRichTextWidget* VMacroEdWin::getActiveRichText() {
    if (CRichTextWidget* remembered = VAppWindow::getActiveRichText()) return remembered;
    return macros_.empty() ? nullptr : &richText(kArea);
}

// The base class goes first, so that what is switched off here stays off.
void VMacroEdWin::enableCommands() {
    VAppWindow::enableCommands();
    for (const Cmd command : kUnused) enableMenuItem(command, false);
}

void VMacroEdWin::enableTextEditCommands() {
    VAppWindow::enableTextEditCommands();
    if (EditToolbar* toolbar = getEditToolbar())
        toolbar->setItemsEnabled({Tool::FindAndReplace, Tool::Spelling}, false);
}

void registerMacroEditorCommand() {
    CommandTable::add(Cmd::Macros, [](VAppWindow&) {
        if (VMacroEdWin* open = VMacroEdWin::instance())
            open->show();
        else
            openWindow<VMacroEdWin>();
    });
}

} // namespace quillet
