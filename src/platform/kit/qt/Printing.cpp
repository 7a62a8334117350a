/*
 * Prints a widget over as many pages as its content needs. printWidget scales the content down to
 * the printable width but never up, cuts it into parts in the widget's own coordinates and, once
 * the user accepts the dialog, draws the chosen parts one by one. A Canvas is asked to draw
 * through Msg::Draw and its children follow; other widgets are rendered to an image. While pages
 * are drawn, isPrintingWidget returns true.
 */
#include "platform/gfx/Image.h"
#include "platform/gfx/PageSetup.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureRecorder.h"
#include "platform/gfx/PrintJob.h"
#include "platform/gfx/qt/QtBridge.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Native.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr int kPrintedPixelsPerPixel = 3;

bool printing = false;

gfx::Size wholeSizeOf(const Widget& widget) {
    const auto* scroller = dynamic_cast<const ScrollPanel*>(&widget);
    return scroller ? scroller->contentSize() : widget.size();
}

/// The part of the content on each page. A list's pages end between rows, unless one row is taller than a page.
std::vector<gfx::Rect> paginate(const Widget& widget, int pageHeight) {
    const gfx::Size whole = wholeSizeOf(widget);
    const auto* list = dynamic_cast<const ListBox*>(&widget);
    std::vector<gfx::Rect> pages;
    // Each part starts where the last one ended. With a page height of 110 and list rows 20 high,
    // the cut at 110 falls in the row from 100 to 120, so the page ends at 100 and the next begins
    // there. The cut moves only to a row top below the page's own top, or the loop would not
    // advance. Empty content still gives one page.
    for (int top = 0; top < whole.height || pages.empty(); top = pages.back().bottom) {
        int bottom = std::min(top + pageHeight, whole.height);
        if (const Cell cut = list ? list->cellAt({0, bottom}) : Cell{}; cut && list->rowRect(cut.row).top > top)
            bottom = list->rowRect(cut.row).top;
        pages.push_back({0, top, whole.width, bottom});
    }
    return pages;
}

void drawAsItLooks(const Widget& widget, gfx::Port& port) {
    QWidget& shown = *widget.native().outer;
    QImage image{shown.size() * kPrintedPixelsPerPixel, QImage::Format_ARGB32};
    image.setDevicePixelRatio(kPrintedPixelsPerPixel);
    // With DrawChildren alone, render leaves out the window background, so the white must be there
    // beforehand.
    image.fill(Qt::white);
    shown.render(&image, {}, {}, QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    port.drawImage(gfx::qt::fromQt(image), gfx::Rect::at({}, widget.size()));
}

/// `area` is in the widget's own coordinates, and so is the port.
void drawOnPaper(Widget& widget, gfx::Port& port, const gfx::Rect& area) {
    if (!dynamic_cast<Canvas*>(&widget)) return drawAsItLooks(widget, port);
    const gfx::SavedPortState saved{port};
    port.clipTo(area);
    Message message{Msg::Draw};
    message.port = &port;
    message.rect = area;
    widget.send(message);

    for (int index = 0; index < widget.childCount(); ++index) {
        Widget& child = widget.child(index);
        const gfx::Rect place = child.rect();
        if (!child.isShown() || !place.intersects(area)) continue;
        const gfx::SavedPortState parents{port};
        // For a child at (10, 20) the origin goes from (0, 0) to (-10, -20), so that the child's
        // own (0, 0) lands at its place in the parent.
        port.setOrigin(port.origin() - place.topLeft());
        drawOnPaper(child, port, area.intersected(place).translated(-place.topLeft()));
    }
}

void printPart(Widget& widget, const gfx::Rect& part, gfx::Port& page, const gfx::Rect& target) {
    // At full size the widget draws straight to the page; otherwise it is recorded first and the
    // picture is fitted into target.
    if (part.size() == target.size()) {
        const gfx::CurrentPortScope current{page};
        page.setOrigin(part.topLeft() - target.topLeft());
        return drawOnPaper(widget, page, part);
    }
    gfx::PictureRecorder recorder{part};
    {
        const gfx::CurrentPortScope current{recorder};
        drawOnPaper(widget, recorder, part);
    }
    page.drawPicture(recorder.takePicture(), target);
}

} // namespace

bool printWidget(Widget& widget, const Text& jobName) {
    const gfx::PageSetup setup = gfx::defaultPageSetup();
    const gfx::Rect room = setup.printableArea();
    const double scale = std::min(1.0, static_cast<double>(room.width()) / std::max(1, wholeSizeOf(widget).width));
    // The page height is in content units: with room 500 wide and 700 high and content 1000 wide,
    // the scale is 0.5 and a part is up to 1400 high. It is at least 1, so that paginate advances.
    const std::vector<gfx::Rect> parts = paginate(widget, std::max(1, static_cast<int>(room.height() / scale)));
    const int pageCount = static_cast<int>(parts.size());

    const std::string title = jobName.empty() ? Text{widget.window().title()}.utf8() : jobName.utf8();
    gfx::PrintSettings settings{.lastPage = pageCount};
    if (!gfx::printDialogs().chooseSettings(settings, setup, title)) return false;

    const QScopedValueRollback flagged{printing, true};
    gfx::PrintJob job{setup, settings, title};
    for (int page = std::max(1, settings.firstPage); page <= std::min(pageCount, settings.lastPage); ++page) {
        const gfx::Rect& part = parts[static_cast<std::size_t>(page - 1)];
        const gfx::Size size{qRound(part.width() * scale), qRound(part.height() * scale)};
        printPart(widget, part, job.beginPage(), gfx::Rect::at(room.topLeft(), size));
    }
    job.finish();
    return true;
}

bool isPrintingWidget() {
    return printing;
}

} // namespace quillet::kit
