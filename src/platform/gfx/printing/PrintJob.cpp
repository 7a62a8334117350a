/*
 * Records what a caller draws, page by page, and turns it into a PDF or sends it to a printer.
 * `PrintJob` forwards to `Pages`, which is itself the port that is drawn on: `beginPage` opens a
 * list of marks and `put` appends to the last one, so a page must be begun before anything is
 * drawn. With a PDF path set, a page goes to the writer thread when the next one begins or the
 * document is finished; otherwise the pages stay in memory until `finish`.
 */
#include "platform/gfx/PrintJob.h"

#include "platform/gfx/Screen.h"
#include "platform/gfx/marks/Renderer.h"
#include "platform/gfx/printing/ConcatenatedPdf.h"
#include "platform/gfx/printing/PageWriterThread.h"
#include "platform/gfx/printing/PdfDocument.h"
#include "platform/gfx/printing/PdfPages.h"
#include "platform/gfx/printing/QtPrinter.h"
#include "platform/gfx/qt/Application.h"
#include "platform/os/FileSystem.h"

#include <optional>

namespace quillet::gfx {
namespace {

[[noreturn]] void failPrinting() {
    throw Failure{os::InputOutput, "The pages could not be printed."};
}

} // namespace

void drawPages(QPagedPaintDevice& device, std::span<const PageMarks> pages) {
    PageDrawer drawer{device};
    for (const PageMarks& page : pages) {
        drawer.beginPage();
        drawer.draw(page);
    }
    drawer.end();
}

Bytes pdfOf(std::span<const PageMarks> pages, const PageSetup& setup, const std::string& title) {
    qt::ensureApplication();
    PdfDocument pdf{setup, title};
    for (const PageMarks& page : pages) {
        pdf.beginPage();
        pdf.draw(page);
    }
    return pdf.finish();
}

/// Hands a PDF's pages to a writer thread as each is finished. A printer's are kept until the job is finished, because
/// Qt cannot take back a page that a print queue has been given.
class PrintJob::Pages final : public Port {
public:
    Pages(const PageSetup& setup, const PrintSettings& settings, const std::string& title)
        : setup_(setup), settings_(settings), title_(title) {}

    [[nodiscard]] bool isPaper() const override { return true; }

    // The previous page is handed over before the new one is pushed, so for a PDF `pages_` holds
    // one page at most. A page waiting there implies that `pdf_` is set, which `handOverPage`
    // relies on.
    void beginPage() {
        if (writesPdf()) {
            handOverPage();
            if (!pdf_) pdf_.emplace(pdfSink(setup_, title_));
        }
        // Pages of one job hold much the same marks.
        const std::size_t likely = pages_.empty() ? marksOnLastPage_ : pages_.back().size();
        pages_.push_back(pdf_ ? pdf_->blankPage() : PageMarks{});
        pages_.back().reserve(likely);
        setState({});
    }

    void finish() { writesPdf() ? writePdf() : sendToPrinter(); }

    [[nodiscard]] bool writesPdf() const { return !settings_.pdfPath.empty(); }

    Bytes pdfInMemory() {
        finishDocument();
        // A job without pages or added documents still answers with a PDF, made from an empty list
        // of pages.
        if (documents_.empty()) return pdfOf({}, setup_, title_);
        return concatenatePdfDocuments(documents_);
    }

    void addDocument(Bytes pdf) {
        // Finishing the current document first keeps the order: two pages, an added document and a
        // third page become three entries in that sequence.
        finishDocument();
        documents_.push_back(std::move(pdf));
    }

private:
    [[nodiscard]] Size surfaceSize() const override { return setup_.pageSize(); }
    void put(Mark&& mark, const PortState& state) override { pages_.back().emplace_back(std::move(mark), state); }

    void handOverPage() {
        if (pages_.empty()) return;
        // The count must be read before the marks are moved out; the next page reserves room by
        // it.
        marksOnLastPage_ = pages_.back().size();
        PageMarks page = std::move(pages_.back());
        pages_.clear();
        pdf_->add(std::move(page));
    }

    void sendToPrinter() const {
        // Without pages no printer is made, so no empty job reaches the queue.
        if (pages_.empty()) return;
        const auto printer = makePrinter(settings_, setup_);
        printer->setDocName(QString::fromStdString(title_));
        // Marks are measured from the corner of the sheet, so the painter's origin must lie there
        // and not at the margins.
        printer->setFullPage(true);
        drawPages(*printer, pages_);
        if (printer->printerState() == QPrinter::Error) failPrinting();
    }

    void writePdf() { os::writeFile(settings_.pdfPath, pdfInMemory()); }

    /// The pages handed over so far become a document of their own.
    void finishDocument() {
        if (!pdf_) return;
        handOverPage();
        // `finish` ends the writer for good, so it is dropped afterwards and the next `beginPage`
        // makes a new one.
        documents_.push_back(pdf_->finish());
        pdf_.reset();
    }

    PageSetup setup_;
    PrintSettings settings_;
    std::string title_;
    std::vector<PageMarks> pages_; ///< for a printer; for a PDF, the page being drawn
    std::size_t marksOnLastPage_ = 0;
    std::optional<PageWriterThread> pdf_;
    std::vector<Bytes> documents_; ///< finished documents of the pages before those of `pdf_`
};

PrintJob::PrintJob(const PageSetup& setup, const PrintSettings& settings, const std::string& title)
    : pages_(std::make_unique<Pages>(setup, settings, title)) {
    qt::ensureApplication();
    if (!hasDestination(settings)) throw Failure{os::NotFound, "There is no printer selected."};
}

// Defined here, where `Pages` is a complete type and can be deleted.
PrintJob::~PrintJob() = default;

// Every call returns the same port, so a reference kept from an earlier page draws on the newest
// one.
Port& PrintJob::beginPage() {
    pages_->beginPage();
    return *pages_;
}

void PrintJob::finish() {
    pages_->finish();
}

bool PrintJob::writesPdf() const {
    return pages_->writesPdf();
}

Bytes PrintJob::finishInMemory() {
    return pages_->pdfInMemory();
}

void PrintJob::addDocument(Bytes pdf) {
    pages_->addDocument(std::move(pdf));
}

} // namespace quillet::gfx
