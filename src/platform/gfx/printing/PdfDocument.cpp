/*
 * Draws pages through Qt's PDF writer into memory and gives back the finished bytes. `PdfDocument`
 * joins a byte sink, the writer and a `PageDrawer`, which paints each page. Finishing ends the
 * drawing first, then takes the bytes and corrects their text maps.
 */
#include "platform/gfx/printing/PdfDocument.h"

#include "platform/gfx/Screen.h"
#include "platform/gfx/printing/JoinedLetters.h"
#include "platform/gfx/printing/QtPrinter.h"
#include "platform/os/FileSystem.h"

#include <algorithm>

namespace quillet::gfx {
namespace {

[[noreturn]] void failPrinting() {
    throw Failure{os::InputOutput, "The pages could not be printed."};
}

} // namespace

// The scale is device dots per point: at 144 dots and 72 points to the inch, a point is 2 dots.
PageDrawer::PageDrawer(QPagedPaintDevice& device, ThreadFonts* fonts)
    : device_(device), renderer_(painter_,
                                 {.scaleX = static_cast<double>(device.logicalDpiX()) / kPointsPerInch,
                                  .scaleY = static_cast<double>(device.logicalDpiY()) / kPointsPerInch},
                                 fonts) {
    if (!painter_.begin(&device)) failPrinting();
    painter_.setRenderHint(QPainter::LosslessImageRendering);
}

void PageDrawer::beginPage() {
    // Beginning to paint has already opened the first page, so only later calls ask for a new one.
    if (pages_++ == 0) return;
    renderer_.endPage();
    if (!device_.newPage()) failPrinting();
}

void PageDrawer::end() {
    renderer_.endPage();
    if (!painter_.end()) failPrinting();
}

ByteSink::ByteSink() {
    open(QIODevice::WriteOnly);
}

Bytes ByteSink::take() {
    Bytes taken = std::move(bytes_);
    bytes_.clear();
    // Without this the next write would land at the old position and leave a gap before it.
    seek(0);
    return taken;
}

qint64 ByteSink::readData(char*, qint64) {
    return -1;
}

// Writes may go back over earlier bytes: with 10 bytes held, 4 written at position 8 replace two
// and grow the sink to 12.
qint64 ByteSink::writeData(const char* data, qint64 length) {
    const auto at = static_cast<std::size_t>(pos());
    const auto count = static_cast<std::size_t>(length);
    const auto* const first = reinterpret_cast<const std::uint8_t*>(data);
    if (at == bytes_.size()) {
        bytes_.insert(bytes_.end(), first, first + count);
        return length;
    }
    if (at + count > bytes_.size()) bytes_.resize(at + count);
    std::copy_n(first, count, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    return length;
}

PdfDocument::PdfDocument(const PageSetup& setup, const std::string& title, ThreadFonts* fonts) : writer_(&file_) {
    QPageLayout layout = toPageLayout(setup);
    layout.setMargins({});
    writer_.setPageLayout(layout);
    writer_.setTitle(QString::fromStdString(title));
    writer_.setCreator("Quillet");
    // Starts painting at once, so the layout and title must be set before.
    drawer_.emplace(writer_, fonts);
}

Bytes PdfDocument::finish() {
    drawer_->end();
    return withLettersOfJoinedForms(file_.take());
}

} // namespace quillet::gfx
