/*
 * Drives the kit's windows by handing Qt mouse, key, drop and input method events and then running
 * the event loop until the program is quiet. A typical mouse action finds its widget by name, has
 * reach() refuse what a user could not work, scrolls the point into view, sends the events and
 * settles. Modal windows and pop-up menus arrive through operate() and the menu form of pick(),
 * which take the steps queued by expectDialog() and expectPopupMenu(). Scripts can nest: the last
 * entry of scripted_ is the window that keys and menu choices go to and the first one searched for
 * names.
 */
#include "support/WindowDriver.h"

#include "platform/kit/Resources.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/MenuNative.h"
#include "platform/kit/qt/Native.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QTabBar>
#include <QThread>
#include <QWindow>
#include <qtestkeyboard.h>
#include <qtestmouse.h>

#include <algorithm>

namespace quillet::test {

namespace {

using namespace std::chrono_literals;

// The limit for waitUntil(), which returns as soon as its condition holds, so a passing test does
// not pay for a generous value.
constexpr auto kPatience = 20s;
/// Added to a press's time stamp, so that it never makes a double click with the one before.
constexpr int kPauseBeforeClickMs = 1000;

// The names cross over: the kit's command becomes Qt's Control and its control becomes Qt's Meta.
Qt::KeyboardModifiers toQt(kit::Modifiers held) {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, held.shift).setFlag(Qt::ControlModifier, held.command);
    return modifiers.setFlag(Qt::AltModifier, held.option).setFlag(Qt::MetaModifier, held.control);
}

/// The middle of the point's square.
QPoint onScreen(const kit::Widget& widget, gfx::Point point) {
    // Points count from the start of the content, so the origin is taken off first. With an origin
    // of {0, 100}, point {10, 120} is seen at {10, 20}; its middle {10.5, 20.5} is then scaled to
    // pixels and rounded down.
    const gfx::Point seen = point - widget.native().origin();
    const QPointF pixel = QPointF{seen.x + 0.5, seen.y + 0.5} * kit::kPixelsPerPoint;
    return widget.native().face->mapToGlobal(QPoint{qFloor(pixel.x()), qFloor(pixel.y())});
}

// `part` is in Qt pixels of the widget, whereas onScreen() takes kit points.
QPoint middleOf(const QWidget& widget, const QRect& part) {
    return widget.mapToGlobal(part.center());
}

void scrollTo(kit::Widget& widget, gfx::Point point) {
    // Starts at the widget itself, which may be a scroller, and goes outwards. The point is
    // converted through the screen anew for each scroller, because the one inside it may just have
    // moved it.
    for (kit::Widget* each = &widget; each; each = each->parent())
        if (auto* scroller = dynamic_cast<kit::ScrollPanel*>(each))
            scroller->scrollIntoView(gfx::Rect::at(scroller->fromScreen(widget.toScreen(point)), {1, 1}));
}

/// A point of the cell that is in view even when the cell is larger than the list.
gfx::Point pointIn(const kit::ListBox& list, kit::Cell cell) {
    const gfx::Rect rect = list.contentRect(cell);
    EXPECT_FALSE(rect.isEmpty()) << list.name() << " has no cell " << cell.row << ", " << cell.column;
    // A cell of 200 by 18 is hit 30 across and 9 down, one of 20 by 10 at its middle, 10 and 5. A
    // missing cell fails the test but still yields a point, so callers carry on.
    return {rect.left + std::min(rect.width() / 2, 30), rect.top + std::min(rect.height() / 2, 9)};
}

void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text, kit::Window& front) {
    // The release goes to the same window pointer as the press, so the window has to outlive a
    // press that closes it.
    const kit::HandlerScope keepsWindowsAlive;
    // An open pop-up takes the keys before the front window does. Picking from a combo box relies
    // on this when it presses Return.
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* window = (popup ? popup : front.native().outer->window())->windowHandle();
    QTest::simulateEvent(window, true, key, modifiers, text, false);
    QTest::simulateEvent(window, false, key, modifiers, text, false);
}

