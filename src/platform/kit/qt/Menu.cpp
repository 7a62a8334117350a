/*
 * Builds menu bars and pop-up menus out of Qt actions and lets the program address their items by
 * ID. A description resource or the add methods create the actions, and an index from ID to action
 * serves the later calls, which pass over an unknown ID. In a window's menu a chosen item sends
 * its ID to that window as a command; a pop-up menu returns it from popUp instead. After items are
 * added, removed, shown or hidden, hideEmptySubmenus has to run: it hides the submenus that have
 * nothing to offer and brings back those that do.
 */
#include "platform/kit/Menu.h"

#include "platform/kit/EventLoop.h"
#include "platform/kit/User.h"
#include "platform/kit/Window.h"
#include "platform/kit/loader/Description.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/MenuNative.h"
#include "platform/kit/qt/Native.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet::kit {

namespace {

constexpr const char* kHiddenByProgram = "hiddenByProgram";
constexpr const char* kMarked = "marked";

bool isLeaf(const QAction& action) {
    return !action.isSeparator() && !action.menu();
}

void forEachLeaf(const QWidget& within, const std::function<void(QAction&)>& visit) {
    for (QAction* action : within.actions()) {
        if (action->menu()) forEachLeaf(*action->menu(), visit);
        if (isLeaf(*action)) visit(*action);
    }
}

/// The item that opens the menu which holds `action`.
const QAction* above(const QAction& action) {
    // A submenu's own action has that submenu as its QObject parent, so the way up has to start
    // from the submenu's parent instead. It ends at a menu bar, or at the root of a pop-up menu,
    // which has no parent.
    const QObject* holder = action.menu() ? action.menu()->parent() : action.parent();
    const auto* menu = qobject_cast<const QMenu*>(holder);
    return menu && menu->parent() ? menu->menuAction() : nullptr;
}

/// A window in front of its owner hears the owner's menu keys too, as Qt lets a tool window do, so that the owner's
/// commands stay at hand there. Where both menus know a key, Qt would choose neither: the item of the window that the
/// user works in is the one chosen.
class MenuAction final : public QAction {
public:
    MenuAction(const QIcon& icon, const QString& text, QWidget* into) : QAction(icon, text, into) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::Shortcut || !static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QAction::event(event);
        // Qt tells only one of them, whichever window it belongs to.
        if (QWidget* active = QApplication::activeWindow())
            for (MenuAction* each : active->findChildren<MenuAction*>())
                if (each->shortcut() == shortcut() && each->isEnabled() && each->isVisible()) {
                    each->activate(Trigger);
                    break;
                }
        // Counts as handled even when no item matched, so the ambiguous key then does nothing.
        return true;
    }
};

void addSeparatorTo(QWidget& into) {
    auto* separator = new QAction{&into};
    separator->setSeparator(true);
    into.addAction(separator);
}

/// Escape in a menu of the bar closes it and leaves the keys with the bar, where the next letters would open menus;
/// they go back to the control that had them before, as a desktop program's do. The bar's own Escape ends its
/// keyboard mode and gives the focus back. A menu that closes for another reason leaves the bar without the focus, or
/// opens the next menu.
void leaveTheBarAfterEscape(QMenuBar& bar, QMenu& menu) {
    QObject::connect(&menu, &QMenu::aboutToHide, &bar, [&bar] {
        // Waits for the event loop, since only after this menu has closed is it known whether
        // another one opens. With the bar as context, the call is dropped if the bar is gone by
        // then.
        QTimer::singleShot(0, &bar, [&bar] {
            if (!bar.hasFocus() || QApplication::activePopupWidget()) return;
            QKeyEvent escape{QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier};
            QCoreApplication::sendEvent(&bar, &escape);
        });
    });
}

} // namespace

QAction* Menu::Native::find(Id id) const {
    const auto found = actions.find(id.value);
    return found != actions.end() ? found->second.data() : nullptr;
}

QWidget* Menu::Native::holder(std::optional<Id> parent) const {
    if (!parent) return root;
    // Null as well when the ID belongs to a plain item, so the callers then add nothing.
    return find(*parent) ? find(*parent)->menu() : nullptr;
}

