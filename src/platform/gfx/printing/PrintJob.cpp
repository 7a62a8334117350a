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

#include <optional>

namespace quillet::gfx {
namespace {

[[noreturn]] void failPrinting() {
    throw Failure{os::InputOutput, "The pages could not be printed."};
}

/// Draws pages on a paged device one after another, each mark as it comes.
class PageDrawer {
public:
    explicit PageDrawer(QPagedPaintDevice& device)
        : device_(device), renderer_(painter_, {.scaleX = static_cast<double>(device.logicalDpiX()) / kPointsPerInch,
                                                .scaleY = static_cast<double>(device.logicalDpiY()) / kPointsPerInch}) {
        if (!painter_.begin(&device)) failPrinting();
        painter_.setRenderHint(QPainter::LosslessImageRendering);
    }

    void beginPage() {
        if (pages_++ == 0) return;
        renderer_.endPage();
        if (!device_.newPage()) failPrinting();
    }
    void draw(const Mark& mark, const PortState& state) { renderer_.render(mark, state); }
    void end() {
        renderer_.endPage();
        if (!painter_.end()) failPrinting();
    }

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    PageRenderer renderer_;
    int pages_ = 0;
};

/// A PDF document in memory, on sheets of one paper, drawn page by page.
class PdfDocument {
public:
    PdfDocument(const PageSetup& setup, const std::string& title) : writer_(&file_) {
        file_.open(QIODevice::WriteOnly);
        QPageLayout layout = toPageLayout(setup);
        layout.setMargins({});
        writer_.setPageLayout(layout);
        writer_.setTitle(QString::fromStdString(title));
        writer_.setCreator("Quillet");
        drawer_.emplace(writer_);
    }

    void beginPage() { drawer_->beginPage(); }
    void draw(const Mark& mark, const PortState& state) { drawer_->draw(mark, state); }
    /// Once, when every page is drawn.
    Bytes finish() {
        drawer_->end();
        const auto* const data = reinterpret_cast<const std::uint8_t*>(file_.data().constData());
        return {data, data + file_.size()};
    }

private:
    QBuffer file_;
    QPdfWriter writer_;
    std::optional<PageDrawer> drawer_; ///< once the writer knows its paper
};

} // namespace

void drawPages(QPagedPaintDevice& device, std::span<const PageMarks> pages) {
    PageDrawer drawer{device};
    for (const PageMarks& page : pages) {
        drawer.beginPage();
        for (const RecordedMark& recorded : page) drawer.draw(recorded.mark, recorded.state);
    }
    drawer.end();
}

Bytes pdfOf(std::span<const PageMarks> pages, const PageSetup& setup, const std::string& title) {
    qt::ensureApplication();
    PdfDocument pdf{setup, title};
    for (const PageMarks& page : pages) {
        pdf.beginPage();
        for (const RecordedMark& recorded : page) pdf.draw(recorded.mark, recorded.state);
    }
    return pdf.finish();
}

/// Draws a PDF's pages as they come. A printer's are kept until the job is finished, because Qt cannot take back a
/// page that a print queue has been given.
class PrintJob::Pages final : public Port {
public:
    Pages(const PageSetup& setup, const PrintSettings& settings, const std::string& title)
        : setup_(setup), settings_(settings), title_(title) {}

    [[nodiscard]] bool isPaper() const override { return true; }

    void beginPage() {
        if (writesPdf()) {
            if (!pdf_) pdf_.emplace(setup_, title_);
            pdf_->beginPage();
        } else {
            // Pages of one job hold much the same marks.
            const std::size_t likely = pages_.empty() ? 0 : pages_.back().size();
            pages_.emplace_back().reserve(likely);
        }
        setState({});
    }

    void finish() { writesPdf() ? writePdf() : sendToPrinter(); }

private:
    [[nodiscard]] bool writesPdf() const { return !settings_.pdfPath.empty(); }
    [[nodiscard]] Size surfaceSize() const override { return setup_.pageSize(); }
    void put(const Mark& mark, const PortState& state) override {
        if (pdf_) return pdf_->draw(mark, state);
        pages_.back().emplace_back(mark, state);
    }

    void sendToPrinter() const {
        if (pages_.empty()) return;
        const auto printer = makePrinter(settings_, setup_);
        printer->setDocName(QString::fromStdString(title_));
        printer->setFullPage(true);
        drawPages(*printer, pages_);
        if (printer->printerState() == QPrinter::Error) failPrinting();
    }

    void writePdf() { os::writeFile(settings_.pdfPath, pdf_ ? pdf_->finish() : pdfOf({}, setup_, title_)); }

    PageSetup setup_;
    PrintSettings settings_;
    std::string title_;
    std::vector<PageMarks> pages_; ///< for a printer
    std::optional<PdfDocument> pdf_;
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
