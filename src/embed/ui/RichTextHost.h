#pragma once

namespace quillet {

class CRichTextWidget;

/// The window whose rich texts tell it what they do: every `VEditWin`, and so every application window. The texts
/// find it through the wrapper of their canvas's window, which must be a `VWindow`; a window that is no host is told
/// nothing.
class RichTextHost {
public:
    /// A letter or digit with Ctrl that no menu took.
    virtual void commandKeyPressed(char16_t key) = 0;
    /// One of its texts has changed.
    virtual void textChanged() = 0;
    /// One of its texts has gained or lost the focus.
    virtual void focusChanged() = 0;
    /// The focus has gone to a box of a toolbar, which works on `area` meanwhile.
    virtual void rememberFocus(CRichTextWidget& area) = 0;
    /// The focus has come back to a text.
    virtual void forgetFocus() = 0;

protected:
    ~RichTextHost() = default;
};

} // namespace quillet