void sendCharacter(char32_t character, kit::Window& front) {
    const bool isReturn = character == U'\n' || character == U'\r';
    // Qt's letter keys have the codes of the capitals, so "a" and "A" both send Key_A; they differ
    // in the Shift modifier and in the text.
    const int key = isReturn             ? Qt::Key_Return
                    : character == U'\t' ? Qt::Key_Tab
                                         : static_cast<int>(QChar::toUpper(character));
    sendKey(key, QChar::isUpper(character) ? Qt::ShiftModifier : Qt::NoModifier, QString::fromUcs4(&character, 1),
            front);
}

// The enter event must come first, since Qt passes a drop to the widget that took the drag. Both
// events are handled before this returns, so callers can keep `data` on the stack.
void dropOn(kit::Widget& widget, gfx::Point point, const QMimeData& data) {
    QWidget& window = *widget.native().outer->window();
    const QPoint where = window.mapFromGlobal(onScreen(widget, point));
    QDragEnterEvent enter{where, Qt::CopyAction, &data, Qt::LeftButton, {}};
    QDropEvent drop{where, Qt::CopyAction, &data, Qt::LeftButton, {}};
    const kit::HandlerScope keepsWindowsAlive;
    QApplication::sendEvent(window.windowHandle(), &enter);
    QApplication::sendEvent(window.windowHandle(), &drop);
}

} // namespace

/// Events go to the window, as the desktop's do; Qt finds the widget.
struct WindowDriver::Mouse {
    // Remembers the window, point, modifiers and button, so that a later release() matches this
    // press.
    void press(const QWidget& widget, QPoint point, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton pressed = Qt::LeftButton, int pause = kPauseBeforeClickMs) {
        window = widget.window()->windowHandle();
        at = point;
        held = modifiers;
        button = pressed;
        const kit::HandlerScope keepsWindowsAlive;
        QTest::mousePress(window, button, held, window->mapFromGlobal(at), pause);
    }
    // The position is kept even when there is no window to send the move to.
    void move(QPoint point) {
        at = point;
        if (window) QTest::mouseMove(window, window->mapFromGlobal(at));
    }
    void release() {
        const kit::HandlerScope keepsWindowsAlive;
        if (window) QTest::mouseRelease(window, button, held, window->mapFromGlobal(at));
    }
    // Leaves the remembered press alone. A widget whose top-level window has no native handle yet
    // is skipped silently.
    void click(const QWidget& widget, QPoint point, Qt::KeyboardModifiers modifiers = {}) {
        const kit::HandlerScope keepsWindowsAlive;
        const QPointer<QWindow> clicked = widget.window()->windowHandle();
        if (!clicked) return;
        QTest::mouseClick(clicked, Qt::LeftButton, modifiers, clicked->mapFromGlobal(point), kPauseBeforeClickMs);
    }

    // Becomes null when the window is destroyed, for instance in the middle of a drag; move() and
    // release() then send nothing.
    QPointer<QWindow> window;
    QPoint at;
    Qt::KeyboardModifiers held;
    Qt::MouseButton button = Qt::LeftButton;
};

WindowDriver::WindowDriver() : mouse_(std::make_unique<Mouse>()) {
    kit::start();
    kit::setCurrentModifiers({});
}

// The list is asked for again in each round, because closing one window may close others. The loop
// ends when the list is empty, so close() has to take a window off it. Settling afterwards handles
// the deletions that are still waiting.
WindowDriver::~WindowDriver() {
    while (!kit::allWindows().empty()) kit::runInErrorFrame([] { kit::allWindows().front()->close(); });
    settle();
}

void WindowDriver::expectDialog(std::string name, std::function<void()> script) {
    // The quotes are part of the subject: operate() puts them around the window's name too, and
    // the two must match.
    addStep({.kind = "dialog", .subject = '"' + name + '"', .script = std::move(script)});
}

void WindowDriver::expectPopupMenu(std::optional<kit::Id> item) {
    addStep({.kind = "menu", .item = item});
}

bool WindowDriver::operate(kit::Window& modalWindow) {
    // With no step to take, the window is ended at once, so that an unexpected dialog does not
    // wait for an answer.
    const std::optional<Step> step = takeStep("dialog", '"' + modalWindow.name() + '"');
    if (!step) {
        modalWindow.endModal();
        return true;
    }
    // Pushed before settling and running the script, so that lookups and keys already go to this
    // window. A script may open another modal window, which comes back into operate() and is
    // pushed on top.
    scripted_.push_back(&modalWindow);
    settle();
    runScript(*step);
    scripted_.pop_back();
    EXPECT_FALSE(modalWindow.isRunningModal()) << "The script left " << modalWindow.name() << " open.";
    modalWindow.endModal();
    return true;
}

