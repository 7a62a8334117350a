/*
 * Hosts top-level windows inside panels and gives notebooks and splitters one interface over Qt's
 * containers. Docking reparents the window's own widget into the panel and keeps its window flags,
 * so that undock can make it top-level again; docked_ and the window's parent_ change together. A
 * notebook is built on one of two Qt widgets, and its later calls find out which through tabsOf.
 * Page changes made by its own methods run under selecting_, which the change handler reads to
 * tell them from the user's.
 */
#include "platform/kit/Panel.h"

#include "platform/kit/Theme.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Native.h"

#include <QGroupBox>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quillet::kit {

namespace {

// Paints the looks other than Group, which is a QGroupBox: nothing for Plain, a line along the
// bottom row for Bar, a white rounded card for the rest. The card is drawn half a pixel inside, so
// that the one-pixel pen falls on whole pixels.
class PanelWidget final : public QWidget {
public:
    explicit PanelWidget(Panel::Look look) : look_(look) {}

    void paintEvent(QPaintEvent*) override {
        if (look_ == Panel::Look::Plain) return;
        QPainter painter{this};
        if (look_ == Panel::Look::Bar) return painter.fillRect(0, height() - 1, width(), 1, toQt(theme::kLine));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(toQt(theme::kLine));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF{rect()}.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    Panel::Look look_;
};

/// A notebook is a tab widget or, without tabs, only the stack that a tab widget holds.
QTabWidget* tabsOf(const Notebook& book) {
    // Null for a stack, which is how the callers tell the two kinds apart.
    return qobject_cast<QTabWidget*>(book.native().outer);
}

} // namespace

Panel::Panel(Look look) {
    native().attach(look == Look::Group ? static_cast<QWidget*>(new QGroupBox) : new PanelWidget{look});
}

void Panel::setTitle(const Text& title) {
    if (auto* group = qobject_cast<QGroupBox*>(native().outer)) group->setTitle(toQt(title));
}

void Panel::dock(Window& window) {
    if (docked_ == &window) return;
    undock();
    // Leaving its former panel clears that panel's docked_, which would otherwise still point to
    // this window.
    window.pane() ? window.pane()->undock() : window.setShown(false);

    QWidget& pane = *native().outer;
    if (!pane.layout()) (new QVBoxLayout{&pane})->setContentsMargins({});
    QWidget& guest = *window.native().outer;
    // Saved before setParent, which replaces the flags with Qt::Widget; undock reads them back.
    guest.setProperty("undockedFlags", static_cast<int>(guest.windowFlags()));
    guest.setAcceptDrops(false);
    guest.setParent(&pane, Qt::Widget);
    pane.layout()->addWidget(&guest);
    window.parent_ = this;
    docked_ = &window;
    window.setShown(true);
    window.noteWorkInside();
}

void Panel::undock() {
    // Emptied first, so that an undock called while the window is being hidden finds nothing to
    // do.
    Window* window = std::exchange(docked_, nullptr);
    if (!window) return;
    window->setShown(false);
    window->parent_ = nullptr;
    QWidget& guest = *window->native().outer;
    // Qt would go on remembering the focus of a window that has left.
    for (const QWidget* above = guest.parentWidget(); above; above = above->parentWidget())
        if (guest.isAncestorOf(above->focusWidget())) above->focusWidget()->clearFocus();
    // Comes after the loop above, which needs the guest still in place to climb through its
    // parents.
    guest.setParent(nullptr, Qt::WindowFlags::fromInt(guest.property("undockedFlags").toInt()));
    guest.setAcceptDrops(true);
}

Notebook::Notebook(bool showsTabs) {
    const auto pageChanged = [this] {
        Message message{Msg::PageChanged};
        message.index = page();
        message.byUser = !selecting_;
        // The index is -1 when no page is current, and that is not passed on.
        if (message.index >= 0) send(message);
    };
    if (showsTabs) {
        auto* tabs = new QTabWidget;
        tabs->setUsesScrollButtons(false);
        native().attach(tabs);
        native().insertChild = [tabs](QWidget* page) { tabs->addTab(page, {}); };
        native().onSignal(tabs, &QTabWidget::currentChanged, pageChanged);
    } else {
        auto* stack = new QStackedWidget;
        native().attach(stack);
        native().insertChild = [stack](QWidget* page) { stack->addWidget(page); };
        native().onSignal(stack, &QStackedWidget::currentChanged, pageChanged);
    }
}

Panel& Notebook::addPage(std::string name, const Text& title) {
    // The first page becomes current as it is added, and Qt signals this; the flag keeps it from
    // passing as the user's choice.
    const QScopedValueRollback selecting{selecting_, true};
    Panel& page = add<Panel>(std::move(name));
    page.native().arranged = true;
    setPageTitle(childCount() - 1, title);
    return page;
}

int Notebook::page() const {
    return tabsOf(*this) ? tabsOf(*this)->currentIndex() : native().as<QStackedWidget>().currentIndex();
}

void Notebook::selectPage(int index) {
    const QScopedValueRollback selecting{selecting_, true};
    tabsOf(*this) ? tabsOf(*this)->setCurrentIndex(index) : native().as<QStackedWidget>().setCurrentIndex(index);
}

void Notebook::setPageEnabled(int index, bool enabled) {
    // Disabling the current tab can make Qt move to another one, which is not the user's choice
    // either.
    const QScopedValueRollback selecting{selecting_, true};
    tabsOf(*this) ? tabsOf(*this)->setTabEnabled(index, enabled) : child(index).setEnabled(enabled);
}

bool Notebook::isPageEnabled(int index) const {
    return child(index).isEnabled();
}

void Notebook::setPageShown(int index, bool shown) {
    const QScopedValueRollback selecting{selecting_, true};
    if (tabsOf(*this)) tabsOf(*this)->setTabVisible(index, shown);
    child(index).native().shown = shown;
}

void Notebook::setPageTitle(int index, const Text& title) {
    if (tabsOf(*this)) tabsOf(*this)->setTabText(index, toQt(title));
}

Splitter::Splitter(bool vertical) {
    auto* splitter = new QSplitter{vertical ? Qt::Vertical : Qt::Horizontal};
    splitter->setChildrenCollapsible(false);
    native().attach(splitter);
    native().insertChild = [splitter](QWidget* child) { splitter->addWidget(child); };
}

std::vector<int> Splitter::sizes() const {
    std::vector<int> sizes;
    for (const int pixels : native().as<QSplitter>().sizes()) sizes.push_back(toPoints(pixels));
    return sizes;
}

void Splitter::setSizes(const std::vector<int>& sizes) {
    QList<int> pixels;
    for (const int points : sizes) pixels << toPixels(points);
    native().as<QSplitter>().setSizes(pixels);
}

} // namespace quillet::kit
