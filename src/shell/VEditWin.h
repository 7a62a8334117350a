#pragma once

#include "embed/ui/CRichText.h"
#include "embed/ui/RichTextHost.h"
#include "shell/toolbar/EditToolbar.h"
#include "util/MRefPtr.h"
#include "widgets/CommandIDs.h"
#include "widgets/VWindow.h"

#include <memory>
#include <string_view>

namespace quillet {

class MCalcVariant;
class MDocument;
class MFont;
class MObservable;

/// A window in which rich text can be edited; every application window is one. It runs the text commands on the
/// focused text, keeps toolbars, ruler and menus in step with it, plays macros, and asks before changes are lost.
///
/// Its resource may have `{"include": "EditToolbars"}` and `{"include": "EditRuler"}`, which then work by themselves.
/// A docked window without toolbars uses its host's.
class VEditWin : public VWindow, public ToolbarHost, public RichTextHost {
public:
    enum class EditState { Saved = 1, Modified = 2 };

    explicit VEditWin(std::string_view resourceName) : VEditWin(resourceName, resourceName) {}
    VEditWin(std::string_view name, std::string_view resourceName);
    ~VEditWin() override;

    // Finding editors

    /// The first window of that name (of any, when it is empty) whose edited object is `object` or lies under it.
    [[nodiscard]] static VEditWin* findEditingWindow(const MObservable& object, std::string_view name = {});
    /// The one that was active last; null for none. `openWindows<VEditWin>()` lists them all.
    [[nodiscard]] static VEditWin* frontEditingWindow() { return findWindow<VEditWin>(); }
    [[nodiscard]] virtual MRefPtr<MObservable> getEditedObject() const = 0;
    /// The file that holds the graphics of its texts.
    [[nodiscard]] virtual MRefPtr<MDocument> getEditedDocument() const;
    /// Those of the selected question.
    [[nodiscard]] virtual MRefPtr<MCalcVariant> getSelectedVariables() const;

    // Saving

    [[nodiscard]] EditState getEditState() const { return editState_; }
    [[nodiscard]] bool isModified() const { return editState_ == EditState::Modified; }
    void markModified() { editState_ = EditState::Modified; }
    void markSaved() { editState_ = EditState::Saved; }
    /// Stores what was edited; false when that failed, which the user has been told. `Cmd::Save` runs it.
    virtual bool save() { return true; }
    /// For a modified window: asks whether to save or, with `Pref::EditorsAutoSave`, saves without asking. False when
    /// the user cancels or the save fails.
    bool confirmClose() override;

    // The focused text

    /// The rich text that has the focus, or had it before a toolbar's box took it. A window with one editor of its
    /// own may answer that instead.
    [[nodiscard]] virtual CRichTextWidget* getActiveRichText();
    /// The same when it holds a text, else null; of the active docked window, when there is one.
    [[nodiscard]] CRichTextWidget* focusedTextWidget() override;
    [[nodiscard]] ColorCode getTextColor() override;
    [[nodiscard]] std::uint32_t getTextStyle() override;

    /// Keeps `area` the active rich text while the focus is elsewhere, until one of the next two.
    void rememberFocus(CRichTextWidget& area) override;
    void restoreFocus() override;
    void forgetFocus() override { rememberedArea_ = nullptr; }

    /// One of its texts has gained or lost the focus.
    void focusChanged() override { refreshTextEditCommands(); }
    /// One of its texts has changed: marks the window modified.
    void textChanged() override { markModified(); }
    /// A letter or digit with Ctrl that no menu took: B, I and U; X, C, V, A, Z and Y.
    void commandKeyPressed(char16_t key) override;

    // Commands

    /// Runs `doTextEditCommand`. A subclass handles its own commands first.
    bool doCommand(kit::Id command) override;
    /// Close, Save and CancelEditor; the ruler, the toolbars, TextMarks and VariableNames; and, while a text is being
    /// edited, undo, the clipboard, font, size, style, colour, alignment, the three fields and Print. False for the
    /// rest, such as whatever opens a dialog.
    bool doTextEditCommand(Cmd command);
    /// Marks the ruler's, the toolbars' and TextMarks' items. While a text is being edited it enables the text
    /// commands and those that work on a text (Paragraph, the tables, InternationalCharacters, GraphicFromFile), and
    /// marks its format. It disables nothing else: call it after disabling what the window does not offer.
    void updateMenus() override;

    // Toolbars and ruler

    /// Its own or its host's; null when there is none.
    [[nodiscard]] virtual EditToolbar* getEditToolbar();
    /// Runs `enableTextEditCommands` and `updateToolbar`, and shows the selection's paragraph on the ruler.
    void refreshTextEditCommands() override;
    /// Resets the toolbars, then enables and sets what the focused text calls for.
    virtual void enableTextEditCommands();
    /// For the buttons of the window's own commands.
    virtual void updateToolbar() {}
    /// Shows or hides the ruler as `Pref::ShowRuler` says.
    virtual void syncRulerWithPreference();
    void hideRuler();
    /// After a toolbar or the ruler was shown or hidden. Arranged panels need nothing.
    void layoutPanels() override {}
    /// For a window that moves its focused text itself.
    void onAreaScrolled() { updateRuler(); }

    // Areas

    /// Throws a `kit::Error` when there is none of that name.
    [[nodiscard]] CRichText& richText(std::string_view name) const;
    /// Shows a copy of `text` (null: an empty one) with the caret at its start, leaving the edit state alone. An empty
    /// text gets `style`. `width` is where lines break; 0 for the area's own width.
    void loadAreaText(CRichText& area, const MRefPtr<MFormattedText>& text, const MFont& style, int width = 0);
    /// Makes `target` a copy of the area's text. Nothing happens when either is missing.
    static void storeAreaText(CRichTextWidget& area, MFormattedText* target);
    /// The same, and then drops the area's text and hides it.
    static void unloadAreaText(CRichText& area, MFormattedText* target = nullptr);

    // How texts show

    [[nodiscard]] bool showsTextMarks() const { return showsTextMarks_; }
    [[nodiscard]] EmbedDisplayMode getEmbedDisplayMode() const { return displayMode_; }
    /// Also sends `kDisplayModeChanged` to the edit panel, and shows the focused text's fields that way, highlighted.
    virtual void setEmbedDisplayMode(EmbedDisplayMode mode);
    static void applyEmbedDisplayMode(CRichTextWidget& area, EmbedDisplayMode mode);
    /// Has the area's calculation fields show the present values.
    static void showVariableValues(CRichTextWidget& area, MCalcVariant& variables);
    /// The panel that holds its areas.
    [[nodiscard]] virtual kit::Widget* getEditPanel() { return nullptr; }

    void handleMessage(kit::Message& message) override;

protected:
    /// Hides the command toolbar, unless this is a main window, and shows the others and the ruler as the preferences
    /// say. An override calls it first.
    void onRealized() override;

private:
    [[nodiscard]] VEditWin* activeDockedWindow() const;
    [[nodiscard]] VEditWin* hostWindow() const;
    bool doWindowCommand(Cmd command);
    bool doFormatCommand(Cmd command, CRichTextWidget& area);
    void toggleToolbar(Cmd command);
    void updateTextMenus(CRichTextWidget& area);
    bool playMacro(const kit::Message& key);
    void updateRuler();
    void applyRuler();

    std::unique_ptr<EditToolbar> toolbar_;
    const kit::Widget* rememberedArea_ = nullptr;
    EditState editState_ = EditState::Saved;
    EmbedDisplayMode displayMode_;
    bool showsTextMarks_ = false;
};

} // namespace quillet