void Menu::Native::addItem(QWidget& into, const Item& item) {
    auto* action = new MenuAction{toQt(item.icon), toQt(item.label), &into};
    action->setData(item.id.value);
    action->setShortcut(QKeySequence{QString::fromStdString(item.shortcut)});
    into.addAction(action);
    actions[item.id.value] = action;
    QObject::connect(action, &QAction::triggered, action, [action, id = item.id, target = window] {
        // Qt has flipped a checkable item before it sends this signal. The mark that setChecked
        // recorded is put back, so that a click alone never changes it.
        action->setChecked(action->property(kMarked).toBool());
        if (target) target->native().runUnlessMuted([&] { target->sendCommand(id); });
    });
}

QMenu& Menu::Native::addSubmenu(QWidget& into, std::optional<Id> id, const Text& label) {
    auto* menu = new QMenu{toQt(label), &into};
    into.addAction(menu->menuAction());
    if (id) actions[id->value] = menu->menuAction();
    // Only the menus directly in a window's bar announce themselves, not the ones nested in them.
    if (window && &into == root)
        window->native().onSignal(menu, &QMenu::aboutToShow, [target = window] { target->send(Msg::MenuOpening); });
    if (auto* bar = qobject_cast<QMenuBar*>(&into)) leaveTheBarAfterEscape(*bar, *menu);
    return *menu;
}

void Menu::Native::addDescribed(QWidget& into, const Description& file, const QJsonArray& items) {
    for (const QJsonValue& value : items) {
        if (value == "-") {
            addSeparatorTo(into);
            continue;
        }
        Description item = file.inner(value);
        const bool isSubmenu = item.has("items");
        const std::optional<Id> id = isSubmenu ? std::optional<Id>{item.integer("id")} : Id{item.requiredInteger("id")};
        // Each ID enters the index before the next entry is read, so this finds a repeat anywhere
        // in the menu, also between a submenu and its own items.
        if (id && find(*id)) item.fail("this ID is used twice");
        if (isSubmenu) {
            addDescribed(addSubmenu(into, id, item.text("text")), file, item.list("items"));
        } else {
            const std::string shortcut = item.string("key").value_or("");
            if (!shortcut.empty() && QKeySequence{QString::fromStdString(shortcut)}[0].key() == Qt::Key_unknown)
                item.fail("there is no such key");
            addItem(into, {*id, item.text("text"), shortcut, item.icon("icon")});
        }
        item.finish();
    }
}

void Menu::Native::load(std::string_view resourceName) {
    Description file = Description::load(ResourceKind::Menu, resourceName);
    addDescribed(*root, file, file.list("items"));
    file.finish();
    hideEmptySubmenus(*root);
}

/// Deleted later, as it may be the item whose choice is being handled.
void Menu::Native::discard(QAction* action) {
    QMenu* submenu = action->menu();
    // Inner items go first, so that no index entry is left for them. The list is a copy, as each
    // call takes an action out of the submenu.
    for (QAction* inner : submenu ? submenu->actions() : QList<QAction*>{}) discard(inner);
    std::erase_if(actions, [action](const auto& entry) { return entry.second == action; });
    // A submenu owns its action, so the submenu is the object to delete.
    QObject* owned = submenu ? static_cast<QObject*>(submenu) : action;
    static_cast<QWidget*>(owned->parent())->removeAction(action);
    // The item leaves the menu at once and only the deletion waits. The guarded pointer turns null
    // if a deleted parent has taken the object along in the meantime.
    whenAllHandlersReturn([doomed = QPointer{owned}] { delete doomed; });
}

void Menu::Native::hideEmptySubmenus(const QWidget& within) {
    for (QAction* action : within.actions()) {
        if (!action->menu()) continue;
        // Inner submenus come first, as their visibility counts for the outer one: a submenu that
        // holds nothing but an empty submenu is hidden too.
        hideEmptySubmenus(*action->menu());
        const bool hasItems = std::ranges::any_of(
            action->menu()->actions(), [](const QAction* each) { return !each->isSeparator() && each->isVisible(); });
        action->setVisible(hasItems && !action->property(kHiddenByProgram).toBool());
    }
}

Menu::Menu() : native_(std::make_unique<Native>()) {
    start();
    native_->root = new QMenu;
}

Menu::Menu(std::string_view resourceName) : Menu() {
    native_->load(resourceName);
}

