/*
 * The base of windows with formatted text: it finds the text that is being worked in and keeps
 * toolbars, ruler and menus in step with it. Changes mostly just schedule an update, and the
 * Update message then does the refreshing in one go. While a docked window is in use, its host
 * passes questions about the focused text on to it. In return, a docked window without a toolbar
 * uses that of its host.
 */
#include "shell/VEditWin.h"

#include "embed/EmbedTree.h"
#include "model/documents/MDocument.h"
#include "model/fields/Fields.h"
#include "model/prefs/Preferences.h"
#include "model/prefs/SettingsFile.h"
#include "model/question/MCalcVariant.h"
#include "platform/kit/Resources.h"
#include "platform/kit/Ruler.h"

namespace quillet {
namespace {

constexpr std::string_view kRuler = "CPanelRuler";

/// F1 to F12 follow this key of the macro file, and with Shift they count as F13 to F24.
constexpr int kMacroKeyBase = 5100;
constexpr int kFunctionKeyCount = 12;

// The widgets have to be registered before the resource that may contain them is loaded. This is a
// function because both must happen within the constructor's initializer list.
std::unique_ptr<kit::Window> loadWithRichText(std::string_view resourceName) {
    registerRichTextWidgets();
    return kit::loadWindow(resourceName);
}

// `object` may be `top` itself. A null object, or a chain of parents that ends without meeting
// `top`, gives false.
bool liesAtOrUnder(MRefPtr<MObservable> object, const MObservable& top) {
    while (object && object.get() != &top) object = object->getParentObservable();
    return object.get() == &top;
}

kit::Ruler::Paragraph toRuler(const ParagraphFormat& format) {
    // The ruler has no notion of an unset value, so unset indents show as 0 and unset tabs as
    // none.
    kit::Ruler::Paragraph shown{format.leftIndent.value_or(0), format.firstIndent.value_or(0),
                                format.rightIndent.value_or(0)};
    // The ruler's tab kinds lie one below those of the text: 2 becomes 1. The `max` makes 0 count
    // as 1, so that both become 0 and none becomes -1.
    for (const TabStop& tab : format.tabs.value_or(std::vector<TabStop>{}))
        shown.tabs.push_back(
            {tab.position, static_cast<kit::Ruler::TabKind>(std::max(static_cast<int>(tab.kind), 1) - 1)});
    return shown;
}

/// Only what differs, so that the other paragraphs of a selection keep the rest.
ParagraphFormat changesOnRuler(const kit::Ruler::Paragraph& before, const kit::Ruler::Paragraph& after) {
    ParagraphFormat change;
    // The two indents travel together: when only the first line moves from 18 to 0, the left
    // indent is set as well.
    if (after.leftIndent != before.leftIndent || after.firstLineIndent != before.firstLineIndent) {
        change.leftIndent = after.leftIndent;
        change.firstIndent = after.firstLineIndent;
    }
    if (after.rightIndent != before.rightIndent) change.rightIndent = after.rightIndent;
    // Unset tabs mean no change, whereas an empty list means that the last tab was taken away.
    if (after.tabs == before.tabs) return change;
    change.tabs.emplace();
    // Undoes the shift of `toRuler`, so 1 becomes 2 again. A tab at 0 or further left is dropped.
    for (const auto& [position, kind] : after.tabs)
        if (position > 0) change.tabs->push_back({static_cast<TabKind>(static_cast<int>(kind) + 1), position});
    return change;
}

} // namespace

VEditWin::VEditWin(std::string_view name, std::string_view resourceName)
    : VWindow(name, loadWithRichText(resourceName)), displayMode_(EmbedDisplayMode::Value) {
    // One of the three is enough. Without any, `toolbar_` stays null, which sends `getEditToolbar`
    // to the host.
    if (findWidget(kCommandToolbar) || findWidget(kTextToolbar) || findWidget(kEquationToolbar))
        toolbar_ = std::make_unique<EditToolbar>(window(), *this);
    if (auto* ruler = window().find<kit::Ruler>(kRuler))
        ruler->instead(kit::Msg::ValueChanged, [this] { applyRuler(); });
}

VEditWin::~VEditWin() {
    window().mute();
}

void VEditWin::onRealized() {
    if (toolbar_) {
        // The preference counts only in a main window; elsewhere this toolbar stays hidden.
        toolbar_->showToolbar(kCommandToolbar,
                              window().kind() == kit::WindowKind::Main && isPreferenceOn(Pref::ShowCommandToolbar));
        toolbar_->showToolbar(kTextToolbar, isPreferenceOn(Pref::ShowTextToolbar));
        toolbar_->showToolbar(kEquationToolbar, isPreferenceOn(Pref::ShowEquationToolbar));
    }
    syncRulerWithPreference();
    window().scheduleUpdate();
}

void VEditWin::handleMessage(kit::Message& message) {
    // Command keys and played macros end here and do not reach the base class.
    if (message.id == kCommandKey) return commandKeyPressed(kCommandKey.argumentOf(message));
    if (message.id == kit::Msg::KeyDown && playMacro(message)) return;
    VWindow::handleMessage(message);
    // Read after the base class has run, since handling the message may have changed the status.
    if (getStatus() != Status::Open) return;
    switch (message.id) {
    case kit::Msg::Activated:
    case kit::Msg::MenuChoice: window().scheduleUpdate(); break;
    case kit::Msg::Layout: updateRuler(); break;
    case kit::Msg::Update:
        refreshTextEditCommands();
        // The menus are left alone by a window that is not active, and by one whose docked window
        // is in use.
        if (window().isActive() && !activeDockedWindow()) updateMenus();
        break;
    default: break;
    }
}

// Finding editors

VEditWin* VEditWin::findEditingWindow(const MObservable& object, std::string_view name) {
    // An empty name admits every window. A window that edits something below `object` counts too,
    // so a search for a question also finds the editor of one of its parts.
    for (VEditWin* each : openWindows<VEditWin>())
        if ((name.empty() || each->getName() == name) && liesAtOrUnder(each->getEditedObject(), object)) return each;
    return nullptr;
}

MRefPtr<MDocument> VEditWin::getEditedDocument() const {
    return nullptr;
}

MRefPtr<MCalcVariant> VEditWin::getSelectedVariables() const {
    return nullptr;
}

/// The one worked in last, also while another window is in front.
VEditWin* VEditWin::activeDockedWindow() const {
    // The first docked window on the screen decides. If it is no `VEditWin` the answer is null,
    // and the ones after it are not tried.
    for (VWindow* each : openWindows())
        if (each != this && &each->window().topWindow() == &window() && each->window().isOnScreen())
            return dynamic_cast<VEditWin*>(each);
    return nullptr;
}

VEditWin* VEditWin::hostWindow() const {
    return window().pane() ? getWrapper<VEditWin>(&window().topWindow()) : nullptr;
}

// Saving

bool VEditWin::confirmClose() {
    if (!isModified()) return true;
    const kit::Answer answer = isPreferenceOn(Pref::EditorsAutoSave)
                                   ? kit::Answer::Yes
                                   : kit::askYesNoCancel("Do you want to save changes before you close the editor?");
    // The result is judged by `isModified`, not by what the command returns: a save that fails
    // leaves the window modified and so keeps it open, as Cancel does. No only clears the mark,
    // and the changes are not stored.
    if (answer == kit::Answer::Yes) doCommand(Cmd::Save);
    if (answer == kit::Answer::No) markSaved();
    return !isModified();
}

// The focused text

CRichTextWidget* VEditWin::getActiveRichText() {
    // A focused text area comes before the remembered one, which stands in while the focus is
    // elsewhere.
    CRichTextWidget* focused = CRichTextWidget::of(window().focusWidget());
    return focused ? focused : CRichTextWidget::of(rememberedArea_);
}

CRichTextWidget* VEditWin::focusedTextWidget() {
    // The docked window's answer is final, even when it is null; the host's own area is not tried
    // then.
    if (VEditWin* docked = activeDockedWindow()) return docked->focusedTextWidget();
    CRichTextWidget* area = getActiveRichText();
    return area && area->hasText() ? area : nullptr;
}

ColorCode VEditWin::getTextColor() {
    const CRichTextWidget* area = focusedTextWidget();
    return area ? area->getText()->getTextColor() : ColorCode::Black;
}

std::uint32_t VEditWin::getTextStyle() {
    const CRichTextWidget* area = focusedTextWidget();
    return area ? area->getText()->getTextStyle(true) : TextStyle::Plain;
}

void VEditWin::rememberFocus(CRichTextWidget& area) {
    rememberedArea_ = &area.canvas();
}

void VEditWin::restoreFocus() {
    // The focus must be set first, because the area may be known only through the memory that the
    // next line clears.
    if (const CRichTextWidget* area = focusedTextWidget()) area->canvas().setFocus();
    forgetFocus();
}

bool VEditWin::playMacro(const kit::Message& key) {
    CRichTextWidget* area = key.functionKey() != 0 && !key.modifiers.anyButShift() ? focusedTextWidget() : nullptr;
    if (!area) return false;
    // F3 gives 5100 + 3 = 5103, and Shift+F3 gives 5100 + 3 + 12 = 5115, the key of F15.
    const int macroKey = kMacroKeyBase + key.functionKey() + (key.modifiers.shift ? kFunctionKeyCount : 0);
    const auto macro = dbNew<MFormattedText>();
    if (MacroFile{}.getFormattedText(macroKey, *macro) && macro->getTextLength() > 0)
        area->edit([&](MFormattedText& text) { text.pasteContentsOf(macro, true); });
    // The key counts as used even when it has no macro, as long as a text is focused.
    return true;
}

// Toolbars and ruler

EditToolbar* VEditWin::getEditToolbar() {
    VEditWin* host = hostWindow();
    // Null when neither this window nor its host has one.
    return toolbar_ || !host ? toolbar_.get() : host->getEditToolbar();
}

void VEditWin::refreshTextEditCommands() {
    if (VEditWin* docked = activeDockedWindow()) return docked->refreshTextEditCommands();
    updateRuler();
    VEditWin* sharedWith = toolbar_ ? nullptr : hostWindow();
    // Several docked windows can share the host's toolbar, so only the one in use may set its
    // state; otherwise they would overwrite each other.
    if (sharedWith && sharedWith->activeDockedWindow() != this) return;
    enableTextEditCommands();
    if (sharedWith) sharedWith->updateToolbar();
    updateToolbar();
}

void VEditWin::syncRulerWithPreference() {
    if (kit::Widget* ruler = findWidget(kRuler)) ruler->setShown(isPreferenceOn(Pref::ShowRuler));
    updateRuler();
}

void VEditWin::hideRuler() {
    // Leaves the preference as it is, so `syncRulerWithPreference` can bring the ruler back.
    if (kit::Widget* ruler = findWidget(kRuler)) ruler->hide();
}

void VEditWin::updateRuler() {
    auto* ruler = window().find<kit::Ruler>(kRuler);
    if (!ruler || !ruler->isShown()) return;
    const CRichTextWidget* area = focusedTextWidget();
    if (!area) return ruler->setParagraph(std::nullopt);
    // Lines the ruler up with the text by taking the left edge of the area's first rectangle
    // through screen coordinates into the ruler's own.
    const gfx::Rect span = area->getAreaRects().front();
    ruler->setTextSpan(ruler->fromScreen(area->canvas().toScreen(span.topLeft())).x, span.width());
    // A table's tab stops are its columns, and an equation has no paragraphs of its own.
    const MRefPtr<MFormattedText> text = area->getText();
    const bool adjustable = area->getKind() == RichTextKind::Full && !area->isReadOnly() &&
                            !text->isSelectionInTable() && !getCurrentEmbedLevel(*area->document());
    ruler->setParagraph(adjustable ? std::optional{toRuler(text->getParagraphFormat())} : std::nullopt);
}

void VEditWin::applyRuler() {
    // Empty while the ruler is not adjustable, and then nothing is edited.
    const auto paragraph = get<kit::Ruler>(kRuler).paragraph();
    if (CRichTextWidget* area = paragraph ? focusedTextWidget() : nullptr)
        area->edit([&](MFormattedText& text) {
            // Compared with the text's present format: if just the right indent went from 0 to 20,
            // the change holds that alone, and the left indents and tabs of all selected
            // paragraphs stay.
            text.setParagraphFormat(changesOnRuler(toRuler(text.getParagraphFormat()), *paragraph));
        });
}

// Areas

CRichText& VEditWin::richText(std::string_view name) const {
    // The cast is to a reference, so a widget of another kind throws `std::bad_cast` instead of
    // giving null.
    return dynamic_cast<CRichText&>(*get<kit::RichTextArea>(name).wrapper());
}

void VEditWin::loadAreaText(CRichText& area, const MRefPtr<MFormattedText>& text, const MFont& style, int width) {
    if (const MRefPtr<MDocument> file = getEditedDocument()) area.setTextStore(&file->getStore());
    area.setTextWidth(width);
    MRefPtr<MFormattedText> shown = text;
    // An empty text is shown through a copy, so that giving it the starting style does not alter
    // the caller's object; `storeAreaText` or `unloadAreaText` has to bring back what is typed. A
    // text with content is attached itself and keeps its own styles.
    if (!text || text->getTextLength() == 0) {
        shown = dbNew<MFormattedText>();
        shown->copyFrom(text);
        shown->applyTextStyle(style);
    }
    area.attachText(shown);
    area.setDisplayFlag(showsTextMarks_);
    area.canvas().show();
    window().scheduleUpdate();
}

void VEditWin::storeAreaText(CRichTextWidget& area, MFormattedText* target) {
    if (target) target->copyFrom(area.getText());
}

void VEditWin::unloadAreaText(CRichText& area, MFormattedText* target) {
    area.detachText(target);
    // `loadAreaText` shows the canvas again.
    area.canvas().hide();
}

// How texts show

void VEditWin::setEmbedDisplayMode(EmbedDisplayMode mode) {
    displayMode_ = mode;
    // The panel is told first, so that the focused text ends with the highlighted form of the
    // mode.
    if (kit::Widget* panel = getEditPanel()) panel->send(kDisplayModeChanged, mode);
    if (CRichTextWidget* area = focusedTextWidget()) applyEmbedDisplayMode(*area, mode | EmbedDisplayMode::Highlighted);
}

void VEditWin::applyEmbedDisplayMode(CRichTextWidget& area, EmbedDisplayMode mode) {
    // Uses `changeView` rather than `edit`, as the mode concerns only how the text shows.
    area.changeView([mode](MFormattedText& text) { setEmbedsDisplayMode(text, mode); });
}

void VEditWin::showVariableValues(CRichTextWidget& area, MCalcVariant& variables) {
    area.changeView([&](MFormattedText& text) {
        convertEmbedTexts(text, [&](const MString& source) { return variables.displayText(source); });
    });
}

} // namespace quillet
