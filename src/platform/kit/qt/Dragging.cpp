/*
 * Follows a drag, tells the widgets beneath the mouse with DragOver, DragLeave and Drop messages,
 * and scrolls a panel when the mouse is near its edge. A drag begun by the program is fed from
 * mouse events caught by an application-wide event filter; one from another program is fed from
 * the window's Qt drop events. Both go through the same tracker, held in ownDrag or outsideDrag. A
 * move chooses the target and a drop uses the one last chosen, so the final position must be
 * passed in first. Files from outside that no widget takes are opened as documents.
 */
#include "platform/kit/Canvas.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace quillet::kit {

namespace {

using namespace std::chrono_literals;

constexpr auto kEdgeScrollPeriod = 40ms;
/// How far beyond its edge a drag still scrolls the widget that it has just left.
constexpr int kEdgeReach = 30;

/// One drag, from inside or outside the program: who is under the mouse, and who would take the drop.
class DragTracker {
public:
    explicit DragTracker(Drag drag) : drag_(std::move(drag)) {
        // Runs on a timer and not on mouse events, so that a panel keeps scrolling while the mouse
        // rests at its edge.
        scrolling_.startRepeating(kEdgeScrollPeriod, [this] { scrollAtEdge(); });
    }

    [[nodiscard]] const Drag& drag() const { return drag_; }
    [[nodiscard]] bool hasTarget() const { return target_ != nullptr; }

    /// `under` is what lies at that point of the screen, if it is ours.
    void moveTo(QPoint onScreen, QWidget* under) {
        mouse_ = onScreen;
        under_ = under;
        std::vector<Widget*> asked;
        target_ = nullptr;
        // Asks from the innermost widget outwards and stops at the first that accepts. A disabled
        // widget is passed over, but its parents are still asked.
        for (Widget* each = Native::ownerOf(under); each && !target_; each = each->parent()) {
            if (!each->isEnabled()) continue;
            asked.push_back(each);
            // Cleared before each question, as the answer to the previous move is still in drag_.
            drag_.accepted = false;
            tell(*each, Msg::DragOver);
            if (drag_.accepted) target_ = each;
        }
        // asked_ takes the new list before a DragLeave goes out, so a handler that calls back in
        // meets the present state. If a row and its panel were asked before and only the panel
        // now, the row alone is told.
        for (Widget* former : std::exchange(asked_, asked))
            if (std::ranges::find(asked, former) == asked.end()) tell(*former, Msg::DragLeave);
        // A panel qualifies if it would take the drop or is where the drag began. If none does,
        // scroller_ keeps its old value, which lets a panel scroll on after the mouse has left it.
        for (Widget* each : asked)
            if (auto* scroller = dynamic_cast<ScrollPanel*>(each);
                scroller && (each == target_ || each == drag_.source))
                scroller_ = scroller;
    }

    // Leaves target_ as it is, because drop() calls this first and needs the target afterwards.
    void leave() {
        scrolling_.stop();
        for (Widget* each : std::exchange(asked_, {})) tell(*each, Msg::DragLeave);
    }

    /// False when nobody wanted it.
    bool drop() {
        leave();
        if (target_) tell(*target_, Msg::Drop);
        return target_ != nullptr;
    }

    // With target_ emptied, a later drop() reports that nobody wanted the drag.
    void forget(const Widget& widget) {
        std::erase(asked_, &widget);
        if (target_ == &widget) target_ = nullptr;
        if (scroller_ == &widget) scroller_ = nullptr;
        if (drag_.source == &widget) drag_.source = nullptr;
    }

private:
    [[nodiscard]] gfx::Point mouseIn(const Widget& widget) const {
        return toPoints(widget.native().face->mapFromGlobal(mouse_)) + widget.native().origin();
    }

    // The message points at the tracker's own Drag, so that moveTo() can read the accepted flag
    // which the handler sets.
    void tell(Widget& widget, Msg id) {
        Message message{id};
        message.point = mouseIn(widget);
        message.drag = &drag_;
        widget.send(message);
    }

    void scrollAtEdge() {
        // The cast holds because moveTo() stores only what its dynamic_cast has found to be a
        // ScrollPanel.
        auto* scroller = static_cast<ScrollPanel*>(scroller_);
        // The reach is vertical only: if the visible part ends at y = 300, a mouse at 320 still
        // counts and one at 335 does not.
        if (!scroller || !scroller->visibleRect().inset(0, -kEdgeReach).contains(mouseIn(*scroller))) return;
        // Other content now lies beneath the resting mouse, so the target is chosen again.
        if (scroller->scrollAtEdge(mouseIn(*scroller))) moveTo(mouse_, under_);
    }

