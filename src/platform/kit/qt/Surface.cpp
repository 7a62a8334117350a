/*
 * Keeps a canvas's picture in an image and shows that image when Qt paints, inside a frame that
 * adds scroll bars, a border and a heading. Invalidated areas gather in outdated_; on a paint the
 * image is first fitted to the widget, then the gathered area is redrawn through Msg::Draw, and
 * then the image goes to the screen. In the frame, arrange() settles the sizes of view and
 * content. The bars report to the panel through scrollTo(), and showPosition() carries the panel's
 * position back to them.
 */
#include "platform/kit/qt/Surface.h"

#include "platform/gfx/Screen.h"
#include "platform/gfx/qt/QtBridge.h"
#include "platform/kit/Theme.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace quillet::kit {

namespace {

/// A widget up to this size in points gets an image of all of it, and a larger one of its visible part.
constexpr int kWholeImageLimit = 1500;
/// Three points are exactly four pixels, so an image that starts on a multiple of three starts on a pixel.
constexpr int kPixelPeriod = 3;
constexpr int kDefaultLineStep = 18;

// Rounds up so that a partly covered point is included: 101 pixels are 75.75 points and give 76.
int pointsCovering(int pixels) {
    return static_cast<int>(std::ceil(pixels / kPixelsPerPoint));
}

// Walks up to the window and cuts the rectangle down by each ancestor. offset is the ancestor's
// corner seen from the widget: at y = -300 in a parent 200 pixels high it is 300, so rows 300 to
// 499 remain. A window keeps its whole rectangle.
QRect unclippedPart(const QWidget& widget) {
    QRect part = widget.rect();
    QPoint offset;
    for (const QWidget* each = &widget; !each->isWindow(); each = each->parentWidget()) {
        offset -= each->pos();
        part &= each->parentWidget()->rect().translated(offset);
    }
    return part;
}

void drawBorder(QPainter& painter, const QRect& rect, bool focused) {
    const QColor color = toQt(focused ? theme::kAccent : theme::kBorder);
    for (const QRect& edge : {QRect{0, 0, rect.width(), 1}, QRect{0, rect.bottom(), rect.width(), 1},
                              QRect{0, 0, 1, rect.height()}, QRect{rect.right(), 0, 1, rect.height()}})
        painter.fillRect(edge, color);
}

} // namespace

Surface::Surface(Canvas& canvas) : canvas_(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    port_.setHighlightColor(gfx::systemHighlightColor());
    // Damage comes in device pixels from the image's corner, so it is divided by the device pixel
    // ratio and moved to where the image lies in the widget. While drawing_ is set it is ignored,
    // so that a redraw does not ask for another paint.
    port_.setDamageListener([this](const gfx::Rect& pixels) {
        if (drawing_) return;
        const QRectF area{gfx::qt::toQt(pixels)};
        const double ratio = devicePixelRatio();
        update(QRectF{area.topLeft() / ratio, area.size() / ratio}.toAlignedRect().translated(
            toPixels(covered_.topLeft())));
    });
}

gfx::Port& Surface::port() {
    // Not during a draw, because followWidget() may resize the very port that is being drawn on.
    if (!drawing_) followWidget();
    return port_;
}

void Surface::followWidget() {
    const bool whole = std::max(width(), height()) <= toPixels(kWholeImageLimit);
    const QRect part = whole ? rect() : unclippedPart(*this);
    // Pixel 50 is 37.5 points; this cuts to 37 and then to 36, which is exactly pixel 48.
    const auto aligned = [](int pixels) {
        return static_cast<int>(pixels / kPixelsPerPoint) / kPixelPeriod * kPixelPeriod;
    };
    gfx::Rect covered{aligned(part.x()), aligned(part.y()), pointsCovering(part.right() + 1),
                      pointsCovering(part.bottom() + 1)};
    // A widget without area, or one wholly clipped away, still gets an image of one point.
    if (covered.isEmpty()) covered = gfx::Rect::at({}, {1, 1});
    const gfx::Point origin = canvas_.origin() + covered.topLeft();
    const double scale = kPixelsPerPoint * devicePixelRatio();
    if (covered == covered_ && origin == origin_ && scale == port_.scale()) return;

    covered_ = covered;
    origin_ = origin;
    if (covered.size() != port_.size() || scale != port_.scale()) port_.resize(covered.size(), scale);
    port_.setOrigin(origin);
    // Old pixels may now stand for other coordinates, even at an unchanged size, so the whole
    // image has to be drawn again.
    outdated_ = gfx::Rect::at(origin, covered.size());
}

