/*
 * Looks at a window as it is laid out, to find texts that are cut off, the least size it needs, or
 * a picture of it. showEachPage() shows the window, turns through its notebooks and calls look()
 * for the pages; findClippedLabels() and leastPixelSize() pass in what to gather there. Afterwards
 * the window is still shown, with its notebooks back at the pages they had.
 */
#include "platform/kit/EventLoop.h"
#include "platform/kit/Panel.h"
#include "platform/kit/Resources.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Native.h"
#include "platform/kit/qt/Surface.h"
#include "platform/os/FileSystem.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QLayout>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace quillet::kit {

namespace {

// A widget whose width policy is Ignored has given up its claim to a width. Where the height
// depends on the width, as with wrapped text, the height is judged at the present width, since the
// size hint may assume another.
bool isTooSmall(const QWidget& widget) {
    if (widget.sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) return false;
    if (widget.hasHeightForWidth()) return widget.height() < widget.heightForWidth(widget.width());
    return widget.width() < widget.sizeHint().width() || widget.height() < widget.sizeHint().height();
}

/// What scrolls may lie out of sight.
bool sticksOut(const QWidget& widget) {
    // Goes up through the ancestors, as a parent that holds the widget may itself be cut off
    // further up. The walk ends before the comparison with a scroll frame's direct child, in which
    // the contents move.
    for (const QWidget* each = &widget; !each->isWindow(); each = each->parentWidget()) {
        const QWidget* above = each->parentWidget();
        if (dynamic_cast<const ScrollFrame*>(above->parentWidget())) break;
        if (!above->rect().contains(QRect{widget.mapTo(above, QPoint{}), widget.size()})) return true;
    }
    return false;
}

/// A label or button that a neighbour covers in part is as unreadable as one that is cut off.
bool isCovered(const QWidget& widget) {
    for (const QObject* other : widget.parentWidget()->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(other);
        // Hidden siblings and separate windows cover nothing, and rectangles that merely touch do
        // not intersect.
        if (sibling && sibling != &widget && !sibling->isWindow() && sibling->isVisible() &&
            sibling->geometry().intersects(widget.geometry()))
            return true;
    }
    return false;
}

void collectClipped(const QWidget& window, std::set<std::string>& clipped) {
    flushUpdates();
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const QString text = label ? label->text() : button ? button->text() : QString{};
        // Only what is visible is judged, so a label on a page behind waits until showEachPage()
        // turns to it. The set holds a text once, however many widgets show it.
        if (!text.isEmpty() && widget->isVisible() && (isTooSmall(*widget) || sticksOut(*widget) || isCovered(*widget)))
            clipped.insert(text.toStdString());
    }
}

/// Turns every notebook above the widget to the page that holds it, so that it is on screen; returns what they showed.
std::vector<std::pair<Notebook*, int>> bringForward(Widget& widget) {
    std::vector<std::pair<Notebook*, int>> turned;
    // On the way up, `each` is a direct child of `above`, so below a notebook it is the page
    // itself. The innermost notebook is recorded first, and the caller turns them back in reverse.
    for (Widget* each = &widget; Widget* above = each->parent(); each = above) {
        auto* book = dynamic_cast<Notebook*>(above);
        if (!book) continue;
        for (int page = 0; page < book->childCount(); ++page) {
            if (&book->child(page) != each || page == book->page()) continue;
            turned.emplace_back(book, book->page());
            book->selectPage(page);
        }
    }
    return turned;
}

} // namespace

void showEachPage(Window& window, const std::function<void()>& look) {
    window.show();
    flushUpdates();
    look();
    // Notebooks are turned one after another, so combinations of pages are not tried. Two
    // notebooks of 3 pages side by side give 1 + 2 + 2 looks.
    window.forEach([&](Widget& widget) {
        auto* book = dynamic_cast<Notebook*>(&widget);
        if (!book) return;
        const auto turned = bringForward(*book);
        const int first = book->page();
        for (int page = 0; page < book->childCount(); ++page) {
            // This page is seen in the first look, or when the notebook around this one is turned.
            if (page == first) continue;
            book->selectPage(page);
            look();
        }
        book->selectPage(first);
        for (auto each = turned.rbegin(); each != turned.rend(); ++each) each->first->selectPage(each->second);
    });
}

std::vector<std::string> findClippedLabels(Window& window) {
    std::set<std::string> clipped;
    showEachPage(window, [&] { collectClipped(*window.native().outer, clipped); });
    return {clipped.begin(), clipped.end()};
}

gfx::Size leastPixelSize(Window& window, gfx::Size screen) {
    QWidget& outer = *window.native().outer;
    gfx::Size least;
    showEachPage(window, [&] {
        const QSize minimum = outer.minimumSizeHint().expandedTo(outer.minimumSize());
        // Wrapped text needs more height the narrower it gets, so the height is asked for at the
        // window's own width, cut to the screen's but not below the minimum. A window 900 wide on
        // a screen of 800 is judged at 800.
        const int width = std::max(minimum.width(), std::min(screen.width, outer.width()));
        int height = minimum.height();
        if (QLayout* layout = outer.layout(); layout && layout->hasHeightForWidth())
            height = std::max(height, layout->totalMinimumHeightForWidth(width));
        // Width and height grow separately, so the result has room for the widest page and for the
        // highest.
        least = {std::max(least.width, minimum.width()), std::max(least.height, height)};
    });
    return least;
}

gfx::Size openingPixelSize(const Window& window) {
    const QSize size = window.native().outer->size();
    return {size.width(), size.height()};
}

void saveScreenshot(Window& window, const std::string& path) {
    flushUpdates();
    QByteArray bytes;
    QBuffer buffer{&bytes};
    window.native().outer->grab().save(&buffer, "PNG");
    os::writeFile(path,
                  {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
}

} // namespace quillet::kit
