/*
 * Shows a row of icon buttons and turns presses into commands for the window. Each item is an
 * Entry found by its id, and its button lives in the bar's layout. A click sends Msg::ToolPressed
 * with the id; when that reaches handleByDefault(), the item's menu is opened or its own command
 * is used, and the result goes to the window.
 */
#include "platform/kit/Toolbar.h"

#include "platform/kit/Window.h"
#include "platform/kit/qt/Native.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr int kIconSize = 20;

/// Down only when the program says so.
class ToolButton final : public QToolButton {
    // A checkable button would otherwise toggle with each click; this leaves the state to
    // setItemDown().
    void nextCheckState() override {}
};

/// Before the stretch that keeps everything at the left.
void append(QWidget& bar, QWidget* item) {
    // The stretch added in the constructor stays last: with two buttons the count is 3, so the new
    // item goes in at index 2.
    auto* row = static_cast<QHBoxLayout*>(bar.layout());
    row->insertWidget(row->count() - 1, item);
}

} // namespace

// Owns the menu but not the button, which belongs to the bar widget. shown is kept apart because a
// button's own visibility is also false while its window is hidden.
struct Toolbar::Entry {
    Id id;
    std::optional<Id> command;
    std::unique_ptr<Menu> menu;
    QToolButton* button;
    bool shown = true;
};

Toolbar::Toolbar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout{bar};
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(2);
    row->addStretch();
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    native().attach(bar);
    native().insertChild = [bar](QWidget* child) {
        // Keeps the Tab key from stopping at controls in the bar; they still take focus by a
        // click.
        if (child->focusPolicy() & Qt::TabFocus) child->setFocusPolicy(Qt::ClickFocus);
        append(*bar, child);
    };
}

// Defined here because destroying the entries needs the complete Entry.
Toolbar::~Toolbar() = default;

void Toolbar::addItem(const Item& item) {
    auto* button = new ToolButton;
    button->setObjectName(QString::number(item.id.value));
    button->setAutoRaise(true);
    button->setCheckable(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize({kIconSize, kIconSize});
    append(*native().outer, button);
    button->setIcon(toQt(item.icon));
    button->setText(toQt(item.text));
    button->setToolButtonStyle(item.text.empty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);

    auto menu = item.menu.empty() ? nullptr : std::make_unique<Menu>(item.menu);
    entries_.push_back(std::make_unique<Entry>(Entry{item.id, item.command, std::move(menu), button}));
    // Must follow the push_back(), because it looks the entry up by id.
    setItemTip(item.id, item.tip);
    native().onSignal(button, &QToolButton::clicked, [this, id = item.id] {
        Message message{Msg::ToolPressed};
        message.item = id;
        send(message);
    });
}

void Toolbar::addSeparator() {
    auto* line = new QFrame;
    line->setFrameStyle(QFrame::VLine | QFrame::Plain);
    line->setForegroundRole(QPalette::Midlight);
    line->setFixedSize(11, kIconSize);
    append(*native().outer, line);
}

// Returns null for an unknown id, which the setters ignore and the queries answer with false or an
// empty value. Of duplicate ids the first is found.
Toolbar::Entry* Toolbar::entry(Id id) const {
    const auto found = std::ranges::find(entries_, id, [](const auto& each) { return each->id; });
    return found != entries_.end() ? found->get() : nullptr;
}

bool Toolbar::contains(Id id) const {
    return entry(id) != nullptr;
}

std::vector<Id> Toolbar::itemIds() const {
    std::vector<Id> ids;
    for (const auto& each : entries_) ids.push_back(each->id);
    return ids;
}

void Toolbar::setItemEnabled(Id id, bool enabled) {
    if (contains(id)) entry(id)->button->setEnabled(enabled);
}

bool Toolbar::isItemEnabled(Id id) const {
    return contains(id) && entry(id)->button->isEnabled();
}

void Toolbar::setItemDown(Id id, bool down) {
    if (contains(id)) entry(id)->button->setChecked(down);
}

bool Toolbar::isItemDown(Id id) const {
    return contains(id) && entry(id)->button->isChecked();
}

void Toolbar::setItemShown(Id id, bool shown) {
    if (contains(id) && std::exchange(entry(id)->shown, shown) != shown) entry(id)->button->setVisible(shown);
}

bool Toolbar::isItemShown(Id id) const {
    return contains(id) && entry(id)->shown;
}

void Toolbar::setItemTip(Id id, const Text& tip) {
    if (!contains(id)) return;
    entry(id)->button->setToolTip(toQt(tip));
    // Gives screen readers a name even for a button that shows only an icon.
    entry(id)->button->setAccessibleName(toQt(tip));
}

std::u16string Toolbar::itemTip(Id id) const {
    return contains(id) ? entry(id)->button->toolTip().toStdU16String() : std::u16string{};
}

void Toolbar::setItemIcon(Id id, const Icon& icon) {
    if (contains(id)) entry(id)->button->setIcon(toQt(icon));
}

gfx::Rect Toolbar::itemScreenRect(Id id) const {
    // An unknown id yields the rectangle of the whole bar.
    if (!contains(id)) return screenRect();
    const QWidget& button = *entry(id)->button;
    return toPoints(QRect{button.mapToGlobal(QPoint{}), button.size()});
}

Menu* Toolbar::itemMenu(Id id) const {
    return contains(id) ? entry(id)->menu.get() : nullptr;
}

void Toolbar::handleByDefault(Message& message) {
    const Entry* pressed = message.id == Msg::ToolPressed ? entry(message.item) : nullptr;
    if (!pressed) return Widget::handleByDefault(message);
    const gfx::Rect place = itemScreenRect(pressed->id);
    // The menu opens at the button's lower left corner and takes precedence over the item's own
    // command. If neither yields a command, nothing is sent.
    if (const auto command = pressed->menu ? pressed->menu->popUp({place.left, place.bottom}) : pressed->command)
        window().sendCommand(*command);
}

} // namespace quillet::kit
