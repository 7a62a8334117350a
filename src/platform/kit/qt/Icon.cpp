/*
 * Turns icons into Qt images, either from an SVG resource that the icon names or from a drawing
 * callback. Named artwork is loaded once and shared, with one cached image for each pixel size,
 * and the icons handed to Qt render from that cache on demand. Drawings are not cached: the
 * callback runs again on each request, and its white is turned into transparency.
 */
#include "platform/kit/Icon.h"

#include "platform/gfx/ImagePort.h"
#include "platform/gfx/qt/Application.h"
#include "platform/gfx/qt/QtBridge.h"
#include "platform/kit/Resources.h"
#include "platform/kit/qt/Native.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <map>

namespace quillet::kit {

namespace {

constexpr double kPixelsPerPointOnPaper = 8;
constexpr double kDisabledOpacity = 0.35;

/// One icon resource, read once, with its renderings by size.
class Artwork {
public:
    static Artwork& named(const std::string& name) {
        // The map is never destroyed and its nodes never move, so the references that icon engines
        // keep stay good. When the constructor throws, no entry is left behind, and the next
        // request tries to load again.
        static auto& known = *new std::map<std::string, Artwork>;
        return known.try_emplace(name, name).first->second;
    }

    explicit Artwork(const std::string& name) {
        gfx::qt::ensureApplication();
        if (!svg_.load(QByteArray::fromStdString(loadResource(ResourceKind::Icon, name))))
            throw ResourceError(*findResource(ResourceKind::Icon, name), "it is not an SVG picture");
        svg_.setAspectRatioMode(Qt::KeepAspectRatio);
    }

    [[nodiscard]] QSize naturalSize() const { return svg_.defaultSize(); }

    const QImage& image(QSize pixels) {
        QImage& image = images_[{pixels.width(), pixels.height()}];
        // An empty size keeps its null image, as a painter could not work on it.
        if (image.isNull() && !pixels.isEmpty()) {
            image = QImage{pixels, QImage::Format_ARGB32_Premultiplied};
            image.fill(Qt::transparent);
            QPainter painter{&image};
            svg_.render(&painter);
        }
        return image;
    }

private:
    QSvgRenderer svg_;
    std::map<std::pair<int, int>, QImage> images_;
};

/// Renders at whatever size the screen asks for, and fades a disabled icon instead of greying it.
class ArtworkEngine final : public QIconEngine {
public:
    explicit ArtworkEngine(Artwork& artwork) : artwork_(artwork) {}

    [[nodiscard]] QIconEngine* clone() const override { return new ArtworkEngine{artwork_}; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QPixmap pixmap{size};
        pixmap.fill(Qt::transparent);
        QPainter painter{&pixmap};
        painter.setOpacity(mode == QIcon::Disabled ? kDisabledOpacity : 1);
        painter.drawImage(0, 0, artwork_.image(size));
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // A 16 by 16 rectangle on a device of ratio 2 gets a 32 by 32 pixmap, so the picture stays
        // sharp.
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatio(), mode, state));
    }

private:
    Artwork& artwork_;
};

} // namespace

QImage renderDrawing(gfx::Size size, const Icon::Drawing& drawing, double devicePixelRatio) {
    if (size.width <= 0 || size.height <= 0) return {};
    gfx::ImagePort port{size, kPixelsPerPoint * devicePixelRatio};
    {
        const gfx::CurrentPortScope current{port};
        drawing(port, gfx::Rect::at({}, size));
    }
    QImage image = gfx::qt::toQt(port.image()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (QRgb& pixel :
             std::span{reinterpret_cast<QRgb*>(image.scanLine(y)), static_cast<std::size_t>(image.width())}) {
            // Takes out as much white as the pixel holds and stores the rest premultiplied: (255,
            // 128, 128) holds 128 of white and becomes (127, 0, 0) with alpha 127. Laid over
            // white, that gives the old colour again. No channel can exceed its alpha, as the
            // premultiplied format demands.
            const int white = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            pixel = qRgba(qRed(pixel) - white, qGreen(pixel) - white, qBlue(pixel) - white, 255 - white);
        }
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon toQt(const Icon& icon) {
    if (icon.empty()) return {};
    if (icon.drawing())
        return QPixmap::fromImage(renderDrawing(icon.size(), icon.drawing(), qGuiApp->devicePixelRatio()));
    return QIcon{new ArtworkEngine{Artwork::named(icon.name())}};
}

gfx::Size Icon::size() const {
    return name_.empty() ? size_ : toPoints(Artwork::named(name_).naturalSize());
}

void Icon::draw(gfx::Port& port, const gfx::Rect& frame) const {
    if (empty() || frame.isEmpty()) return;
    const auto* pixels = dynamic_cast<const gfx::ImagePort*>(&port);
    const double scale = pixels ? pixels->scale() : kPixelsPerPointOnPaper;
    // renderDrawing multiplies by kPixelsPerPoint, so the division makes the port's own scale come
    // out: on paper 8 / (4/3) = 6, and 6 * 4/3 = 8 pixels to the point.
    const QImage image = drawing_ ? renderDrawing(size_, drawing_, scale / kPixelsPerPoint)
                                  : Artwork::named(name_).image(QSize{frame.width(), frame.height()} * scale);
    port.drawImage(gfx::qt::fromQt(image), frame);
}

} // namespace quillet::kit
