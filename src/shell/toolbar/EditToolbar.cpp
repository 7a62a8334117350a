/*
 * Connects a window's toolbars and its font and size boxes to the window's commands. A pressed
 * button takes one of three ways in toolPressed: its menu, its command in kToolCommands, or a
 * palette that inserts into the host's text. The boxes send their command through applyBox, and
 * whoever carries it out reads the value back with getFontName or getFontSize. savedText_ and
 * sending_ are shared by both boxes and keep refreshes from the window from overwriting what the
 * user is entering.
 */
#include "shell/toolbar/EditToolbar.h"

#include "embed/ui/RichTextAreaProc.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Kit.h"
#include "platform/kit/Theme.h"
#include "platform/os/Unicode.h"
#include "shell/toolbar/VPaletteWindow.h"
#include "widgets/CommandIDs.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::string_view kToolbars[] = {kCommandToolbar, kTextToolbar, kEquationToolbar};
constexpr std::string_view kToolbarPanel = "CPanelToolbar";

/// The colour menu's last item, which only shows that the selection has no named colour.
constexpr int kOtherColorItem = 10020;

struct ToolCommand {
    Tool tool;
    Cmd command;
};
// Read in both directions: toolPressed looks up the command of a button, setCommandEnabled the
// button of a command. A tool that is missing here and has no menu is taken for a palette.
constexpr ToolCommand kToolCommands[] = {
    {Tool::NewTest, Cmd::NewTest},
    {Tool::OpenTest, Cmd::OpenTest},
    {Tool::Save, Cmd::Save},
    {Tool::Print, Cmd::Print},
    {Tool::PreviousPage, Cmd::PreviousPage},
    {Tool::NextPage, Cmd::NextPage},
    {Tool::GoToQuestion, Cmd::GoToQuestion},
    {Tool::FirstPage, Cmd::FirstPage},
    {Tool::LastPage, Cmd::LastPage},
    {Tool::DocumentInfo, Cmd::DocumentInfo},
    {Tool::Regenerate, Cmd::Regenerate},
    {Tool::ToggleLock, Cmd::ToggleLock},
    {Tool::TogglePinned, Cmd::TogglePinned},
    {Tool::Points, Cmd::Points},
    {Tool::Scramble, Cmd::Scramble},
    {Tool::Sort, Cmd::Sort},
    {Tool::ToggleLibrary, Cmd::ToggleLibrary},
    {Tool::MarkCorrect, Cmd::MarkCorrect},
    {Tool::ToggleForm, Cmd::ToggleForm},
    {Tool::Cut, Cmd::Cut},
    {Tool::Copy, Cmd::Copy},
    {Tool::Paste, Cmd::Paste},
    {Tool::FindAndReplace, Cmd::FindAndReplace},
    {Tool::Spelling, Cmd::Spelling},
    {Tool::Bold, Cmd::StyleBold},
    {Tool::Italic, Cmd::StyleItalic},
    {Tool::Underline, Cmd::StyleUnderline},
    {Tool::AlignLeft, Cmd::AlignLeft},
    {Tool::AlignCenter, Cmd::AlignCenter},
    {Tool::AlignRight, Cmd::AlignRight},
    {Tool::AlignJustified, Cmd::AlignJustified},
    {Tool::Delete, Cmd::Delete},
    {Tool::Graph, Cmd::CartesianPlot},
    {Tool::InsertE, Cmd::InsertE},
    {Tool::InsertPi, Cmd::InsertPi},
};

kit::Icon swatch(ColorCode code) {
    return {{12, 12}, [code](gfx::Port& port, const gfx::Rect& frame) {
                // A code without a colour of its own gets a white swatch.
                port.fill(frame, colorCodeToKitColor(code).value_or(gfx::kWhite));
                port.setForeColor(kit::theme::kNoteText);
                port.frame(frame);
            }};
}

// Lists only families whose name begins with a letter from A to Z in either case. An empty name
// counts as u'\0' and is left out too.
void listFonts(kit::ComboBox& box) {
    for (const std::u16string& name : gfx::fontFamilyNames())
        if (const char16_t first = name.empty() ? u'\0' : toUpperCase(name.front()); first >= u'A' && first <= u'Z')
            box.addItem(name);
}

/// 0 for anything but one or two digits.
int pointSizeOf(std::u16string_view text) {
    if (text.size() > 2) return 0;
    int size = 0;
    for (const char16_t digit : text) {
        if (digit < u'0' || digit > u'9') return 0;
        // For "12" the size goes from 0 to 1 to 12. Empty text skips the loop and gives 0, as "0"
        // does, so callers can take 0 as no usable size.
        size = size * 10 + (digit - u'0');
    }
    return size;
}

} // namespace

