/*
 * Connects a formatted text in the rich-text engine to a canvas. `attachText` builds an engine
 * control and copies the given text into it; the source itself is not edited. From then on canvas
 * messages arrive in `respondTo` and engine notifications in `notifyProc`. Height checks and focus
 * requests are only flagged at first and carried out at the canvas's next `Update`. Callbacks that
 * may outlive the widget hold the shared `self_` cell, which the destructor sets to null, and
 * `loading_` marks changes that are not the user's edits.
 */
#include "embed/ui/CRichTextWidget.h"

#include "embed/EmbedTree.h"
#include "embed/equations/TemplateLayout.h"
#include "embed/ui/RichTextAreaProc.h"
#include "model/text/MExternalFormattedText.h"
#include "model/text/TextDocuments.h"
#include "model/text/TextEngine.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Theme.h"
#include "platform/kit/Window.h"
#include "richtext/control/EmbedRecord.h"
#include "richtext/control/Events.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Display.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/Input.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/document/Settings.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/layout/Shape.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"

#include <algorithm>
#include <unordered_map>

namespace quillet {
namespace {

constexpr std::uint32_t kNotifications = RtNotifyFlag::DrawHotSpot | RtNotifyFlag::KeyTyped | RtNotifyFlag::Click |
                                         RtNotifyFlag::DoubleClick | RtNotifyFlag::MouseDrag |
                                         RtNotifyFlag::ObjectCall | RtNotifyFlag::HeightChanged;

/// The keys that type a symbol of the symbol table.
constexpr std::pair<char16_t, std::u16string_view> kSymbolKeys[] = {
    {u'+', u"~plus"}, {u'-', u"~minus"}, {u'<', u"~lt"}, {u'=', u"~equal"}, {u'>', u"~gt"}, {u'~', u"~tilde"},
};

/// Never destroyed: windows that are still open at exit outlive other statics.
auto& widgetsByCanvas() {
    static auto& widgets = *new std::unordered_map<const kit::Widget*, CRichTextWidget*>;
    return widgets;
}

/// Owns the control whose document it works on, so whoever still holds the text never finds the document gone.
class EditedText final : public MExternalFormattedText {
public:
    // The base is built first, so the document is read while `control` still holds the pointer;
    // the move comes after.
    explicit EditedText(std::unique_ptr<RtWindowControl> control)
        : MExternalFormattedText(control->document()), control_(std::move(control)) {}

private:
    std::unique_ptr<RtWindowControl> control_;
};

// Sets a variable for the length of a scope and puts back the value it found, also when an
// exception leaves the scope. Uses can therefore be nested.
template <class Value>
class ScopedValue {
public:
    ScopedValue(Value& variable, Value value) : variable_(variable), before_(std::exchange(variable, value)) {}
    ~ScopedValue() { variable_ = before_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    Value& variable_;
    Value before_;
};

/// An empty text has nothing to paste, but says how what is typed into it will look.
void copyContents(MFormattedText& copy, const MRefPtr<MFormattedText>& source) {
    const FormattedTextAccess from{source};
    if (!from) return;
    if (source->getTextLength() > 0) {
        copy.insertDocumentOf(source);
    } else {
        copy.applyTextAndParagraphStyle({source->getFontName(), source->getFontSize(), source->getTextStyle()},
                                        source->getParagraphFormat());
        FormattedTextAccess {
            copy
            } -> customData = from->customData;
    }
    copyAttachedData(*FormattedTextAccess{copy}, *from);
    // Without clearing the undo, the user's first undo could take away the text that was just
    // loaded.
    copy.setSelection(0, 0);
    copy.clearUndo();
}

/// Undo alone would take back a whole run of typing with its last key.
void takeBackLastInput(RtDocument& doc) {
    if (rtmsg::undoVerb(doc) == RtUndoVerb::Typing)
        rtmsg::typeUnit(doc, RtKeyCode::Backspace);
    else
        rtmsg::undo(doc);
}

RtShape shapeOf(const std::vector<gfx::Rect>& areas) {
    RtShape shape{.parts = areas};
    // Filling in the parts does not set the bounds, which `layOutAreas` uses as the view
    // rectangle.
    rtRecalcShapeBounds(shape);
    return shape;
}

} // namespace

CRichTextWidget::CRichTextWidget(kit::Canvas& canvas)
    : canvas_(canvas), self_(std::make_shared<CRichTextWidget*>(this)) {
    widgetsByCanvas()[&canvas] = this;
}

CRichTextWidget::~CRichTextWidget() {
    // The canvas may be gone already, so nothing is drawn or sent.
    *self_ = nullptr;
    // Searches by widget, not by canvas: a newer widget on the same canvas has taken over the
    // entry, which must then stay.
    std::erase_if(widgetsByCanvas(), [this](const auto& entry) { return entry.second == this; });
    // Comes after `self_` is cleared, so whatever the engine reports while the control is taken
    // down finds no widget to call.
    dropControl();
}

std::vector<CRichTextWidget*> CRichTextWidget::all() {
    std::vector<CRichTextWidget*> widgets;
    for (const auto& [canvas, widget] : widgetsByCanvas()) widgets.push_back(widget);
    return widgets;
}

CRichTextWidget* CRichTextWidget::of(const kit::Widget* widget) {
    const auto found = widgetsByCanvas().find(widget);
    return found == widgetsByCanvas().end() ? nullptr : found->second;
}

void CRichTextWidget::listenToCanvas() {
    canvas_.setTakesFocus(true);
    // Captures the shared cell instead of `this`, because the canvas keeps the procedure even when
    // the widget is gone.
    canvas_.addProcedure([self = self_](kit::Message& message) {
        message.passOn();
        if (*self) (*self)->respondTo(message);
    });
}

// The text

void CRichTextWidget::attachText(const MRefPtr<MFormattedText>& text) {
    const MRefPtr<MFormattedText> source = text; // it may be the very text that is being detached
    // A store set by `setTextStore` wins over that of the source. It is looked up before
    // detaching.
    CDbStore* const store = textStore_ || !source ? textStore_ : source->getStore();
    detachText();
    {
        // Copying raises change notifications. If they counted as edits, `refuseOverflow` could
        // take back part of the text being loaded.
        const ScopedValue loading{loading_, true};
        createControl(store);
        copyContents(*text_, source);
    }
    // The loaded text's height is the starting point for `takeHeightChange`, so loading alone does
    // not count as a change.
    knownHeight_ = textHeight();
    canvas_.setTakesText(true);
    scheduleHeightCheck();
    invalidate();
    // A canvas that already has the focus gets no `FocusGained` for the new text, so the focus is
    // asked for here.
    if (canvas_.hasFocus()) requestFocus();
}

void CRichTextWidget::createControl(CDbStore* store) {
    RtWindowSetup setup{.styleFlags = RtControlStyle::AutoScrollV, .options = RtOption::FixedPage};
    rtSetFlag(setup.styleFlags, RtControlStyle::ReadOnly, readOnly_);
    rtSetFlag(setup.styleFlags, RtControlStyle::AutoScrollH, fieldMode_);
    rtSetFlag(setup.options, RtOption::NoWrap, fieldMode_);
    setup.viewRect = setup.pageRect = getAreaRects().front();
    // Forgets the areas of the previous text. Otherwise `layOutAreas` below could find them equal
    // and return before giving them to the new control.
    laidOutAreas_.clear();
    // A detached document can live on with another owner and still notify. Comparing documents
    // keeps it from acting on the text shown now, and also ignores notifications sent before
    // `control_` is set.
    setup.notify = [self = self_](RtDocument& doc, const RtNotification& notification) {
        return *self && (*self)->document() == &doc ? (*self)->notifyProc(notification) : 0;
    };

    auto control = std::make_unique<RtWindowControl>(canvas_.port(), std::move(setup));
    // The text is about to take ownership of the control, and `control_` merely points into it. So
    // `control_` is usable only as long as `text_` is held.
    RtWindowControl& made = *control;
    text_ = dbNew<EditedText>(std::move(control));
    text_->setStore(store);
    control_ = &made;
    control_->invalidate = [this](const RtRect&) { invalidate(); };
    if (!dynamic_cast<kit::RichTextArea*>(&canvas_))
        control_->setCursor = [this](RtCursor cursor) {
            canvas_.setCursor(cursor == RtCursor::IBeam ? kit::Cursor::Text : kit::Cursor::Arrow);
        };
    // Only a field is scrolled by the engine; everything else lies in a panel that scrolls.
    rtmsg::setNotifyFlags(*document(), kNotifications | (fieldMode_ ? 0 : RtNotifyFlag::AutoScroll));
    setDocumentOwner(*document(), this);
    layOutAreas();
}

// Takes the text off the canvas, first copying it to `saveTo` if given. The steps need their
// order: the copy and `invalidate` both need the text, which `dropControl` gives up.
void CRichTextWidget::detachText(MFormattedText* saveTo) {
    if (!hasText()) return;
    if (saveTo) saveTo->copyFrom(text_);
    if (hasEngineFocus()) rtSetFocus(nullptr);
    invalidate();
    dropControl();
    canvas_.setTakesText(false);
    // These flags describe the old text. A leftover `drawn_`, for example, would let a new text
    // take the focus before its first drawing.
    drawn_ = textChanged_ = overflowed_ = focusPending_ = heightCheckPending_ = false;
}

void CRichTextWidget::dropControl() {
    if (!hasText()) return;
    // From here on `document()` is null, so the notify callback ignores what the engine still
    // reports about this document.
    RtWindowControl& control = *std::exchange(control_, nullptr);
    control.invalidate = nullptr;
    control.setCursor = nullptr;
    control.control().tracking = 0;
    // Others may hold the text longer than the canvas exists, so its control must no longer point
    // at the canvas's port. The callbacks cleared above capture `this` and have to go for the same
    // reason.
    control.setPort(gfx::nullPort());
    setDocumentOwner(control.document(), nullptr);
    if (rtGetFocus() == &control) rtSetFocus(nullptr);
    // Inside a notification the engine is still at work on the document.
    if (notifyDepth_ > 0) kit::whenAllHandlersReturn([kept = text_] {});
    // Destroys the control too, unless someone else still holds the text.
    text_ = nullptr;
}

MRefPtr<MFormattedText> CRichTextWidget::getText() const {
    return text_;
}

RtDocument* CRichTextWidget::document() const {
    return control_ ? &control_->document() : nullptr;
}

int CRichTextWidget::getTextLength() const {
    return text_ ? text_->getTextLength() : 0;
}

void CRichTextWidget::setTextStore(CDbStore* store) {
    textStore_ = store;
    if (text_) text_->setStore(store);
}

// Runs a change as the user's edit, so a read-only text refuses it. Setters that only alter the
// view go through `changeView` instead.
void CRichTextWidget::edit(const std::function<void(MFormattedText&)>& change) {
    if (!hasText() || readOnly_) return;
    // Keeps the text alive during the change and shows afterwards whether the change replaced it.
    // In that case the new text needs none of the steps below.
    const MRefPtr<MFormattedText> text = text_;
    hideCaret();
    change(*text);
    showCaret();
    if (text != text_) return;
    text->refreshLayout();
    invalidate();
    notifyEdited();
}

void CRichTextWidget::changeView(const std::function<void(MFormattedText&)>& change) {
    if (!hasText()) return;
    // A change of view must not be reported as a change of the text. It can still alter the
    // layout, hence the height check.
    const ScopedValue quiet{loading_, true};
    change(*text_);
    scheduleHeightCheck();
    invalidate();
}

void CRichTextWidget::insertSymbol(std::u16string_view name) {
    edit([name](MFormattedText& text) { text.insertCharacterFromString(name); });
}

void CRichTextWidget::insertPlainText(std::u16string_view units) {
    if (units.empty()) return;
    edit([&](MFormattedText& text) {
        // Has to come before the insertion, and gives its length so that undo knows how much to
        // remove.
        rtmsg::prepareUndo(*document(), RtUndoVerb::Insert, {.length = static_cast<RtOffset>(units.size())});
        text.insertPlainText(units);
    });
}

// Place and size

gfx::Rect CRichTextWidget::getCaretRect() const {
    if (!hasText()) return {};
    const RtRange selection = rtGetSelection(*document());
    // Covers both ends of the selection, so a selection over several lines gives a rectangle
    // spanning them.
    return rtGetCaretRect(*document(), selection.begin).united(rtGetCaretRect(*document(), selection.end));
}

int CRichTextWidget::textHeight() const {
    return hasText() ? rtGetDocHeight(*document()) : 0;
}

int CRichTextWidget::getContentHeight() const {
    return hasText() ? textHeight() + 2 * inset_ : 0;
}

// Answers whether the height differs from the last one known and remembers it at once, so a second
// call answers false until the text grows or shrinks again.
bool CRichTextWidget::takeHeightChange() {
    const int height = textHeight();
    return std::exchange(knownHeight_, height) != height;
}

bool CRichTextWidget::containsPoint(gfx::Point point) const {
    return std::ranges::any_of(getAreaRects(), [point](const gfx::Rect& area) { return area.contains(point); });
}

void CRichTextWidget::setReferenceHeight(int height) {
    if (hasText()) control_->control().referenceHeight = height;
}

void CRichTextWidget::setInset(int points) {
    inset_ = points;
    layOutAreas();
}

// Gives the engine the current areas. It is called before each drawing and on each layout message,
// so it returns early when nothing has moved.
void CRichTextWidget::layOutAreas() {
    if (!hasText()) return;
    std::vector<gfx::Rect> areas = getAreaRects();
    if (areas == laidOutAreas_) return;
    RtDocument& doc = *document();
    // Marks the old areas for redrawing. The call at the end does the same for the new ones, since
    // `invalidate` goes by `laidOutAreas_`.
    invalidate();
    laidOutAreas_ = std::move(areas);
    const RtShape shape = shapeOf(laidOutAreas_);
    // The engine scrolls no further than its page reaches.
    const RtShape line =
        rtNewRectShape(gfx::Rect::at(shape.bounds.topLeft(), {kUnlimitedTextWidth, shape.bounds.height()}));
    RtControl& control = control_->control();
    control.viewRect = control.pageRect = shape.bounds;
    control.state |= RtControlState::OwnPageArea;
    {
        const RtTextScope root{doc};
        // In a field the second shape is far wider than the visible one, so a long line runs on
        // past the edge and can be scrolled into view instead of breaking.
        rtSetAreaShapes(doc, &shape, fieldMode_ ? &line : &shape, nullptr);
    }
    if (!fieldMode_) doc.scrollPosition = {};
    // With a check pending the old height must stay, or `takeHeightChange` would later find no
    // difference and the host would not hear of it.
    if (!heightCheckPending_) knownHeight_ = textHeight();
    invalidate();
}

void CRichTextWidget::scheduleHeightCheck() {
    heightCheckPending_ = true;
    canvas_.scheduleUpdate();
}

void CRichTextWidget::checkHeight() {
    // Cleared first, so that a check requested while this one changes the size is kept for the
    // next update.
    heightCheckPending_ = false;
    if (!hasText() || !canvas_.isShown()) return;
    autoHeight_ ? followTextHeight() : refuseOverflow();
}

int CRichTextWidget::roomForText() const {
    return canvas_.size().height;
}

// Holds a text of fixed height to its room. With room for 100, typing that takes the text from 90
// to 110 is taken back with a beep. A text that was already at 120 when loaded has `overflowed_`
// set, so typing in it beeps but stays.
void CRichTextWidget::refuseOverflow() {
    const auto overflows = [this] { return textHeight() > roomForText(); };
    if (overflows() && textChanged_) {
        kit::beep();
        if (!overflowed_) takeBackLastInput(*document());
        invalidate();
        // Taking the input back raises a change notification that schedules another check; the
        // result is measured right below instead.
        heightCheckPending_ = false;
    }
    overflowed_ = overflows();
}

// Drawing

void CRichTextWidget::invalidate() {
    if (!hasText()) return;
    // Grown by the inset and one more, to include the frame that `drawFrame` puts just outside
    // each area.
    for (const gfx::Rect& area : laidOutAreas_) canvas_.invalidate(area.inset(-inset_ - 1, -inset_ - 1));
}

void CRichTextWidget::redraw() {
    invalidate();
    canvas_.drawNow();
}

void CRichTextWidget::draw(gfx::Port& port, const gfx::Rect& area) {
    if (!hasText()) return;
    layOutAreas();
    RtDocument& doc = *document();
    // Another port than the control's own, as in printing, gets a device of its own. Such a
    // drawing does not set `drawn_`, because nothing has appeared on the canvas.
    if (&port != &control_->port()) {
        RtDevice paper;
        rtInitDevice(doc.globals, &port, paper);
        return rtDisplay(doc, {.device = &paper}, RtDrawMode::Or);
    }
    drawn_ = true;
    rtRedrawArea(doc, area, RtDrawMode::Erase);
    if (drawFrame_) drawFrame(port);
    // A focus request that was waiting for the first drawing gets its `Update` now.
    if (focusPending_) canvas_.scheduleUpdate();
}

void CRichTextWidget::drawFrame(gfx::Port& port) const {
    const gfx::SavedPortState saved{port};
    port.resetPen();
    port.setForeColor(kit::theme::kBorder);
    for (const gfx::Rect& area : laidOutAreas_) port.frame(area.inset(-1, -1));
}

void CRichTextWidget::setDisplayFlag(bool showMarks) {
    changeView([&](MFormattedText&) { rtmsg::showInvisibles(*document(), showMarks); });
}

void CRichTextWidget::hideCaret() {
    if (hasEngineFocus()) rtDrawCaret(*document(), RtCaretVerb::ForceHide);
}

void CRichTextWidget::showCaret() {
    if (hasEngineFocus()) rtDrawCaret(*document(), RtCaretVerb::Show);
}

void CRichTextWidget::scrollCaretIntoView() {
    constexpr int kMargin = 2;
    if (!hasText()) return;
    if (fieldMode_) {
        rtScrollToShowOffset(*document(), kRtSelection, control_->control().scrollSlop, true, RtDrawMode::Best);
        return;
    }
    const gfx::Rect caret = getCaretRect().inset(-kMargin, -kMargin);
    // Looks for the nearest scrolling panel, starting with the canvas itself, and stops there. The
    // caret is in canvas coordinates, so it is shifted by the canvas's position within the panel.
    for (kit::Widget* each = &canvas_; each; each = each->parent())
        if (auto* panel = dynamic_cast<kit::ScrollPanel*>(each)) {
            const gfx::Point shift = panel == &canvas_ ? gfx::Point{} : panel->fromScreen(canvas_.toScreen({}));
            return panel->scrollIntoView(caret.translated(shift));
        }
}

// The focus

bool CRichTextWidget::hasEngineFocus() const {
    return hasText() && rtGetFocus() == control_;
}

void CRichTextWidget::requestFocus() {
    focusPending_ = true;
    canvas_.scheduleUpdate();
}

void CRichTextWidget::applyPendingFocus() {
    // The request stays pending when a condition fails: `draw` and the `Activated` message
    // schedule another update to try again.
    if (!focusPending_ || !drawn_ || !canvas_.window().isActive()) return;
    focusPending_ = false;
    canvas_.setFocus();
    // Called directly as well, since the canvas may have had the focus all along, as after
    // `attachText`.
    takeEngineFocus();
}

// Keys typed at once after the text was opened belong to it, although it has not been drawn yet.
bool CRichTextWidget::takeRequestedFocusNow() {
    if (!focusPending_ || !hasText()) return false;
    // Drawing at once meets one condition of `applyPendingFocus`. In an inactive window the focus
    // is still not taken and the answer is false.
    if (!drawn_) canvas_.drawNow();
    applyPendingFocus();
    return hasEngineFocus();
}

void CRichTextWidget::takeEngineFocus() {
    if (!hasText()) return;
    // Before the first drawing the focus is only noted; `applyPendingFocus` comes back here once
    // the text has been drawn.
    if (!drawn_) return requestFocus();
    rtClearFlag(control_->control().styleFlags, RtControlStyle::KeepHighlight);
    rtSetFocus(control_);
}

void CRichTextWidget::giveUpEngineFocus() {
    if (!hasEngineFocus()) return;
    // Keeps the selection highlighted while the focus is in the toolbar or text events are not
    // being routed. `takeEngineFocus` clears the flag again.
    rtSetFlag(control_->control().styleFlags, RtControlStyle::KeepHighlight,
              !isTextEventRoutingOn() || isFocusInToolbar());
    rtSetFocus(nullptr);
}

// Messages of the canvas, and notifications of the engine

void CRichTextWidget::notifyEdited() {
    // The zero character tells listeners that no key caused this. After `KeyDone` the same message
    // carries the typed character.
    canvas_.send(kSelectionMoved, u'\0');
}

void CRichTextWidget::respondTo(kit::Message& message) {
    // The program's own message numbers are not values of `kit::Msg`, so they are compared as
    // plain integers in a switch of their own. After both switches `richTextAreaProc` gets the
    // message too.
    switch (static_cast<int>(message.id)) {
    case kInsertSymbol.number: insertSymbol(kInsertSymbol.argumentOf(message)); break;
    case kInsertCharacter.number: insertPlainText({&kInsertCharacter.argumentOf(message), 1}); break;
    }
    switch (message.id) {
    case kit::Msg::Draw: draw(*message.port, message.rect); break;
    case kit::Msg::Layout:
        // Scheduled before laying out: with a check pending, `layOutAreas` leaves the known height
        // alone and a new height is still noticed.
        scheduleHeightCheck();
        layOutAreas();
        break;
    case kit::Msg::Update:
        // The height comes first, so the text has its final size before it takes the focus.
        if (heightCheckPending_) checkHeight();
        applyPendingFocus();
        break;
    case kit::Msg::FocusGained: takeEngineFocus(); break;
    case kit::Msg::Activated:
        if (canvas_.hasFocus()) takeEngineFocus();
        if (focusPending_) canvas_.scheduleUpdate();
        break;
    case kit::Msg::FocusLost:
        focusPending_ = false;
        giveUpEngineFocus();
        break;
    case kit::Msg::Deactivated: giveUpEngineFocus(); break;
    case kit::Msg::KeyDown:
        // The engine was offered the key before this text had the focus, and no other text took it.
        if (!rtGetFocus() && takeRequestedFocusNow())
            if (const auto event = rtEventFromKit(message)) rtHandleEvent(*event);
        break;
    default: break;
    }
    richTextAreaProc(*this, message);
}

bool CRichTextWidget::offerClick(const std::function<void()>& send) {
    // The claim is made during the send, so one left from an earlier click must be cleared first.
    // A read-only text answers true even when nobody claims the click.
    clickClaimed_ = false;
    send();
    return readOnly_ || clickClaimed_;
}

std::int32_t CRichTextWidget::notifyProc(const RtNotification& notification) {
    using Detail = RtNotification;
    // Counts how deep the engine is in notifications. `dropControl` reads it to keep a text alive
    // that a listener detaches in the middle of one.
    const ScopedValue inside{notifyDepth_, notifyDepth_ + 1};
    // Each of these reads one kind of payload, so a case may call only the one that its
    // notification carries.
    const auto record = [&]() -> RtEmbedRecord& { return notification.as<Detail::Record>().record; };
    const auto point = [&] { return notification.as<Detail::Mouse>().point; };
    const auto number = [&] { return notification.as<Detail::Number>().value; };

    switch (notification.id) {
    case RtNotice::WhoOwns: notification.as<Detail::Owner>().owner = text_.get(); break;
    case RtNotice::TakesClicks: return canvas_.window().isActive() && canvas_.isOnScreen();
    case RtNotice::Click: return readOnly_ && !clickableWhenReadOnly_;
    case RtNotice::DoubleClick: return offerClick([&] { canvas_.send(kTextDoubleClicked, point()); });
    case RtNotice::LinkClicked: return offerClick([&] { canvas_.send(kLinkClicked, number()); });
    case RtNotice::MouseDrag: canvas_.send(kSelectionDragged, point()); break;
    case RtNotice::HotSpotClick: kit::beep(); break;
    case RtNotice::KeyTyped: {
        const auto& [character, held] = notification.as<Detail::Key>();
        // With Ctrl the arrows move by words, which is the text's business, not a command key of the window.
        const bool byWord = character == RtKeyCode::Left || character == RtKeyCode::Right;
        if (byWord && (held & (RtKeyModifier::Control | RtKeyModifier::Command)) != 0) return RtKeyAnswer::Type;
        return filterKey({character, (held & RtKeyModifier::Shift) != 0, (held & RtKeyModifier::Control) != 0,
                          (held & RtKeyModifier::Command) != 0});
    }
    case RtNotice::KeyDone: canvas_.send(kSelectionMoved, static_cast<char16_t>(number())); break;
    case RtNotice::FocusTaken:
        if (!canvas_.hasFocus()) canvas_.setFocus();
        break;
    case RtNotice::TextChanged:
        // Loading and changes of view end here, so listeners hear only of real edits.
        if (loading_) break;
        textChanged_ = true;
        scheduleHeightCheck();
        canvas_.send(kTextChanged);
        break;
    case RtNotice::HeightChanged:
        if (!loading_) scheduleHeightCheck();
        break;
    case RtNotice::MeasureSubref: canvas_.send(kMeasureEmbed, record()); break;
    case RtNotice::DrawHotSpot: canvas_.send(kDrawEmbed, record()); break;
    case RtNotice::DrawSubref:
        // Embeds with a resource code are drawn by whoever listens to the canvas, templates right
        // here. Their guides are left out in a read-only text and in print.
        if (const TemplateCode code{record().templateCode}; isResourceCode(code))
            canvas_.send(kDrawEmbed, record());
        else if (code != TemplateCode::None)
            drawTemplateDecorations(record(), readOnly_ || kit::isPrintingWidget() ? Guides::Hidden : Guides::Shown);
        break;
    case RtNotice::ObjectCall: canvas_.send(kEmbedCalled, notification.as<Detail::Object>().record); break;
    default: break;
    }
    return 0;
}

std::int32_t CRichTextWidget::filterPlainKey(char16_t character) {
    const bool isEditingKey =
        character == RtKeyCode::Backspace || character == RtKeyCode::Tab || character == RtKeyCode::Return;
    // Of the characters below the arrow keys, only Backspace, Tab and Return are meant for the
    // text.
    if (character < RtKeyCode::Left && !isEditingKey) return RtKeyAnswer::PassOn;
    const auto* symbol = std::ranges::find(kSymbolKeys, character, [](const auto& each) { return each.first; });
    // A plain letter is typed as it is, while '+' inserts the symbol "~plus" and answers
    // `Handled`, so the engine does not type the character a second time.
    if (symbol == std::end(kSymbolKeys)) return RtKeyAnswer::Type;
    insertSymbol(symbol->second);
    return RtKeyAnswer::Handled;
}

std::int32_t CRichTextWidget::offerKeyToHost(char16_t character) {
    char16_t offered = character;
    // A listener takes the key by setting `offered` to 0. Any other value it leaves there is
    // ignored, as the original character is used below. The listener may also have detached the
    // text, in which case nothing is left to type into.
    canvas_.send(kCharacterTyped, offered);
    return offered == 0 || !hasText() ? RtKeyAnswer::Handled : filterPlainKey(character);
}

} // namespace quillet
