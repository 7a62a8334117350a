#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/kit/Text.h"

#include <any>
#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillet::gfx {
class Port;
}

namespace quillet::kit {

class Widget;

/// What a widget's procedures are told. From 170 up each kind of widget numbers its own messages, so values repeat.
/// The comments name the fields of `Message` that are set and, after the colon, the default handling.
enum class Msg : int {
    // Every widget
    Created = 0,     ///< its window is about to be shown for the first time; children hear it before parents
    Destroyed = 1,   ///< its window has closed for good
    MouseMove = 101, ///< point, buttonDown
    MouseLeave = 102,
    MouseDown = 104,    ///< point, clickCount, secondary
    MouseUp = 105,      ///< point, clickCount
    KeyDown = 106,      ///< key, character: the widget's own keys; the rest go on to its parent
    KeyTyped = 108,     ///< key, character; text fields and rich-text areas: applies the typed, pasted or deleted unit
    Draw = 109,         ///< port, rect (the part to draw, already erased); drawn widgets only
    Layout = 111,       ///< its size has changed: time to place children
    FocusRequest = 114, ///< `requestFocus` was called: takes the focus
    FocusLost = 115,
    FocusGained = 116,
    Activated = 117, ///< its window became the active one
    Deactivated = 118,
    Update = 120,       ///< follows `scheduleUpdate`
    Moved = 127,        ///< moved or resized
    ContextMenu = 128,  ///< point
    DragStart = 132,    ///< point (of the press); the mouse moved far enough with the button down. See `startDrag`
    DragOver = 133,     ///< point, drag: accepts the widget's drop types; otherwise the parent is asked
    Drop = 134,         ///< point, drag
    DragLeave = 135,    ///< the drag left, was dropped or was given up
    ValueChanged = 140, ///< the user, never the program, changed the text, mark, choice or selection
    Pressed = 150,      ///< buttons: a check box toggles, a radio button is checked, a command is sent

    // Windows
    CloseRequest = 171, ///< hides the window and ends its modal loop
    MenuOpening = 193,  ///< a menu of the bar is about to drop
    MenuChoice = 194,   ///< item

    // Scrolling panels and lists
    Scrolled = 173,

    // Combo boxes (keys typed into an editable one arrive as KeyTyped)
    ItemSelected = 172, ///< index, item, byUser; also after a selection by the program
    ListOpening = 173,
    ListClosed = 174,
    MeasureItem = 176,     ///< index, item; owner-drawn entries: set rect to the entry's size
    DrawItem = 177,        ///< index, item, port, rect
    EntryCommitted = 179,  ///< Return on a typed text that names no item
    EditTextChanged = 180, ///< byUser

    // Notebooks
    PageChanged = 174, ///< index, byUser

    // Text fields
    EntryEnded = 210, ///< Return, or the focus left, after an edit

    // Palettes
    DrawPaletteCell = 210,     ///< index, port, rect: draws the cell's icon or text
    PaletteCellSelected = 211, ///< index
    PaletteReturn = 213,       ///< index; Return or Enter
    PaletteClickEnded = 214,   ///< index, clickCount

    // List boxes and outlines
    DrawCell = 212,         ///< cell, port, rect: draws the cell's text
    ClickDone = 215,        ///< cell, point, clickCount; the button was released over a row
    CellSelected = 216,     ///< cell, byUser
    CellDeselected = 217,   ///< cell, byUser
    CellFocused = 218,      ///< cell, byUser
    CellUnfocused = 219,    ///< cell, byUser
    EditBegin = 221,        ///< cell: opens the in-place entry; consume it to refuse
    EditEnd = 222,          ///< cell: stores `ListBox::editField`'s text in the cell
    SelectionChanged = 225, ///< byUser; once after any change
    DoubleClick = 226,      ///< cell, point: toggles an outline row, or opens an editable cell
    CellClicked = 227,      ///< cell, point, clickCount; after the click has selected
    CellKeyedTo = 229,      ///< cell; after a key has selected
    ExpandRequest = 230,    ///< cell; the user asks to open an outline row, which its owner does
    ContractRequest = 231,  ///< cell