QRect Surface::pixelsOf(const gfx::Rect& area) const {
    return toPixels(area.translated(-canvas_.origin())).adjusted(-2, -2, 2, 2);
}

void Surface::invalidate(const gfx::Rect& area) {
    // Parts outside the image can be dropped, because followWidget() marks everything outdated
    // once the image covers another area.
    const gfx::Rect seen = area.intersected(gfx::Rect::at(origin_, covered_.size()));
    if (seen.isEmpty()) return;
    outdated_ |= seen;
    if (!suspended_) update(pixelsOf(seen));
}

void Surface::invalidateAll() {
    outdated_ = gfx::Rect::at(origin_, covered_.size());
    if (!suspended_) update();
}

void Surface::setSuspended(bool suspended) {
    suspended_ = suspended;
    if (!suspended) invalidateAll();
}

void Surface::drawOutdated() {
    if (drawing_ || suspended_) return;
    followWidget();
    if (outdated_.isEmpty()) return;

    Message message{Msg::Draw};
    message.port = &port_;
    // Emptied before sending, so that what a handler invalidates while it draws is kept for the
    // next pass. Scattered areas become one bounding rectangle.
    message.rect = std::exchange(outdated_, {}).bounds();
    const QScopedValueRollback drawing{drawing_, true};
    const gfx::CurrentPortScope current{port_};
    const gfx::SavedPortState saved{port_};
    port_.setOrigin(origin_);
    port_.setClip(message.rect);
    port_.setBackColor(background);
    port_.erase(message.rect);
    canvas_.send(message);
}

void Surface::paintEvent(QPaintEvent* event) {
    const PaintScope painting;
    // Comes first because a moved or resized image adds to outdated_, and redrawn must be worked
    // out before drawOutdated() empties that.
    if (!suspended_ && !drawing_) followWidget();
    // What is redrawn now may reach beyond what Qt has asked for.
    const QRect redrawn = outdated_.isEmpty() ? QRect{} : pixelsOf(outdated_.bounds()) & unclippedPart(*this);
    canvas_.native().runUnlessMuted([this] { drawOutdated(); });
    // Qt clips painting to the area of the event, so a redraw that reaches further needs another
    // paint. Once outdated_ is empty, redrawn is empty too and the chain ends.
    if (!suspended_ && !redrawn.isEmpty() && !event->rect().contains(redrawn)) update(redrawn);

    QPainter painter{this};
    if (suspended_) painter.fillRect(rect(), toQt(background));
    painter.translate(toPixels(covered_.topLeft()));
    gfx::qt::present(painter, port_);
    painter.resetTransform();
    if (framed) drawBorder(painter, rect(), hasFocus());
}

QVariant Surface::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle) return toPixels(canvas_.caretRect().translated(-canvas_.origin()));
    return QWidget::inputMethodQuery(query);
}

ScrollFrame::ScrollFrame(ScrollPanel& panel, Surface& surface)
    : panel_(panel), surface_(surface), horizontal_(new QScrollBar{Qt::Horizontal, this}),
      vertical_(new QScrollBar{Qt::Vertical, this}) {
    surface.setParent(this);
    // Lets eventFilter() see the surface's focus changes, on which the border's color depends.
    surface.installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLineStep(kDefaultLineStep);
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->hide();
        panel.native().onSignal(bar, &QScrollBar::valueChanged, [this] {
            panel_.scrollTo({horizontal_->value(), vertical_->value()});
        });
    }
}

ScrollFrame& ScrollFrame::of(const ScrollPanel& panel) {
    return panel.native().as<ScrollFrame>();
}

