#pragma once

#include "platform/kit/Widget.h"

#include <optional>
#include <string>

namespace quillet::kit {

/// Plain text that the user edits. Every change by the user (a key, a paste, a cut, an input method) arrives as
/// KeyTyped messages of one unit each, so one procedure checks them all; a paste stops at the first refused unit.
class TextField : public Widget {
public:
    enum class Kind {
        OneLine,
        SeveralLines,
        Password,
        /// MM/DD/YY in six digit places with the two slashes fixed between them. A digit fills the place at the caret
        /// and the caret moves on over a slash; "/" moves it to the next part; any other character beeps and is
        /// refused, as is a digit with no place left after the caret. Erasing empties places and keeps the slashes.
        Date,
    };

    /// Positions between units; both are the caret when nothing is selected.
    struct Selection {
        int start = 0;
        int end = 0;
        [[nodiscard]] bool empty() const { return start == end; }
    };

    explicit TextField(Kind kind = Kind::OneLine);

    /// Lines are separated by "\n". A date field's text has its two slashes and the digits of the places that are
    /// filled: "12/01/26", "3/7/5" with places left empty, "//" with none filled.
    [[nodiscard]] std::u16string text() const;
    /// A date field takes the digits of `text` in order, with or without slashes, and a slash moves on to the next
    /// part; its caret is then at the start.
    void setText(const Text& text);
    [[nodiscard]] int length() const { return static_cast<int>(text().size()); }
    [[nodiscard]] bool empty() const { return text().empty(); }

    /// The whole text, less surrounding blanks, as a number; nothing when it is not one.
    [[nodiscard]] std::optional<int> number() const;
    [[nodiscard]] std::optional<double> decimal() const;
    void setNumber(long number);
    /// With at most `places` decimals and no trailing zeros.
    void setDecimal(double number, int places = 4);

    [[nodiscard]] Selection selection() const;
    void select(Selection selection);
    void selectAll() { select({0, length()}); }
    /// Replaces the selection, unchecked.
    void insert(const Text& text);

    /// The Edit menu's commands; they pass the checks as keys do.
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    /// Enters `text` as if it were typed.
    void type(const Text& text);

    /// Sends EntryEnded if the text was edited since the last one.
    void endEntry();
    /// Edited since the last EntryEnded: the text is the user's, not yet handed on.
    [[nodiscard]] bool isEdited() const { return edited_; }

    /// Typing beyond it beeps. 0 is no limit. A date field has its own fixed length and ignores it.
    [[nodiscard]] int maxLength() const { return maxLength_; }
    void setMaxLength(int units) { maxLength_ = units; }
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool isReadOnly() const;
    /// In place of the width that its resource gave it; its window grows to hold it.
    void setWidth(int points);
    /// Grey text shown while it is empty.
    void setPlaceholder(const Text& hint);
    [[nodiscard]] Kind kind() const { return kind_; }

protected:
    void handleByDefault(Message& message) override;

private:
    bool handleKey(Message& message);
    bool sendTyped(Key key, char16_t character);
    void applyTyped(const Message& message);
    void showContextMenu(gfx::Point where);

    Kind kind_;
    int maxLength_ = 0;
    char16_t pendingHalf_ = 0; ///< of a surrogate pair
    bool keyApplied_ = false;  ///< the latest KeyTyped went in and was not taken back
    bool edited_ = false;      ///< since the last EntryEnded
};

} // namespace quillet::kit