    // Toolbars
    ToolPressed = 221, ///< item: drops the item's menu or sends its command
};

enum class Key : int {
    None = 0,
    Character = 1,
    Backspace = 4,
    Delete = 5,
    Insert = 6,
    Tab = 7,
    Return = 8,
    Escape = 9,
    Enter = 10,
    Home = 20,
    Up = 21,
    Down = 22,
    Left = 23,
    Right = 24,
    PageDown = 25,
    PageUp = 26,
    End = 28,
    F1 = 51, ///< F2 to F12 follow; see `Message::functionKey`
    F12 = 62,
};

/// `command` is the Ctrl key of a PC keyboard, `control` its Meta key and `option` its Alt key.
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;

    /// Whether a key other than Shift is held.
    [[nodiscard]] constexpr bool anyButShift() const { return control || option || command; }
    friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

/// The modifier keys of the latest key or mouse event.
[[nodiscard]] Modifiers currentModifiers();

/// A place in a list box. Rows and columns count from 1; row 0 is nowhere.
struct Cell {
    int row = 0;
    int column = 1;

    explicit constexpr operator bool() const { return row > 0; }
    friend constexpr auto operator<=>(Cell, Cell) = default;
};

/// What is being dragged: something of the program's own (`type`, `source`, `payload`), or text or files from outside.
struct Drag {
    std::string type = {};
    Widget* source = nullptr;
    std::any payload = {};
    std::u16string text = {};
    std::vector<std::string> files = {};
    bool accepted = false; ///< set on DragOver by whoever would take the drop
};

/// One message on its way through a widget's procedures, newest first, to the default handling.
/// Points and rectangles are in the widget's own coordinates; a scrolling widget's are those of its content.
struct Message {
    explicit Message(Msg number) : id(number) {}

    Msg id;
    Widget* widget = nullptr; ///< the receiver; set by `Widget::send`
    Widget* source = nullptr; ///< where a ValueChanged began

    Key key = Key::None;
    char16_t character = 0; ///< for Key::Character; with Ctrl held it is still the plain letter
    Modifiers modifiers = currentModifiers();
    gfx::Point point = {};
    int clickCount = 0;     ///< 2 for a double click
    bool secondary = false; ///< the right button
    bool buttonDown = false;
    bool byUser = false;
    Cell cell = {};
    int index = -1;
    Id item = {};
    gfx::Port* port = nullptr;
    gfx::Rect rect = {};
    Drag* drag = nullptr;
    std::any argument; ///< of a `Notice`

    /// Runs the older procedures and the default handling, once. A procedure that never calls it consumes the message.
    void passOn();

    /// 1 to 12 for a function key, else 0.
    [[nodiscard]] int functionKey() const {
        return key >= Key::F1 && key <= Key::F12 ? static_cast<int>(key) - static_cast<int>(Key::F1) + 1 : 0;
    }
    [[nodiscard]] bool isReturn() const { return key == Key::Return || key == Key::Enter; }

private:
    friend class Widget;
    std::size_t stagesLeft_ = 0;
    const std::function<void()>* nativeHandling_ = nullptr;
};

/// One of the program's own messages (numbers from 20000) together with the type of its argument:
///
///     constexpr kit::Notice<gfx::Point> kEmbedDoubleClicked{20021};
///     area.on(kEmbedDoubleClicked, [](gfx::Point& where) { ... });
///     area.send(kEmbedDoubleClicked, where);
template <class Argument = void>
struct Notice {
    int number;

    /// Lets a notice be a `case` label.
    constexpr operator Msg() const { return static_cast<Msg>(number); }

    /// The argument of `message`, which must be this notice.
    [[nodiscard]] auto& argumentOf(const Message& message) const requires(!std::is_void_v<Argument>) {
        return *std::any_cast<Argument*>(message.argument);
    }
};

using Procedure = std::function<void(Message&)>;

} // namespace quillet::kit