// `chosen` is left alone when there is no step or the item is disabled. A step without an item
// assigns an empty value, which dismisses the menu.
bool WindowDriver::pick(kit::Menu& menu, std::optional<kit::Id>& chosen) {
    const std::optional<Step> step = takeStep("menu", "");
    if (step && step->item && !menu.isEnabled(*step->item))
        ADD_FAILURE() << "Item " << step->item->value << " of the pop-up menu cannot be chosen.";
    else if (step)
        chosen = step->item;
    return true;
}

// Looking

std::vector<kit::Window*> WindowDriver::reachableWindows() const {
    std::vector<kit::Window*> windows = kit::allWindows();
    std::erase_if(windows, [](const kit::Window* each) { return !each->isOnScreen(); });
    // The scripted window goes to the front and may then be in the list twice, which does not
    // matter to a search that stops at the first match. The windows behind it stay in the list: a
    // script may look at them, and reach() refuses to work them.
    if (!scripted_.empty()) windows.insert(windows.begin(), scripted_.back());
    return windows;
}

kit::Widget& WindowDriver::widget(std::string_view name) const {
    for (kit::Window* window : reachableWindows()) {
        if (name == window->name()) return *window;
        // "Main.List" is looked up as "List" in the window Main, but as the whole path in any
        // other window that comes before it. A plain name goes to the first window that has it.
        const bool qualified = name.starts_with(window->name() + '.');
        if (kit::Widget* found = window->findWidget(qualified ? name.substr(window->name().size() + 1) : name))
            return *found;
    }
    throw std::runtime_error("No window on screen has a widget " + std::string{name});
}

kit::Window* WindowDriver::findWindow(std::string_view resourceName) const {
    const std::vector<kit::Window*> windows = reachableWindows();
    const auto found = std::ranges::find(windows, resourceName, &kit::Window::name);
    return found != windows.end() ? *found : nullptr;
}

kit::Window& WindowDriver::frontWindow() const {
    // While a script runs, its window counts as the front one whatever the kit reports.
    kit::Window* front = scripted_.empty() ? kit::frontWindow() : scripted_.back();
    return front ? *front : throw std::runtime_error("No window is on screen");
}

std::string WindowDriver::text(std::string_view name) const {
    kit::Widget& found = widget(name);
    if (const auto* label = dynamic_cast<kit::Label*>(&found)) return kit::Text{label->text()}.utf8();
    if (const auto* button = dynamic_cast<kit::Button*>(&found)) return kit::Text{button->text()}.utf8();
    if (const auto* box = dynamic_cast<kit::ComboBox*>(&found)) return kit::Text{box->text()}.utf8();
    // Whatever is not a label, button or combo box is taken for a text field.
    return kit::Text{found.as<kit::TextField>().text()}.utf8();
}

bool WindowDriver::isChecked(std::string_view name) const {
    const auto* radio = dynamic_cast<kit::RadioButton*>(&widget(name));
    return radio ? radio->isChecked() : get<kit::CheckBox>(name).isChecked();
}

std::string WindowDriver::focus() const {
    const kit::Widget* focused = frontWindow().focusWidget();
    // Empty when nothing has the focus.
    return focused ? focused->name() : std::string{};
}

bool WindowDriver::isMenuItemEnabled(kit::Id item) {
    settle();
    kit::Window& window = frontWindow();
    // Gives the program its chance to update the items, as opening the menu would; otherwise the
    // state read below could be out of date. A window without a menu bar yields false.
    kit::runInErrorFrame([&] { window.send(kit::Msg::MenuOpening); });
    return window.menuBar() && window.menuBar()->isEnabled(item);
}

std::vector<std::string> WindowDriver::rows(std::string_view list, int column) const {
    const auto& box = get<kit::ListBox>(list);
    std::vector<std::string> texts;
    // Rows count from 1 up to and including rowCount(), so an empty list gives no texts.
    for (int row = 1; row <= box.rowCount(); ++row) texts.push_back(kit::Text{box.cellText({row, column})}.utf8());
    return texts;
}