    Drag drag_;
    QPoint mouse_;
    // Becomes null by itself if the widget is deleted while the mouse rests.
    QPointer<QWidget> under_;
    std::vector<Widget*> asked_;
    Widget* target_ = nullptr;
    Widget* scroller_ = nullptr;
    Timer scrolling_;
};

/// Shared, because a handler may end the drag that called it.
std::shared_ptr<DragTracker> ownDrag;
std::shared_ptr<DragTracker> outsideDrag;

/// The program's own drags never leave it, so they need nothing of the desktop: the mouse is followed directly.
class OwnDragFilter final : public QObject {
public:
    static OwnDragFilter& shared() {
        static OwnDragFilter& filter = *new OwnDragFilter;
        return filter;
    }

    void begin(Drag drag) {
        // An earlier drag is cancelled first; end() restores its cursor before the new one is
        // pushed.
        if (ownDrag) end()->leave();
        ownDrag = std::make_shared<DragTracker>(std::move(drag));
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Qt offers a mouse event to the window's own object before the widget; passing that one
        // by handles the event once.
        if (!ownDrag || !receiver->isWidgetType()) return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            runInErrorFrame([&] { follow(*static_cast<QMouseEvent*>(event)); });
            return true;
        // Every key press is swallowed during a drag, and only Escape has an effect.
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) runInErrorFrame([&] { end()->leave(); });
            return true;
        default: return false;
        }
    }

private:
    // Empties ownDrag before the caller sends its last messages, so their handlers find
    // isDragging() false.
    std::shared_ptr<DragTracker> end() {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
        return std::exchange(ownDrag, nullptr);
    }

    void follow(const QMouseEvent& event) {
        const bool released = event.type() == QEvent::MouseButtonRelease;
        // The button is up though no release arrived here, so the drag is cancelled and nothing is
        // dropped.
        if (!released && !event.buttons().testFlag(Qt::LeftButton)) return end()->leave();

        setCurrentModifiers(fromQt(event.modifiers()));
        const std::shared_ptr<DragTracker> tracker = released ? end() : ownDrag;
        const QPoint onScreen = event.globalPosition().toPoint();
        tracker->moveTo(onScreen, QApplication::widgetAt(onScreen));
        // A handler called by moveTo() may have ended the drag; its cursor is then already
        // restored and must not be changed.
        if (released)
            tracker->drop();
        else if (ownDrag)
            QApplication::changeOverrideCursor(tracker->hasTarget() ? Qt::ClosedHandCursor : Qt::ForbiddenCursor);
    }
};

// Text is read only if there are no local files: a local file beside a web address gives one file
// and no text.
Drag dragOf(const QMimeData& data) {
    Drag drag;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) drag.files.push_back(url.toLocalFile().toStdString());
    if (drag.files.empty()) drag.text = data.text().toStdU16String();
    return drag;
}

} // namespace

void beginDrag(Drag drag) {
    OwnDragFilter::shared().begin(std::move(drag));
}

bool isDragging() {
    return ownDrag != nullptr;
}

void handleOutsideDrag(QWidget& window, QDropEvent& event) {
    // The first event of a drag reads the data; later ones reuse the tracker.
    if (!outsideDrag) outsideDrag = std::make_shared<DragTracker>(dragOf(*event.mimeData()));
    const bool dropped = event.type() == QEvent::Drop;
    // On a drop the shared pointer is emptied first, so an endOutsideDrag() called meanwhile finds
    // nothing to leave a second time.
    const std::shared_ptr<DragTracker> tracker = dropped ? std::exchange(outsideDrag, nullptr) : outsideDrag;
    const QPoint where = event.position().toPoint();
    QWidget* under = window.childAt(where);
    tracker->moveTo(window.mapToGlobal(where), under ? under : &window);

    // Unless the entry is accepted, Qt reports no more of this drag.
    event.setDropAction(Qt::CopyAction);
    // Local files are welcome anywhere in the window, since those that no widget takes are opened
    // as documents.
    event.setAccepted(tracker->hasTarget() || !tracker->drag().files.empty() || event.type() == QEvent::DragEnter);
    if (dropped && !tracker->drop()) openDocuments(tracker->drag().files);
}

void endOutsideDrag() {
    if (const auto tracker = std::exchange(outsideDrag, nullptr)) tracker->leave();
}

void forgetInDrags(const Widget& widget) {
    for (DragTracker* tracker : {ownDrag.get(), outsideDrag.get()})
        if (tracker) tracker->forget(widget);
}

} // namespace quillet::kit