int ScrollFrame::headingHeight() const {
    return heading_.empty() ? 0 : fontMetrics().height() + 10;
}

void ScrollFrame::arrange() {
    const int border = framed ? 1 : 0;
    const int thickness = vertical_->sizeHint().width();
    const QRect room = rect().adjusted(border, border + headingHeight(), -border, -border);
    QRect view = room;
    // These only go from false to true, one per round at most, so the third round settles the
    // view. With bars 16 thick, room of 100 by 100 and fixed content of 95 by 150, round one asks
    // for the vertical bar, round two finds 95 wider than 84 and asks for the horizontal one, and
    // round three confirms both.
    bool needsVertical = false;
    bool needsHorizontal = false;
    // One bar takes room and may thereby call for the other.
    for (int round = 0; round < 3; ++round) {
        view = room.adjusted(0, 0, needsVertical ? -thickness : 0, needsHorizontal ? -thickness : 0);
        // Set before measuring, which reads it. A frame too small for its border, heading and bars
        // gives 0, not a negative size.
        panel_.viewSize_ = toPoints(view.size().expandedTo({0, 0}));
        content_ ? measureArrangedContent(view.width()) : panel_.fitContentToView();
        const bool vertical = needsVertical || panel_.contentSize_.height > panel_.viewSize_.height;
        // Width is not judged in the round that first calls for the vertical bar, as content
        // measured anew for the narrower view may still fit.
        const bool horizontal =
            needsHorizontal || (panel_.contentSize_.width > panel_.viewSize_.width && vertical == needsVertical);
        if (vertical == needsVertical && horizontal == needsHorizontal) break;
        needsVertical = vertical;
        needsHorizontal = horizontal;
    }

    surface_.setGeometry(view);
    vertical_->setGeometry(view.right() + 1, view.top(), thickness, view.height());
    horizontal_->setGeometry(view.left(), view.bottom() + 1, view.width(), thickness);
    const auto setUp = [](QScrollBar& bar, bool needed, int content, int opening) {
        // A new range can change the bar's value, which would otherwise call scrollTo() in the
        // middle of the layout.
        const QSignalBlocker quiet{bar};
        bar.setRange(0, std::max(0, content - opening));
        bar.setPageStep(opening);
        if (bar.isHidden() == needed) bar.setVisible(needed);
    };
    setUp(*vertical_, needsVertical, panel_.contentSize_.height, panel_.viewSize_.height);
    setUp(*horizontal_, needsHorizontal, panel_.contentSize_.width, panel_.viewSize_.width);
}

QWidget& ScrollFrame::makeArrangedContent() {
    content_ = new QWidget{&surface_};
    content_->installEventFilter(this);
    panel_.native().container = content_;
    return *content_;
}

void ScrollFrame::measureArrangedContent(int viewWidth) {
    const QLayout* arrangement = content_->layout();
    if (!arrangement) return;
    // The content follows the view's width down to the layout's minimum: with a minimum of 340, a
    // view of 300 gives 340 and so calls for the horizontal bar.
    const int width = std::max(viewWidth, arrangement->totalMinimumSize().width());
    const int height = arrangement->hasHeightForWidth() ? arrangement->totalHeightForWidth(width)
                                                        : arrangement->totalSizeHint().height();
    // The widget is stretched to fill a taller view, but contentSize_ keeps the height the layout
    // asked for.
    content_->resize(width, std::max(height, toPixels(panel_.viewSize_.height)));
    panel_.contentSize_ = toPoints(QSize{width, height});
}

void ScrollFrame::showPosition() {
    // The panel already holds this position; unblocked, setValue() would send it back through
    // scrollTo().
    const QSignalBlocker quietAcross{horizontal_};
    const QSignalBlocker quietDown{vertical_};
    horizontal_->setValue(panel_.position_.x);
    vertical_->setValue(panel_.position_.y);
    if (content_) content_->move(-toPixels(panel_.position_));
    if (!heading_.empty()) update();
}

void ScrollFrame::setLineStep(int points) {
    horizontal_->setSingleStep(points);
    vertical_->setSingleStep(points);
}