void WindowDriver::screenshot(const std::string& path) {
    settle();
    kit::saveScreenshot(frontWindow(), path);
}

// The mouse

kit::Widget* WindowDriver::reach(std::string_view name) {
    settle();
    kit::Widget& found = widget(name);
    QWidget& window = *found.native().outer->window();
    // Compares top-level windows, so a widget nested deep inside the scripted window still counts
    // as part of it.
    const bool blocked = !scripted_.empty() && &found.window().topWindow() != scripted_.back();
    if (blocked || !found.isOnScreen() || !found.isEnabled()) {
        ADD_FAILURE() << name << " is "
                      << (blocked              ? "behind a modal window"
                          : found.isOnScreen() ? "disabled"
                                               : "hidden");
        return nullptr;
    }
    // The window must be active before input is sent, and the activation needs its own settling.
    // Pop-ups are worked without being activated.
    if (!window.isActiveWindow() && window.windowType() != Qt::Popup) {
        found.window().topWindow().activate();
        settle();
    }
    return &found;
}

void WindowDriver::click(std::string_view name) {
    const kit::Widget& target = widget(name);
    settle();
    // A check box may be wider than the part of it that reacts.
    const bool hasMark = dynamic_cast<const kit::CheckBox*>(&target) || dynamic_cast<const kit::RadioButton*>(&target);
    const gfx::Size size = kit::toPoints(target.native().face->size());
    // The origin is added because onScreen() takes it off again, which leaves the middle of the
    // visible part. A button of 200 by 20 is hit at 100, 10 and a check box of that size at 5, 10.
    clickAt(name, target.native().origin() + gfx::Point{hasMark ? 5 : size.width / 2, size.height / 2});
}

void WindowDriver::clickAt(std::string_view name, gfx::Point point, kit::Modifiers held) {
    if (kit::Widget* target = reach(name)) {
        // Scrolling has to come before onScreen(), as it changes where the point is on the screen.
        scrollTo(*target, point);
        mouse_->click(*target->native().outer, onScreen(*target, point), toQt(held));
    }
    settle();
}

void WindowDriver::doubleClickAt(std::string_view name, gfx::Point point) {
    if (kit::Widget* target = reach(name)) {
        scrollTo(*target, point);
        const kit::HandlerScope keepsWindowsAlive;
        QWindow* window = target->native().outer->window()->windowHandle();
        const QPoint where = window->mapFromGlobal(onScreen(*target, point));
        // The pause goes on the move, because the two presses that follow must stay close together
        // to count as a double click.
        QTest::mouseMove(window, where, kPauseBeforeClickMs);
        QTest::mouseDClick(window, Qt::LeftButton, {}, where);
    }
    settle();
}

void WindowDriver::rightClickAt(std::string_view name, gfx::Point point) {
    if (kit::Widget* target = reach(name)) {
        scrollTo(*target, point);
        // Mouse::click() knows just the left button, so this is put together from a press and a
        // release.
        mouse_->press(*target->native().outer, onScreen(*target, point), {}, Qt::RightButton);
        mouse_->release();
    }
    settle();
}

void WindowDriver::clickCell(std::string_view list, kit::Cell cell, kit::Modifiers held) {
    // The cell's place is worked out before clickAt() gets to settle, so waiting changes to the
    // list must be handled here.
    settle();
    clickAt(list, pointIn(get<kit::ListBox>(list), cell), held);
}

void WindowDriver::doubleClickCell(std::string_view list, kit::Cell cell) {
    settle();
    doubleClickAt(list, pointIn(get<kit::ListBox>(list), cell));
}

void WindowDriver::clickExpandControl(std::string_view outline, int row) {
    settle();
    const auto& list = get<kit::ListBox>(outline);
    // Aims at the middle of the band left of the first column: with a left edge of 40 and a band
    // of 16, x is 32.
    clickAt(outline, {list.contentRect({row, 1}).left - kit::ListBox::kExpandBand / 2, pointIn(list, {row, 1}).y});
}

void WindowDriver::clickPaletteCell(std::string_view palette, int index) {
    clickAt(palette, get<kit::Palette>(palette).cellRect(index).center());
}

