#include "platform/gfx/PrintJob.h"

#include "platform/gfx/Screen.h"
#include "platform/gfx/marks/Renderer.h"
#include "platform/gfx/printing/PdfPages.h"
#include "platform/gfx/printing/QtPrinter.h"
#include "platform/gfx/qt/Application.h"
#include "platform/os/FileSystem.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace quillet::gfx {
namespace {

[[noreturn]] void failPrinting() {
    throw Failure{os::InputOutput, "The pages could not be printed."};
}

} // namespace

void drawPages(QPagedPaintDevice& device, std::span<const PageMarks> pages) {
    QPainter painter;
    if (!painter.begin(&device)) failPrinting();
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const Mapping toDevice{.scaleX = static_cast<double>(device.logicalDpiX()) / kPointsPerInch,
                           .scaleY = static_cast<double>(device.logicalDpiY()) / kPointsPerInch};
    PageRenderer renderer{painter, toDevice};
    for (const PageMarks& page : pages) {
        if (&page != &pages.front() && !device.newPage()) failPrinting();
        for (const RecordedMark& recorded : page) renderer.render(recorded.mark, recorded.state);
        renderer.endPage();
    }
    if (!painter.end()) failPrinting();
}

Bytes pdfOf(std::span<const PageMarks> pages, const PageSetup& setup, const std::string& title) {
    qt::ensureApplication();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer{&file};
    QPageLayout layout = toPageLayout(setup);
    layout.setMargins({});
    writer.setPageLayout(layout);
    writer.setTitle(QString::fromStdString(title));
    writer.setCreator("Quillet");
    drawPages(writer, pages);
    const auto* const data = reinterpret_cast<const std::uint8_t*>(file.data().constData());
    return {data, data + file.size()};
}

/// Keeps the pages until the job is finished, because Qt cannot take back a page that a print queue has been given.
class PrintJob::Pages final : public Port {
public:
    Pages(const PageSetup& setup, const PrintSettings& settings, const std::string& title)
        : setup_(setup), settings_(settings), title_(title) {}

    [[nodiscard]] bool isPaper() const override { return true; }

    void beginPage() {
        // Pages of one job mostly hold about as many marks as each other.
        const std::size_t expected = pages_.empty() ? 0 : pages_.back().size();
        pages_.emplace_back().reserve(expected);
        setState({});
    }

    void finish() const { settings_.pdfPath.empty() ? sendToPrinter() : writePdf(); }

private:
    [[nodiscard]] Size surfaceSize() const override { return setup_.pageSize(); }
    void put(const Mark& mark, const PortState& state) override { pages_.back().push_back({mark, state}); }

    void sendToPrinter() const {
        if (pages_.empty()) return;
        const auto printer = makePrinter(settings_, setup_);
        printer->setDocName(QString::fromStdString(title_));
        printer->setFullPage(true);
        drawPages(*printer, pages_);
        if (printer->printerState() == QPrinter::Error) failPrinting();
    }

    void writePdf() const { os::writeFile(settings_.pdfPath, pdfOf(pages_, setup_, title_)); }

    PageSetup setup_;
    PrintSettings settings_;
    std::string title_;
    std::vector<PageMarks> pages_;
};

PrintJob::PrintJob(const PageSetup& setup, const PrintSettings& settings, const std::string& title)
    : pages_(std::make_unique<Pages>(setup, settings, title)) {
    qt::ensureApplication();
    if (!hasDestination(settings)) throw Failure{os::NotFound, "There is no printer selected."};
}

PrintJob::~PrintJob() = default;

Port& PrintJob::beginPage() {
    pages_->beginPage();
    return *pages_;
}

void PrintJob::finish() {
    pages_->finish();
}

} // namespace quillet::gfx
