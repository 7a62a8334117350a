#pragma once

#include "platform/kit/Panel.h"
#include "platform/kit/Widget.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::kit {

class Button;
class Menu;

enum class WindowKind {
    Dialog, ///< modal or not; of a fixed size unless something in it grows
    Main,
    Document, ///< an editor or other modeless window, or one that is docked
    Tool,     ///< floats above its owner
    Popup,    ///< no frame, no focus; a click outside asks it to close
    Splash,
};

/// A window, made hidden. Return presses its default button; Escape its cancel button or, in a dialog or pop-up,
/// asks it to close.
class Window : public Widget {
public:
    explicit Window(WindowKind kind = WindowKind::Dialog);
    ~Window() override;

    [[nodiscard]] WindowKind kind() const { return kind_; }
    [[nodiscard]] std::u16string title() const;
    void setTitle(const Text& title);

    /// Sends Created to all its widgets and then to itself, once. Showing or docking it does so too.
    void realize();
    /// A window that the program has not placed appears centred over its owner, or on the screen.
    void setShown(bool shown) override;
    /// Shows it, brings it to the front and makes it the active one. While a dialog keeps the user from it, the dialog
    /// comes to the front instead, and the window stays where it is.
    void activate();
    /// A docked window is active while its host is and it was the last one worked in.
    [[nodiscard]] bool isActive() const { return active_; }

    /// Keeps it above `owner`, which it moves with. A document window that has an owner becomes a tool window of the
    /// owner's, as desktops show them: it stays in front of the owner while the user works there.
    void setOwner(Window* owner);
    /// Null for none.
    [[nodiscard]] Window* owner() const;

    /// On the screen, for a window that is not docked.
    [[nodiscard]] gfx::Rect rect() const override;
    void setRect(const gfx::Rect& rect) override;
    /// Where it stands when it is not maximised, as `rect` measures it.
    [[nodiscard]] gfx::Rect normalRect() const;
    /// Where it stands when it is not maximised, as `setPlace` takes it: its frame's top left corner, and the size of
    /// what the frame holds. Kept and given back, it puts the window where it was, to the pixel.
    [[nodiscard]] gfx::Rect normalPlace() const;
    /// Puts its frame's top left corner at the rectangle's and gives what the frame holds the rectangle's size,
    /// whether or not the desktop has framed it yet.
    void setPlace(const gfx::Rect& place);
    /// As the desktop's maximise button does; shown or not.
    [[nodiscard]] bool isMaximized() const;
    void setMaximized(bool maximized);
    void resize(gfx::Size size);
    void moveTo(gfx::Point onScreen);
    /// Puts its top left corner 5 points below `anchor`'s bottom left, then moves it back as far as it must go to lie
    /// wholly on the screen: near the screen's bottom it sits on that bottom, over the anchor.
    void placeBelow(const gfx::Rect& anchorOnScreen);
    /// Puts it, frame and all, beside `anchor` without covering it: to its right, to its left, below or above it,
    /// whichever side first has room; where none has, on the side with the most room, as near as the screen allows.
    /// Below or above, it may give up height, but not so much that a scrolled panel in it hides part of what it holds.
    void placeBeside(const gfx::Rect& anchorOnScreen);

    /// Shows it and handles events, with all other windows out of reach, until `endModal`; answers its result.
    /// Modal loops nest, and a window may be run again.
    int runModal();
    /// Ends its modal loop and hides it, unless it is to stay for another run.
    void endModal(int result = 0, bool stayOnScreen = false);
    [[nodiscard]] bool isRunningModal() const { return runningModal_; }
    /// Shows it with all other windows out of reach until it is hidden, and returns at once.
    void showModal();

    /// Sends CloseRequest, as its close box does.
    void requestClose() { send(Msg::CloseRequest); }
    /// Hides it for good and sends Destroyed to all its widgets and then to itself. Deleting it is its owner's task.
    void close();
    [[nodiscard]] bool isClosed() const { return closed_; }

    /// From now on no procedure or wrapper of it or its widgets hears anything: for an owner that is being destroyed.
    void mute();
    /// Ends what is being typed in its fields and list cells, as leaving them would.
    void finishEntry();

    [[nodiscard]] Panel* pane() const;
    /// The window that it is docked in, or itself.
    [[nodiscard]] Window& topWindow();

    /// Its menu bar, or that of the window it is docked in; null when there is none.
    [[nodiscard]] Menu* menuBar();
    /// Gives it the menu resource of that name as its bar.
    void loadMenuBar(std::string_view name);
    /// Sends MenuChoice, as choosing an item does.
    void sendCommand(Id command);

    void setDefaultButton(Button* button);
    [[nodiscard]] Button* defaultButton() const { return defaultButton_; }
    void setCancelButton(Button* button) { cancelButton_ = button; }
    /// The widget that has the focus while this window is active; null for none.
    [[nodiscard]] Widget* focusWidget() const;

protected:
    void handleByDefault(Message& message) override;

private:
    friend class Panel;
    friend struct Native;
    struct ModalLoop;

    void setActive(bool active);
    void noteWorkInside();
    void updateDockedActivity();
    bool handleKey(const Message& message);
    void prepareFirstShowing();
    void focusFirstWidget();

    WindowKind kind_;
    std::unique_ptr<Menu> menuBar_;
    Button* defaultButton_ = nullptr;
    Button* cancelButton_ = nullptr;
    ModalLoop* modalLoop_ = nullptr;
    int modalResult_ = 0;
    bool runningModal_ = false;
    bool realized_ = false;
    bool placed_ = false;
    bool shownBefore_ = false;
    bool active_ = false;
    bool closed_ = false;
};

/// The windows that exist and are not closed, docked ones included; the one most recently active comes first.
[[nodiscard]] std::vector<Window*> allWindows();
/// The shown, undocked window that was active last; null for none.
[[nodiscard]] Window* frontWindow();
/// The part of the screen that windows may use.
[[nodiscard]] gfx::Rect screenRect();

} // namespace quillet::kit