void WindowDriver::clickTool(std::string_view toolbar, kit::Id item) {
    const kit::Widget* bar = reach(toolbar);
    // The buttons are found by object name, which is the item's number in decimal, such as "120"
    // for item 120. If reach() has already failed, the test gets a second failure below.
    const auto* button = bar ? bar->native().outer->findChild<QAbstractButton*>(QString::number(item.value)) : nullptr;
    if (button && button->isEnabled() && button->isVisible())
        mouse_->click(*button, middleOf(*button, button->rect()));
    else
        ADD_FAILURE() << "Item " << item.value << " of " << toolbar << " cannot be pressed.";
    settle();
}

void WindowDriver::clickTab(std::string_view notebook, int page) {
    const kit::Widget* book = reach(notebook);
    // Direct children only, so that the tabs of a notebook inside one of the pages are not taken
    // by mistake. Pages count from 0, and one out of range ends in the failure below.
    const auto* tabs = book ? book->native().outer->findChild<QTabBar*>({}, Qt::FindDirectChildrenOnly) : nullptr;
    if (tabs && tabs->isTabEnabled(page) && tabs->isTabVisible(page))
        mouse_->click(*tabs, middleOf(*tabs, tabs->tabRect(page)));
    else
        ADD_FAILURE() << "Page " << page << " of " << notebook << " cannot be chosen.";
    settle();
}

void WindowDriver::setChecked(std::string_view checkBox, bool checked) {
    if (isChecked(checkBox) != checked) click(checkBox);
}

void WindowDriver::pick(std::string_view comboBox, const kit::Text& item) {
    kit::Widget* target = reach(comboBox);
    if (!target) return;
    auto& box = target->as<kit::ComboBox>();
    auto& widget = box.native().as<QComboBox>();
    // Clicks 8 pixels in from the right edge, where the arrow is; in an editable box a click
    // further left would go into the text.
    mouse_->click(widget, widget.mapToGlobal(QPoint{widget.width() - 8, widget.height() / 2}));
    settle();
    const int index = box.findText(item);
    if (!widget.view()->isVisible() || !box.isItemEnabled(index)) {
        ADD_FAILURE() << item.utf8() << " cannot be picked in " << comboBox;
        // The list is closed again, since an open pop-up would take the keys meant for the next
        // action.
        return box.closeList();
    }
    // This just moves the highlight. The Return that follows reaches the open list and makes the
    // choice as a user would.
    widget.view()->setCurrentIndex(widget.model()->index(index, 0));
    press("Return");
}

void WindowDriver::chooseMenu(kit::Id item) {
    if (!isMenuItemEnabled(item)) {
        ADD_FAILURE() << "Menu item " << item.value << " cannot be chosen in " << frontWindow().name();
        return;
    }
    // The menu bar can't be null here, as isMenuItemEnabled() returns false without one.
    frontWindow().menuBar()->native().find(item)->trigger();
    settle();
}

void WindowDriver::closeWindow() {
    settle();
    frontWindow().native().outer->close();
    settle();
}

void WindowDriver::drag(std::string_view from, gfx::Point start, std::string_view to, gfx::Point end) {
    pressMouse(from, start);
    // A drag starts once the pointer has gone some way from the press, so the first move is 12
    // points within the source.
    moveMouse(from, start + gfx::Point{12, 0});
    // moveMouse() does not scroll, so the target is brought into view here, after the drag has
    // begun.
    scrollTo(widget(to), end);
    moveMouse(to, end);
    releaseMouse();
}

void WindowDriver::pressMouse(std::string_view name, gfx::Point point, kit::Modifiers held) {
    if (kit::Widget* target = reach(name)) {
        scrollTo(*target, point);
        mouse_->press(*target->native().outer, onScreen(*target, point), toQt(held));
    }
    settle();
}

void WindowDriver::moveMouse(std::string_view name, gfx::Point point) {
    const kit::Widget& target = widget(name);
    // With a button down, moves keep going to the window that was pressed, even over another one;
    // with none down, they go to the window under the pointer's new target.
    if (QApplication::mouseButtons() == Qt::NoButton) mouse_->window = target.native().outer->window()->windowHandle();
    // A hand never arrives in one step, and the first may only start a drag.
    mouse_->move(onScreen(target, point) - QPoint{1, 0});
    mouse_->move(onScreen(target, point));
    settle();
}

void WindowDriver::releaseMouse() {
    mouse_->release();
    settle();
}

