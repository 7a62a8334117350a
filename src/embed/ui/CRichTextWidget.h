#pragma once

#include "embed/ui/RichTextNotices.h"
#include "platform/gfx/Geometry.h"
#include "richtext/control/Owner.h"
#include "util/MRefPtr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quillet {

namespace kit {
class Canvas;
}
class CDbStore;
class MFormattedText;
class RtWindowControl;
struct RtDocument;
struct RtNotification;

/// What the toolbars and palettes offer in a text.
enum class RichTextKind {
    Full = 1,
    SymbolsOnly = 2,
    Restricted = 3, ///< Symbols, fractions, square roots, superscripts and subscripts.
};

/// An editable rich text on a kit canvas. It edits a copy of the text that is attached, and reports to the canvas with
/// the notices of `RichTextNotices.h`. Rectangles and points are the canvas's own: of a scrolling one, its content's.
///
/// Without a text every operation does nothing and answers 0 or null. A handler of a notice may attach or detach.
class CRichTextWidget : public RtOwner {
public:
    static constexpr int kDefaultInset = 3;

    ~CRichTextWidget() override;
    CRichTextWidget(const CRichTextWidget&) = delete;
    CRichTextWidget& operator=(const CRichTextWidget&) = delete;

    /// The one on that kit widget; null when it has none.
    [[nodiscard]] static CRichTextWidget* of(const kit::Widget* widget);
    /// Every one that exists, in no particular order.
    [[nodiscard]] static std::vector<CRichTextWidget*> all();
    [[nodiscard]] kit::Canvas& canvas() const { return canvas_; }

    // The text

    /// Shows a copy of `text`, or an empty text for null, in place of what was being edited. Unless `setTextStore` has
    /// named one, graphics are looked for in the store of `text`.
    void attachText(const MRefPtr<MFormattedText>& text);
    /// Ends the editing; `saveTo` first becomes a copy of the edited text.
    void detachText(MFormattedText* saveTo = nullptr);
    [[nodiscard]] bool hasText() const { return control_ != nullptr; }
    /// The text being edited, live. After the next attach or detach it is no longer shown.
    [[nodiscard]] MRefPtr<MFormattedText> getText() const;
    [[nodiscard]] RtDocument* document() const;
    [[nodiscard]] int getTextLength() const;
    /// Whether it has changed since it was attached.
    [[nodiscard]] bool isTextChanged() const { return textChanged_; }
    /// The store that holds the text's graphics and plots.
    void setTextStore(CDbStore* store);

    /// Runs `change(text)`, then draws the text, checks its height and reports the change and the new selection.
    /// Does nothing to a read-only text.
    void edit(const std::function<void(MFormattedText&)>& change);
    /// The same for what only alters how the text shows: no change is reported, and a read-only text takes it too.
    void changeView(const std::function<void(MFormattedText&)>& change);
    /// Each replaces the selection, and can be undone.
    void insertSymbol(std::u16string_view name);
    void insertPlainText(std::u16string_view text);

    // Place and size

    /// From the start to the end of the selection.
    [[nodiscard]] gfx::Rect getCaretRect() const;
    /// The height of the text and of the inset above and below it.
    [[nodiscard]] int getContentHeight() const;
    virtual void placeOverRect(const gfx::Rect& rect) = 0;
    /// The rectangles that the text flows through. Only a `CRichTextPanel` takes more than its own.
    virtual void setAreaRects(std::vector<gfx::Rect> /*areas*/) {}
    [[nodiscard]] virtual std::vector<gfx::Rect> getAreaRects() const = 0;
    [[nodiscard]] virtual bool containsPoint(gfx::Point point) const;

    /// With a fixed height, the input that makes the text too tall is undone.
    void setFixedHeight() { autoHeight_ = false; }
    void setAutoHeight() { autoHeight_ = true; }
    /// Applies that rule; a `CRichText` at once, the others after the current event.
    virtual void checkHeightNow() { scheduleHeightCheck(); }
    /// The height that the host has made room for.
    void setReferenceHeight(int height);
    void setInset(int points);

    // Drawing