Menu::Menu(std::string_view resourceName, Window& window) : native_(std::make_unique<Native>()) {
    QWidget& host = *window.native().outer;
    // Must be set before load, as items and submenus capture the window when they are made.
    native_->window = &window;
    native_->root = new QMenuBar{&host};
    native_->load(resourceName);
    if (!host.layout()) new QVBoxLayout{&host};
    host.layout()->setMenuBar(native_->root);
    // Qt shows children along with their parent, but not a child that is added once the parent is
    // visible.
    if (host.isVisible()) native_->root->show();
}

Menu::~Menu() = default;

void Menu::addItem(const Item& item, std::optional<Id> parent) {
    if (QWidget* into = native_->holder(parent)) native_->addItem(*into, item);
    native_->hideEmptySubmenus(*native_->root);
}

void Menu::addSubmenu(Id id, const Text& label, std::optional<Id> parent) {
    // Starts hidden because it is empty; the first visible item added to it brings it into view.
    if (QWidget* into = native_->holder(parent)) native_->addSubmenu(*into, id, label).menuAction()->setVisible(false);
}

void Menu::addSeparator(std::optional<Id> parent) {
    if (QWidget* into = native_->holder(parent)) addSeparatorTo(*into);
}

void Menu::remove(Id id) {
    if (QAction* action = native_->find(id)) native_->discard(action);
    native_->hideEmptySubmenus(*native_->root);
}

void Menu::clear(Id submenu) {
    const QWidget* holder = native_->holder(submenu);
    for (QAction* action : holder ? holder->actions() : QList<QAction*>{}) native_->discard(action);
    native_->hideEmptySubmenus(*native_->root);
}

bool Menu::contains(Id id) const {
    return native_->find(id) != nullptr;
}

std::vector<Id> Menu::itemIds() const {
    std::vector<Id> ids;
    forEachLeaf(*native_->root, [&ids](QAction& action) { ids.emplace_back(action.data().toInt()); });
    return ids;
}

void Menu::setEnabled(Id id, bool enabled) {
    if (QAction* action = native_->find(id)) action->setEnabled(enabled);
}

void Menu::disableAll() {
    forEachLeaf(*native_->root, [](QAction& action) { action.setEnabled(false); });
}

bool Menu::isEnabled(Id id) const {
    const QAction* action = native_->find(id);
    // An item counts as enabled only if each submenu on the way to it is enabled and visible too,
    // since the user could not reach it otherwise.
    for (const QAction* each = action; each; each = above(*each))
        if (!each->isEnabled() || !each->isVisible()) return false;
    return action != nullptr;
}

void Menu::setChecked(Id id, bool checked) {
    QAction* action = native_->find(id);
    if (!action) return;
    action->setProperty(kMarked, checked);
    // Checkable only while marked, so a click on an unmarked item has nothing to flip.
    action->setCheckable(checked);
    action->setChecked(checked);
}

bool Menu::isChecked(Id id) const {
    return contains(id) && native_->find(id)->isChecked();
}

void Menu::setShown(Id id, bool shown) {
    QAction* action = native_->find(id);
    if (!action) return;
    // Kept apart from the visibility, which hideEmptySubmenus rewrites for submenus: one hidden
    // here stays hidden when items are added to it, and one shown here is hidden again while it is
    // empty.
    action->setProperty(kHiddenByProgram, !shown);
    action->setVisible(shown);
    native_->hideEmptySubmenus(*native_->root);
}

bool Menu::isShown(Id id) const {
    return contains(id) && native_->find(id)->isVisible();
}

void Menu::setLabel(Id id, const Text& label) {
    if (QAction* action = native_->find(id)) action->setText(toQt(label));
}

std::u16string Menu::label(Id id) const {
    return contains(id) ? native_->find(id)->text().toStdU16String() : std::u16string{};
}

void Menu::setIcon(Id id, const Icon& icon) {
    if (QAction* action = native_->find(id)) action->setIcon(toQt(icon));
}

std::optional<Id> Menu::popUp(gfx::Point onScreen) {
    const HandlerScope waiting;
    auto* menu = qobject_cast<QMenu*>(native_->root);
    std::optional<Id> chosen;
    // A menu bar cannot pop up and gives no choice. When pick returns true, its choice is the
    // answer and no menu opens.
    if (!menu || currentUser().pick(*this, chosen)) return chosen;
    const QAction* action = menu->exec(toPixels(onScreen));
    return action ? std::optional<Id>{action->data().toInt()} : std::nullopt;
}

} // namespace quillet::kit
