/*
 * Offers accented letters in one palette per language and puts the chosen one into the text being
 * edited. Clicks, page changes and the constructor all go through selectCell(), which keeps the
 * preview, the shortcut, the Insert button and the remembered character in step. insertCharacter()
 * then looks for the editing window with a focused text. The page shown last is kept in a
 * preference between uses.
 */
#include "editor/VIntCharTool.h"

#include "model/prefs/Preferences.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Palette.h"
#include "platform/kit/Resources.h"
#include "shell/CommandTable.h"
#include "shell/VAppWindow.h"

#include <algorithm>

namespace quillet {
namespace {

/// In the order of the pages.
constexpr const char* kLanguages[] = {"Spanish", "French", "German", "Italian"};
constexpr int kNoCell = -1;

// Each string of the resource is the number of a character: 233 becomes é. One that cannot be read
// becomes a space, so that the cells after it keep their positions.
std::vector<kit::Palette::Item> charactersOf(const std::string& language) {
    std::vector<kit::Palette::Item> items;
    for (const MString code : kit::loadStrings("StrL" + language + "TabData"))
        items.push_back({.text = std::u16string(1, static_cast<char16_t>(code.toLong().value_or(u' ')))});
    return items;
}

} // namespace

VIntCharTool::VIntCharTool() : VWindow("VInternationalCharWin", "VIntChar") {
    for (const std::string name : kLanguages) {
        auto& palette = get<kit::Palette>("CPalette" + name);
        palette.setItems(charactersOf(name));
        for (const kit::Msg id : {kit::Msg::PaletteCellSelected, kit::Msg::PaletteClickEnded})
            palette.after(id, [this, &palette](kit::Message&) { selectCell(palette.selected()); });
        palette.after(kit::Msg::PaletteReturn, [this](kit::Message&) { insertCharacter(); });
    }
    button("CPButInsert").onClick([this] { insertCharacter(); });

    kit::Notebook& pages = notebook("CNBookChars");
    // With four languages the page is held within 0 to 3: a stored 7 opens page 3.
    pages.selectPage(std::clamp<int>(getPreference(Pref::CharacterWindowPage), 0, std::ssize(kLanguages) - 1));
    pages.after(kit::Msg::PageChanged, [this](kit::Message&) { selectCell(kNoCell); });
    selectCell(kNoCell);
}

// The page number is the index into kLanguages. Page 2 gives German, and with it the palette
// CPaletteGerman and the strings of StrLGermanTabShortcuts.
std::string VIntCharTool::language() const {
    return kLanguages[notebook("CNBookChars").page()];
}

// Works on the palette of the page now showing. kNoCell clears the choice, which sets `character_`
// to 0, the value on which insertCharacter() does nothing.
void VIntCharTool::selectCell(int index) {
    auto& palette = get<kit::Palette>("CPalette" + language());
    palette.select(index);
    const bool chosen = index != kNoCell;
    const MString character = chosen ? MString{palette.item(index).text.units()} : MString{};
    character_ = chosen ? character[0] : 0;

    // Shortcuts are found by the cell's index, so this list must run in the same order as the
    // characters of the language.
    const auto shortcuts = kit::loadStrings("StrL" + language() + "TabShortcuts");
    label("CTAreaPreview").setText(character);
    label("CTAreaShortCut")
        .setText(chosen ? MString::concat("Shortcut Key: ", MString{shortcuts.at(index)}) : MString{});
    button("CPButInsert").setEnabled(chosen);
}

// The first window with a focused text gets the character. The preview is emptied but `character_`
// stays, so Insert can be used again for the same letter.
void VIntCharTool::insertCharacter() {
    if (character_ == 0) return;
    for (VEditWin* window : openWindows<VEditWin>()) {
        if (CRichTextWidget* area = window->focusedTextWidget()) {
            area->insertPlainText({&character_, 1});
            label("CTAreaPreview").setText("");
            return;
        }
    }
    kit::inform("You must be editing an item to insert a character.");
}

void VIntCharTool::updateMenus() {
    if (VEditWin* front = VEditWin::frontEditingWindow()) front->updateMenus();
}

void VIntCharTool::onClosed() {
    setPreference(Pref::CharacterWindowPage, notebook("CNBookChars").page());
}

// Available while a text is being edited; a palette already open is shown again instead of a
// second one.
void registerIntCharTool() {
    CommandTable::add(
        Cmd::InternationalCharacters,
        [](VAppWindow&) {
            if (auto* tool = findWindow<VIntCharTool>())
                tool->show();
            else
                openWindow<VIntCharTool>();
        },
        [](VAppWindow& window) { return window.isEditingText(); });
}

} // namespace quillet
