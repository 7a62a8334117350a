#pragma once

#include "platform/kit/Message.h"
#include "shell/toolbar/FormatCommands.h"
#include "util/MString.h"

#include <initializer_list>
#include <string_view>

namespace quillet {

namespace kit {
class ComboBox;
class Toolbar;
class Window;
} // namespace kit
class CRichTextWidget;

/// The buttons of the three toolbars. These numbers are not commands.
enum class Tool : int {
    // The command toolbar
    NewTest = 101,
    OpenTest = 102,
    Save = 103,
    Print = 104,
    PreviousPage = 106,
    NextPage = 107,
    GoToQuestion = 108,
    FirstPage = 109,
    LastPage = 110,
    DocumentInfo = 112,
    Regenerate = 113,
    ToggleLock = 114,
    TogglePinned = 115,
    Points = 116,
    Scramble = 117,
    Sort = 118,
    ToggleLibrary = 120,
    MarkCorrect = 121,
    ToggleForm = 123,

    // The text toolbar
    Cut = 200,
    Copy = 201,
    Paste = 202,
    FindAndReplace = 203,
    Spelling = 204,
    Bold = 206,
    Italic = 207,
    Underline = 208,
    AlignLeft = 210,
    AlignCenter = 211,
    AlignRight = 212,
    AlignJustified = 213,
    Colors = 214,
    Delete = 215,
    Styles = 216,
    Graph = 217,

    // The equation toolbar
    Operators = 300,
    Relations = 301,
    Logic = 302,
    Geometry = 303,
    Arrows = 304,
    GreekCapitals = 305,
    GreekLetters = 306,
    ScriptLetters = 307,
    OtherSymbols = 308,
    Fractions = 310,
    Scripts = 311,
    BarsAndArrows = 312,
    Accents = 313,
    Calculus = 314,
    Fences = 315,
    Matrices = 316,
    InsertE = 318,
    InsertPi = 319,
};

inline constexpr std::string_view kCommandToolbar = "TBAR_TBarCommand";
inline constexpr std::string_view kTextToolbar = "TBAR_TBarTextEdit";
inline constexpr std::string_view kEquationToolbar = "TBAR_TBarEquationEdit";
inline constexpr std::string_view kFontBox = "TBAR_CCBoxFonts";
inline constexpr std::string_view kFontSizeBox = "TBAR_CCBoxFontSize";
inline constexpr std::string_view kStyleBox = "TBAR_CCBoxStyles";

/// What the toolbars ask of their window. A dialog that only wants their commands overrides nothing.
class ToolbarHost {
public:
    virtual void refreshTextEditCommands() {}
    /// A toolbar was shown or hidden.
    virtual void layoutPanels() {}
    /// The text that the palettes insert into; null when none is being edited.
    [[nodiscard]] virtual CRichTextWidget* focusedTextWidget() { return nullptr; }
    /// Of the selection, for the marks in the two menus.
    [[nodiscard]] virtual ColorCode getTextColor() { return ColorCode::Black; }
    [[nodiscard]] virtual std::uint32_t getTextStyle() { return 0; }
    /// A box has done its work: typing goes on in the text.
    virtual void restoreFocus() {}
    /// The user has left the boxes for another widget.
    virtual void forgetFocus() {}

protected:
    ~ToolbarHost() = default;
};

/// Joins a window to its toolbars: `{"include": "EditToolbars"}` in its resource, or just `"TextToolbar"`. It turns
/// presses and choices into the window's commands and opens the palettes. Whatever the window lacks is skipped.
/// It must live until the window has closed.
class EditToolbar {
public:
    EditToolbar(kit::Window& window, ToolbarHost& host);
    EditToolbar(const EditToolbar&) = delete;
    EditToolbar& operator=(const EditToolbar&) = delete;

    /// Every button up and disabled; the boxes disabled and empty. A box that is being worked in is left alone.
    void reset();
    void setControlEnabled(std::string_view name, bool enabled);
    void setItemEnabled(Tool item, bool enabled);
    void setItemsEnabled(std::initializer_list<Tool> items, bool enabled);
    /// The button that sends `command`, if there is one.
    void setCommandEnabled(Cmd command, bool enabled);
    void setItemDown(Tool item, bool down);
    void setItemShown(Tool item, bool shown);
    void setItemHelpText(Tool item, const kit::Text& text);

    void showToolbar(std::string_view name, bool shown);
    [[nodiscard]] bool isToolbarShown(std::string_view name) const;

    /// What `Cmd::Font` and `Cmd::FontSize` are to apply. The setters do nothing while the user works in that box.
    [[nodiscard]] MString getFontName() const;
    void setFontName(const MString& name);
    /// 0 when the box holds no number.
    [[nodiscard]] int getFontSize() const;
    void setFontSize(int points);

    /// Below the button. Does nothing while no text is being edited.
    void openPalette(Tool item);

private:
    [[nodiscard]] kit::Toolbar* toolbarOf(Tool item) const;
    [[nodiscard]] kit::ComboBox* box(std::string_view name) const;
    void toolPressed(kit::Message& message);
    void markMenu(Tool item);
    void send(kit::Id command);
    [[nodiscard]] bool isInUse(const kit::ComboBox& box) const;
    void connectBox(kit::ComboBox& box, Cmd command);
    void applyBox(kit::ComboBox& box, Cmd command);
    void writeBox(std::string_view name, const MString& text);

    kit::Window& window_;
    ToolbarHost& host_;
    std::u16string savedText_; ///< Of the box that has the focus, which comes back unless another is applied.
    bool sending_ = false;
};

} // namespace quillet