void WindowDriver::dropFiles(std::string_view name, gfx::Point point, const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    QMimeData data;
    data.setUrls(urls);
    if (kit::Widget* target = reach(name)) dropOn(*target, point, data);
    settle();
}

void WindowDriver::dropText(std::string_view name, gfx::Point point, const kit::Text& text) {
    QMimeData data;
    data.setText(kit::toQt(text));
    if (kit::Widget* target = reach(name)) dropOn(*target, point, data);
    settle();
}

// The keyboard

void WindowDriver::press(std::string_view keys) {
    for (const QString& name : kit::toQt(keys).split(u' ', Qt::SkipEmptyParts)) {
        // Each key may open or close a window, so the front one is looked up afresh after
        // settling.
        settle();
        const QKeyCombination combination = QKeySequence{name}[0];
        const Qt::KeyboardModifiers held = combination.keyboardModifiers();
        const bool shifted = held.testFlag(Qt::ShiftModifier);
        // Qt reports Shift+Tab as a key of its own, Backtab.
        const int key = combination.key() == Qt::Key_Tab && shifted ? Qt::Key_Backtab : combination.key();
        EXPECT_NE(key, Qt::Key_unknown) << "There is no key " << name.toStdString();
        // Key codes up to ydiaeresis are Latin-1 characters, and keys such as Return lie above
        // them. So "A" carries the text "a", "Shift+A" carries "A", and "Ctrl+A" and "Return"
        // carry none.
        const bool prints = key <= Qt::Key_ydiaeresis && !held.testFlag(Qt::ControlModifier);
        sendKey(key, held, prints ? QString{shifted ? QChar{key} : QChar{key}.toLower()} : QString{}, frontWindow());
    }
    settle();
}

void WindowDriver::type(const kit::Text& text) {
    settle();
    // Goes by whole code points, so a character outside the basic plane is one key press and not
    // two surrogates.
    for (const char32_t character : kit::toQt(text).toUcs4()) {
        sendCharacter(character, frontWindow());
        settle();
    }
}

void WindowDriver::chooseMenuThenType(kit::Id item, const kit::Text& text) {
    if (!isMenuItemEnabled(item)) {
        ADD_FAILURE() << "Menu item " << item.value << " cannot be chosen in " << frontWindow().name();
        return;
    }
    // There is no settling from here to the last character, which sets this apart from
    // chooseMenu() followed by type().
    frontWindow().menuBar()->native().find(item)->trigger();
    for (const char32_t character : kit::toQt(text).toUcs4()) sendCharacter(character, frontWindow());
    settle();
}

void WindowDriver::enter(std::string_view name, const kit::Text& text) {
    // Without this return, the keys below would go to whatever has the focus and change the wrong
    // field.
    if (!reach(name)) return;
    clickAt(name, {8, widget(name).size().height / 2});
    press("Ctrl+A");
    // Typing an empty text would leave the old one selected but still there, so it is deleted
    // instead.
    text.empty() ? press("Backspace") : type(text);
}

void WindowDriver::paste(const kit::Text& text) {
    QApplication::clipboard()->setText(kit::toQt(text));
    press("Ctrl+V");
}

void WindowDriver::compose(const kit::Text& text) {
    settle();
    QInputMethodEvent event;
    event.setCommitString(kit::toQt(text));
    // Goes straight to the focus widget without any key event, so something in the front window
    // must have the focus.
    QApplication::sendEvent(frontWindow().native().outer->focusWidget(), &event);
    settle();
}

// Time

void WindowDriver::settle() {
    constexpr int kLeastRounds = 3;
    constexpr int kMostRounds = 10000;
    // Runs at least three rounds even when no work is reported, as handling one event can post
    // another. The upper limit stops work that keeps renewing itself from hanging the test.
    for (int round = 0; round < kLeastRounds || (kit::hasWaitingWork() && round < kMostRounds); ++round)
        QApplication::processEvents();
}

void WindowDriver::waitUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline{kPatience};
    for (settle(); !condition() && !deadline.hasExpired(); settle()) QThread::msleep(2);
    // The condition is evaluated once more here, so it must be one that can be asked repeatedly
    // without changing its answer.
    EXPECT_TRUE(condition()) << "What the test waits for never happened.";
}

} // namespace quillet::test