    void invalidate();
    /// Draws it now.
    void redraw();
    [[nodiscard]] bool wasDrawn() const { return drawn_; }
    virtual void setDrawFrame(bool draw) { drawFrame_ = draw; }
    /// Shows the marks of spaces, tabs and paragraph ends.
    void setDisplayFlag(bool showMarks);
    virtual void hideCaret();
    virtual void showCaret();
    /// Scrolls the canvas, or the scrolling panel around it.
    void scrollCaretIntoView();

    // Input

    /// Takes the focus as soon as it has been drawn in an active window, or at once when a key comes first.
    void requestFocus();
    [[nodiscard]] bool isFocusRequested() const { return focusPending_; }
    /// Sends `kSelectionMoved`.
    void notifyEdited();

    [[nodiscard]] RichTextKind getKind() const { return kind_; }
    void setKind(RichTextKind kind) { kind_ = kind; }
    /// These two count from the next `attachText`. A field leaves Return and Tab to its window.
    virtual void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    virtual void setFieldMode(bool field) { fieldMode_ = field; }
    [[nodiscard]] bool isReadOnly() const { return readOnly_; }
    [[nodiscard]] bool isFieldMode() const { return fieldMode_; }
    void setClickableWhenReadOnly(bool clickable) { clickableWhenReadOnly_ = clickable; }
    [[nodiscard]] bool isClickableWhenReadOnly() const { return clickableWhenReadOnly_; }
    void setClickClaimed(bool claimed) { clickClaimed_ = claimed; }
    [[nodiscard]] bool isClickClaimed() const { return clickClaimed_; }

protected:
    struct Key {
        char16_t character;
        bool shift, control, command;
    };

    explicit CRichTextWidget(kit::Canvas& canvas);

    /// Its part in a message of the canvas, after everybody else's.
    void respondTo(kit::Message& message);
    /// Has `respondTo` called for as long as this object lives, for a canvas whose wrapper it is not.
    void listenToCanvas();

    /// An `RtKeyAnswer`.
    virtual std::int32_t filterKey(const Key& key) = 0;
    /// What is left for a key without Ctrl or Meta: types the operators as symbols, and refuses control characters.
    std::int32_t filterPlainKey(char16_t character);
    /// The same after the host has had its say.
    std::int32_t offerKeyToHost(char16_t character);

    /// The height rule of `setAutoHeight`.
    virtual void followTextHeight() = 0;
    /// How tall the text of a fixed-height widget may be.
    [[nodiscard]] virtual int roomForText() const;

    /// Gives the engine the present `getAreaRects`.
    void layOutAreas();
    void scheduleHeightCheck();
    void checkHeight();
    [[nodiscard]] int textHeight() const;
    /// Whether the text's height differs from that at the last call, or when it was last placed.
    bool takeHeightChange();
    [[nodiscard]] int inset() const { return inset_; }

private:
    void createControl(CDbStore* store);
    void dropControl();
    std::int32_t notifyProc(const RtNotification& notification);
    bool offerClick(const std::function<void()>& send);
    void draw(gfx::Port& port, const gfx::Rect& area);
    void drawFrame(gfx::Port& port) const;
    void refuseOverflow();
    [[nodiscard]] bool hasEngineFocus() const;
    void takeEngineFocus();
    void giveUpEngineFocus();
    void applyPendingFocus();
    /// Answers whether the text has the engine's focus now that it had only asked for.
    bool takeRequestedFocusNow();

    kit::Canvas& canvas_;
    RtWindowControl* control_ = nullptr; ///< Belongs to `text_`.
    MRefPtr<MFormattedText> text_;
    CDbStore* textStore_ = nullptr;
    std::vector<gfx::Rect> laidOutAreas_;
    std::shared_ptr<CRichTextWidget*> self_; ///< How the canvas's procedure knows that this object still lives.
    RichTextKind kind_ = RichTextKind::Full;
    int inset_ = kDefaultInset;
    int knownHeight_ = 0;
    int notifyDepth_ = 0;
    bool loading_ = false;
    bool drawn_ = false;
    bool drawFrame_ = false;
    bool autoHeight_ = true;
    bool heightCheckPending_ = false;
    bool overflowed_ = false;
    bool focusPending_ = false;
    bool textChanged_ = false;
    bool readOnly_ = false;
    bool fieldMode_ = false;
    bool clickableWhenReadOnly_ = true;
    bool clickClaimed_ = false;
};

} // namespace quillet