EditToolbar::EditToolbar(kit::Window& window, ToolbarHost& host) : window_(window), host_(host) {
    for (const std::string_view name : kToolbars)
        if (auto* bar = window_.find<kit::Toolbar>(name))
            bar->instead(kit::Msg::ToolPressed, [this](kit::Message& message) { toolPressed(message); });
    if (kit::ComboBox* fonts = box(kFontBox)) {
        listFonts(*fonts);
        connectBox(*fonts, Cmd::Font);
    }
    if (kit::ComboBox* sizes = box(kFontSizeBox)) connectBox(*sizes, Cmd::FontSize);
    // Where a toolbar has the Colors item, that item must have a menu, because the pointer is used
    // untested.
    if (const kit::Toolbar* bar = toolbarOf(Tool::Colors))
        for (const auto& [command, color] : colorCommands())
            bar->itemMenu(Tool::Colors)->setIcon(command, swatch(color));
}

// The first toolbar that contains the item, or null, which the setters below take as nothing to
// do.
kit::Toolbar* EditToolbar::toolbarOf(Tool item) const {
    for (const std::string_view name : kToolbars)
        if (auto* bar = window_.find<kit::Toolbar>(name); bar && bar->contains(item)) return bar;
    return nullptr;
}

kit::ComboBox* EditToolbar::box(std::string_view name) const {
    return window_.find<kit::ComboBox>(name);
}

// What the window sets

void EditToolbar::reset() {
    for (const std::string_view name : kToolbars)
        if (auto* bar = window_.find<kit::Toolbar>(name))
            for (const kit::Id item : bar->itemIds()) {
                bar->setItemDown(item, false);
                bar->setItemEnabled(item, false);
            }
    // The boxes are widgets beside the toolbars' items, so the loop above does not reach them.
    for (const std::string_view name : {kFontBox, kFontSizeBox})
        if (kit::ComboBox* each = box(name); each && !isInUse(*each)) {
            writeBox(name, {});
            each->disable();
        }
}

void EditToolbar::setControlEnabled(std::string_view name, bool enabled) {
    // The styles are a toolbar item with a menu, not a widget, so this name is redirected to
    // Tool::Styles.
    if (name == kStyleBox) return setItemEnabled(Tool::Styles, enabled);
    if (kit::Widget* control = window_.findWidget(name)) control->setEnabled(enabled);
}

void EditToolbar::setItemEnabled(Tool item, bool enabled) {
    if (kit::Toolbar* bar = toolbarOf(item)) bar->setItemEnabled(item, enabled);
}

void EditToolbar::setItemsEnabled(std::initializer_list<Tool> items, bool enabled) {
    for (const Tool item : items) setItemEnabled(item, enabled);
}

// Cmd::StyleBold, for example, leads to Tool::Bold. A command without an entry in the table is
// ignored.
void EditToolbar::setCommandEnabled(Cmd command, bool enabled) {
    const auto* found = std::ranges::find(kToolCommands, command, &ToolCommand::command);
    if (found != std::end(kToolCommands)) setItemEnabled(found->tool, enabled);
}

void EditToolbar::setItemDown(Tool item, bool down) {
    if (kit::Toolbar* bar = toolbarOf(item)) bar->setItemDown(item, down);
}

void EditToolbar::setItemShown(Tool item, bool shown) {
    if (kit::Toolbar* bar = toolbarOf(item)) bar->setItemShown(item, shown);
}

void EditToolbar::setItemHelpText(Tool item, const kit::Text& text) {
    if (kit::Toolbar* bar = toolbarOf(item)) bar->setItemTip(item, text);
}

void EditToolbar::showToolbar(std::string_view name, bool shown) {
    kit::Widget* bar = window_.findWidget(name);
    if (!bar) return;
    bar->setShown(shown);
    // Counted after the bar itself has changed: the panel goes when the last of the toolbars is
    // hidden and returns with the first one shown. The host lays out its panels after that, when
    // the final state is known.
    if (kit::Widget* panel = window_.findWidget(kToolbarPanel))
        panel->setShown(std::ranges::any_of(kToolbars, [this](std::string_view each) { return isToolbarShown(each); }));
    if (shown) host_.refreshTextEditCommands();
    host_.layoutPanels();
}

bool EditToolbar::isToolbarShown(std::string_view name) const {
    const kit::Widget* bar = window_.findWidget(name);
    return bar && bar->isShown();
}

// Buttons

void EditToolbar::toolPressed(kit::Message& message) {
    const auto item = message.item.as<Tool>();
    const auto& bar = message.widget->as<kit::Toolbar>();
    // A menu takes precedence over the table. Without one, Tool::Bold sends Cmd::StyleBold, and
    // Tool::Fences, which has no entry, opens its palette.
    if (kit::Menu* menu = bar.itemMenu(item)) {
        // The marks must be right before the menu opens, as they are brought up to date nowhere
        // else.
        markMenu(item);
        const gfx::Rect button = bar.itemScreenRect(item);
        if (const auto choice = menu->popUp({button.left, button.bottom})) send(*choice);
    } else if (const auto* found = std::ranges::find(kToolCommands, item, &ToolCommand::tool);
               found != std::end(kToolCommands)) {
        send(found->command);
    } else {
        openPalette(item);
    }
}