void ScrollFrame::setHeading(std::vector<Title> titles) {
    heading_ = std::move(titles);
    // This only repaints. When titles appear or vanish, the surface moves at the next arrange().
    update();
}

int ScrollFrame::heightShortOfContent() const {
    const QLayout* arrangement = content_ ? content_->layout() : nullptr;
    if (!arrangement) return 0;
    const int border = framed ? 2 : 0;
    const int width =
        std::max(this->width() - vertical_->sizeHint().width() - border, arrangement->totalMinimumSize().width());
    const int height = arrangement->hasHeightForWidth() ? arrangement->totalHeightForWidth(width)
                                                        : arrangement->totalSizeHint().height();
    return std::max(0, height + headingHeight() + border - minimumSizeHint().height());
}

QSize ScrollFrame::sizeHint() const {
    if (!content_) return preferred;
    return {std::max(preferred.width(), content_->sizeHint().width() + vertical_->sizeHint().width() + 2),
            preferred.height()};
}

bool ScrollFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        panel_.native().runUnlessMuted([this] { panel_.updateScrollBars(); });
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return false;
}

void ScrollFrame::resizeEvent(QResizeEvent*) {
    panel_.native().runUnlessMuted([this] { panel_.updateScrollBars(); });
}

void ScrollFrame::showEvent(QShowEvent*) {
    panel_.native().runUnlessMuted([this] {
        panel_.updateScrollBars();
        // Follows updateScrollBars() because scrolling needs the view's real size, and is emptied
        // so that a later show does not scroll again.
        if (const auto area = std::exchange(wanted, std::nullopt)) panel_.scrollIntoView(*area);
    });
}

void ScrollFrame::wheelEvent(QWheelEvent* event) {
    constexpr double kAnglePerNotch = 120;
    QPointF turned =
        QPointF{event->angleDelta()} / kAnglePerNotch * QApplication::wheelScrollLines() * vertical_->singleStep();
    if (event->modifiers().testFlag(Qt::ShiftModifier)) turned = turned.transposed();
    // A positive turn scrolls towards the start, hence the minus. If a fine wheel turns 6.75
    // points, the rest becomes -6.75, -7 is scrolled and 0.25 stays for the next event.
    wheelRest_ -= turned;
    const QPoint whole = wheelRest_.toPoint();
    wheelRest_ -= whole;
    // With no bar shown the event is passed on, so that an enclosing widget can use it.
    event->setAccepted(vertical_->isVisible() || horizontal_->isVisible());
    panel_.native().runUnlessMuted([&] { panel_.scrollBy(whole.x(), whole.y()); });
}

void ScrollFrame::paintEvent(QPaintEvent*) {
    constexpr int kPadding = 6;
    QPainter painter{this};
    painter.fillRect(rect(), toQt(surface_.background));
    const QRect strip{0, surface_.y() - headingHeight(), width(), headingHeight()};
    if (!heading_.empty()) {
        painter.fillRect(strip, toQt(theme::kWindow));
        painter.fillRect(0, strip.bottom(), width(), 1, toQt(theme::kLine));
    }
    painter.setPen(toQt(isEnabled() ? theme::kNoteText : theme::kDisabledText));
    for (const Title& title : heading_) {
        // A title at 50 points, scrolled by 20, begins 30 points or 40 pixels right of the
        // surface's left edge.
        const QRect cell{surface_.x() + toPixels(title.left - panel_.position_.x), strip.top(), toPixels(title.width),
                         strip.height()};
        const QRect inner = cell.adjusted(kPadding, 0, -kPadding, 0);
        const int across = title.align == Align::Left    ? Qt::AlignLeft
                           : title.align == Align::Right ? Qt::AlignRight
                                                         : Qt::AlignHCenter;
        painter.drawText(inner, across | Qt::AlignVCenter,
                         fontMetrics().elidedText(title.text, Qt::ElideRight, inner.width()));
        if (&title != &heading_.back())
            painter.fillRect(cell.right(), cell.top() + 4, 1, cell.height() - 8, toQt(theme::kLine));
    }
    if (framed) drawBorder(painter, rect(), surface_.hasFocus());
}

} // namespace quillet::kit
