#pragma once

#include "platform/gfx/ImagePort.h"
#include "platform/gfx/Region.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Controls.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollBar;

namespace quillet::kit {

/// The drawn part of a canvas: keeps the image, knows what is out of date, and has it drawn before it is shown.
class Surface final : public QWidget {
public:
    explicit Surface(Canvas& canvas);

    [[nodiscard]] gfx::Port& port();
    void invalidate(const gfx::Rect& area);
    void invalidateAll();
    void drawOutdated();
    /// While suspended the old image goes on showing.
    void setSuspended(bool suspended);

    gfx::Color background = gfx::kWhite;
    bool framed = false;

private:
    /// Makes the image cover what can be seen now.
    void followWidget();
    [[nodiscard]] QRect pixelsOf(const gfx::Rect& area) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    Canvas& canvas_;
    gfx::ImagePort port_{{1, 1}};
    gfx::Rect covered_; ///< what the image shows, measured from the widget's corner
    gfx::Point origin_; ///< the canvas's own coordinates of the image's corner
    gfx::Region outdated_;
    bool drawing_ = false;
    bool suspended_ = false;
};

/// Surrounds a scrolling panel's surface with a border, scroll bars and a list's heading.
class ScrollFrame final : public QWidget {
public:
    struct Title {
        QString text;
        int left = 0; ///< in content coordinates
        int width = 0;
        Align align = Align::Left;
    };

    ScrollFrame(ScrollPanel& panel, Surface& surface);
    [[nodiscard]] static ScrollFrame& of(const ScrollPanel& panel);

    /// Decides which scroll bars are needed and gives the surface the rest.
    void arrange();
    /// Makes the widget that holds children which a layout arranges; the content's size then follows it.
    QWidget& makeArrangedContent();
    void showPosition();
    void setLineStep(int points);
    void setHeading(std::vector<Title> titles);
    /// How much taller than its least height it must be to show its arranged content whole, at its width.
    [[nodiscard]] int heightShortOfContent() const;

    bool framed = true;
    QSize preferred{300, 180};
    /// What to scroll into view once the opening has its real size.
    std::optional<gfx::Rect> wanted;

private:
    [[nodiscard]] int headingHeight() const;
    void measureArrangedContent(int viewWidth);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return {80, 50}; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent*) override;

    ScrollPanel& panel_;
    Surface& surface_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QPointer<QWidget> content_;
    std::vector<Title> heading_;
    QPointF wheelRest_; ///< what fine wheels have turned short of a whole point
};

} // namespace quillet::kit
