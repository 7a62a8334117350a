#pragma once

#include "shell/VAppWindow.h"

#include <vector>

namespace quillet {

class MFormattedText;

/// The editor of the function-key macros: the texts that F2 to F24 paste into the text that has the focus (Shift+F1
/// to Shift+F12 count as F13 to F24). It edits copies of all of them, one at a time; Save writes them all to the
/// macro file, where every window finds them at the next key press. There is one editor at a time.
class VMacroEdWin final : public VAppWindow {
public:
    static constexpr int kFirstKey = 2;
    static constexpr int kLastKey = 24;

    VMacroEdWin();
    ~VMacroEdWin() override;

    /// The open editor, or null.
    [[nodiscard]] static VMacroEdWin* instance();

    /// The number of the function key whose macro is shown.
    [[nodiscard]] int shownKey() const { return kFirstKey + shown_; }
    /// Keeps the edits of the macro shown, in the window, and shows that of another key.
    void showMacro(int key);

    /// Writes every macro; false, with the window still modified, when the file could not take them.
    bool save() override;
    void enableCommands() override;
    void enableTextEditCommands() override;
    kit::Widget* getEditPanel() override { return &widget("CSPanlEdit"); }
    CRichTextWidget* getActiveRichText() override;

private:
    void onRealized() override;
    void onClosed() override;
    void loadMacros();
    /// Shows the macro that the list has chosen.
    void switchMacro();
    bool writeMacroFile();

    std::vector<MRefPtr<MFormattedText>> macros_; ///< F2 first
    int shown_ = 0;                               ///< index into `macros_`
};

/// Tools > Macros.
void registerMacroEditorCommand();

} // namespace quillet
