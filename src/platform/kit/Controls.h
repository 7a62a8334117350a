#pragma once

#include "platform/kit/Icon.h"
#include "platform/kit/Widget.h"

#include <optional>
#include <string>

/// Labels, pictures, buttons, sliders and progress bars. In a button's text "&" marks the mnemonic.
namespace quillet::kit {

enum class Align { Left, Centre, Right };

/// Plain text, shown as it stands.
class Label : public Widget {
public:
    enum class Look { Plain, Bold, Heading, Title, Note, Problem };

    Label();

    [[nodiscard]] const std::u16string& text() const { return text_; }
    void setText(const Text& text);
    void setNumber(long number);
    void setLook(Look look);
    /// Draws the text in `color` rather than in the look's colour.
    void setColor(gfx::Color color);
    [[nodiscard]] std::optional<gfx::Color> color() const { return color_; }
    void setAlignment(Align alignment);
    /// Breaks the text into lines at the label's width.
    void setWraps(bool wraps);
    /// Shortens the text in the middle when it does not fit, as suits a path or a document's name.
    void setElides(bool elides);

protected:
    void handleByDefault(Message& message) override;

private:
    void showText();

    std::u16string text_;
    std::optional<gfx::Color> color_;
    bool elides_ = false;
};

/// Shows an icon.
class Image : public Widget {
public:
    Image();

    [[nodiscard]] const Icon& icon() const { return icon_; }
    void setIcon(const Icon& icon);

private:
    Icon icon_;
};

/// A push button, and the base of all others.
class Button : public Widget {
public:
    enum class Look {
        Push,
        IconOnly, ///< flat until the mouse is over it
        Tile,     ///< a large icon above its text
        Link,
    };

    explicit Button(Look look = Look::Push);

    [[nodiscard]] std::u16string text() const;
    void setText(const Text& text);
    void setIcon(const Icon& icon);

    /// Pressing it sends this command to its window.
    void setCommand(Id command) { command_ = command; }

    /// Acts as a click would; nothing happens while it is disabled.
    void press();
    template <class Handler>
    void onClick(Handler handler) {
        after(Msg::Pressed, std::move(handler));
    }

protected:
    struct Checkable {
        bool radio;
    };
    explicit Button(Checkable kind);
    void handleByDefault(Message& message) override;

private:
    std::optional<Id> command_;
};

class CheckBox : public Button {
public:
    CheckBox() : Button(Checkable{false}) {}

    [[nodiscard]] bool isChecked() const;
    void setChecked(bool checked);
    /// Neither checked nor clear, for a selection whose members differ. A click checks it.
    void setMixed();
    [[nodiscard]] bool isMixed() const;

protected:
    void handleByDefault(Message& message) override;
};

/// Excludes the other radio buttons of its panel that have the same "set" attribute.
class RadioButton : public Button {
public:
    RadioButton() : Button(Checkable{true}) {}

    [[nodiscard]] bool isChecked() const;
    /// Clearing the checked one leaves its set without a choice.
    void setChecked(bool checked = true);

protected:
    void handleByDefault(Message& message) override;
};

class Slider : public Widget {
public:
    Slider();

    void setRange(int lowest, int highest);
    [[nodiscard]] int value() const;
    void setValue(int value);
};

class ProgressBar : public Widget {
public:
    ProgressBar();

    /// A total of 0 shows activity without an amount.
    void setProgress(long done, long total);
    [[nodiscard]] int percent() const;
};

} // namespace quillet::kit