// Call it only for an item that has a menu; neither pointer is tested. Several styles can be
// checked at once. ColorCode::Rgb is not among the colour commands, so it leaves them all
// unchecked and marks the extra item instead.
void EditToolbar::markMenu(Tool item) {
    kit::Menu& menu = *toolbarOf(item)->itemMenu(item);
    if (item == Tool::Styles) {
        const std::uint32_t style = host_.getTextStyle();
        for (const auto& [command, bits] : styleCommands()) menu.setChecked(command, hasStyle(style, bits));
    } else if (item == Tool::Colors) {
        const ColorCode color = host_.getTextColor();
        for (const auto& [command, code] : colorCommands()) menu.setChecked(command, code == color);
        menu.setEnabled(kOtherColorItem, color == ColorCode::Rgb);
        menu.setChecked(kOtherColorItem, color == ColorCode::Rgb);
    }
}

/// As from the menu bar: to the window of the toolbar, which hands the command to the pane it belongs to.
void EditToolbar::send(kit::Id command) {
    window_.sendCommand(command);
}

void EditToolbar::openPalette(Tool item) {
    CRichTextWidget* target = host_.focusedTextWidget();
    const kit::Toolbar* bar = toolbarOf(item);
    if (!target || !bar) return;
    // Leaves the font or size box first, so that the focus is back in the text when the palette
    // runs. An item for which no palette is made then opens nothing.
    if (isFocusInToolbar()) host_.restoreFocus();
    if (const auto palette = makePaletteWindow(item)) palette->runPalette(*target, bar->itemScreenRect(item));
}

// The font and size boxes

void EditToolbar::connectBox(kit::ComboBox& box, Cmd command) {
    // Kept so that an entry that is not applied can be undone. With 12 in the box, typing 18 and
    // clicking elsewhere brings back 12; after Return, applyBox has stored 18 and that stays.
    box.after(kit::Msg::FocusGained, [this, &box] { savedText_ = box.text(); });
    box.after(kit::Msg::FocusLost, [this, &box] {
        if (!kit::focusedWidget()) return; // to its own list
        box.setEditText(savedText_);
        // While the focus only moves within the toolbars, the host must still know which text to
        // return to.
        if (!isFocusInToolbar()) host_.forgetFocus();
    });
    box.after(kit::Msg::ItemSelected, [this, &box, command](kit::Message& message) {
        // Selections made by the code itself, as in writeBox, must not send the command again.
        if (message.byUser) applyBox(box, command);
    });
    // Return and Escape end the entry, and must not reach the window's buttons.
    box.instead(kit::Msg::KeyDown, [this, &box, command](kit::Message& message) {
        if (message.isReturn()) return applyBox(box, command);
        // Escape needs no undo of its own: moving the focus away triggers the FocusLost handler,
        // which restores the text.
        message.key == kit::Key::Escape ? host_.restoreFocus() : message.passOn();
    });
}

void EditToolbar::applyBox(kit::ComboBox& box, Cmd command) {
    // Ignores a second entry that arrives while the command of the first is still running.
    if (sending_) return;
    const int item = box.findText(box.text(), true);
    // A font must be in the list, whereas a size need only be a number from 1 to 99. "100" has
    // three characters, counts as 0 and is not sent.
    if (command == Cmd::Font ? item >= 0 : pointSizeOf(box.text()) > 0) {
        box.select(item);
        // Must precede restoreFocus, or the FocusLost handler would put the old text back over the
        // applied one.
        savedText_ = box.text();
        sending_ = true;
        kit::runInErrorFrame([&] { send(command); });
        // Left set, the flag would make both boxes ignore further entries and updates.
        sending_ = false;
    }
    // Reached by rejected text as well, which the FocusLost handler then replaces with savedText_.
    host_.restoreFocus();
}

// While a command is being sent both boxes count as in use, so a refresh it causes cannot change
// the value that it is about to read.
bool EditToolbar::isInUse(const kit::ComboBox& box) const {
    return sending_ || box.hasFocus();
}

void EditToolbar::writeBox(std::string_view name, const MString& text) {
    kit::ComboBox* target = box(name);
    // When selectText finds no such entry, the text is still shown, for instance a font that
    // listFonts left out. It is written after the selection is cleared, so that it is what remains
    // in the box.
    if (!target || isInUse(*target) || target->selectText(text)) return;
    target->clearSelection();
    target->setEditText(text);
}

MString EditToolbar::getFontName() const {
    const kit::ComboBox* fonts = box(kFontBox);
    return fonts ? MString{fonts->text()} : MString{};
}

void EditToolbar::setFontName(const MString& name) {
    writeBox(kFontBox, name);
}

int EditToolbar::getFontSize() const {
    const kit::ComboBox* sizes = box(kFontSizeBox);
    return sizes ? pointSizeOf(sizes->text()) : 0;
}

void EditToolbar::setFontSize(int points) {
    // Zero or less empties the box, which getFontSize reads back as 0.
    writeBox(kFontSizeBox, points > 0 ? MString{points} : MString{});
}

} // namespace quillet
