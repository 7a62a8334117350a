#pragma once

#include "model/base/Progress.h"
#include "platform/gfx/PageSetup.h"
#include "platform/os/Bytes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

namespace gfx {
class PrintJob;
}
class PageLayout;

/// Positions in a layout, from 1; both ends count.
struct PageRange {
    int first = 1;
    int last = INT32_MAX;
};

struct PrintRequest {
    MString title{}; ///< Of the job; the product's when it is empty.
    bool showDialog = true;
    /// Without the dialog: print as it last decided, its range included.
    bool reuseLastSettings = false;
    /// Without the dialog: write this PDF file.
    std::string pdfPath{};
    PageRange range{};
    /// Heads the alert about an error on the way.
    MString failureMessage = "A print error has occurred.";

    static PrintRequest toPdf(std::string path, MString title = {}) {
        return {.title = std::move(title), .showDialog = false, .pdfPath = std::move(path)};
    }
};

/// One job of one or more layouts. Each is drawn at once, so the document may change between them:
///
///     PrintRun run{request, progress};
///     for (int form = 1; form <= formCount; ++form) {
///         arrange(form);
///         ExamLayout layout{host};
///         layout.setForm(form);
///         if (!run.print(layout)) return false;
///     }
///     return run.finish();
///
/// Failures are reported in an alert. Nothing reaches the printer or the file unless `finish` succeeds.
class PrintRun {
public:
    /// `progress` hears of each page, and can cancel.
    explicit PrintRun(PrintRequest request, Progress& progress = noProgress());
    ~PrintRun();

    /// Prints the chosen range of the layout, which is paginated, in print mode, when it needs it. The first layout
    /// gives the job its paper, and the dialog and the progress its page count; a layout after it that needs
    /// paginating has each page drawn as soon as it is finished. False once the job is cancelled or has failed.
    bool print(PageLayout& layout);
    /// The same, whatever range was chosen.
    bool printAllPages(PageLayout& layout);
    bool finish();

    /// The progress that the run was made with.
    [[nodiscard]] Progress& progress() const { return progress_; }

    /// Paginates the job's first layout and begins the job with it, as `print` would, without printing a page yet.
    /// False once the job is cancelled or has failed.
    bool begin(PageLayout& layout);
    /// Whether the job, once begun, writes a PDF file: then parts of it can be printed elsewhere.
    [[nodiscard]] bool writesPdf() const;
    /// A run of this job, begun already with its paper and range, whose pages `finishPart` answers as a document for
    /// `addPart` of this run, and which throws what fails instead of reporting it. Its layouts count as printed after
    /// the first.
    [[nodiscard]] std::unique_ptr<PrintRun> part(Progress& progress) const;
    /// Instead of `finish`, for a part: nothing when it printed no page.
    [[nodiscard]] Bytes finishPart();
    [[nodiscard]] int pagesPrinted() const { return pagesPrinted_; }

    /// The pages of a part, and how many they are.
    struct Part {
        Bytes document;
        int pages = 0;
    };
    /// Runs `printElsewhere`, which prints layouts of this job in parts and answers them in order, or nothing once
    /// the job is cancelled, and puts their pages after those printed so far. What it throws ends the job as a
    /// failure of printing does. False once the job is cancelled or has failed.
    bool addParts(const std::function<std::optional<std::vector<Part>>()>& printElsewhere);

private:
    struct Begun;
    bool printPages(PageLayout& layout, bool whole);
    bool beginJob(const PageLayout& layout);
    bool chooseSettings(gfx::PrintSettings& settings, const PageLayout& layout, const std::string& title);
    bool drawPages(PageLayout& layout, bool whole);
    bool drawPagesAsPaginated(PageLayout& layout, bool whole);
    void startPages(int count);
    void drawPage(PageLayout& layout, int index);
    bool endPages(const PageLayout& layout);
    template <class Step>
    bool attempt(const Step& step);

    PrintRequest request_;
    Progress& progress_;
    std::unique_ptr<gfx::PrintJob> job_;
    int pagesPrinted_ = 0;
    int lastPageCount_ = 0; ///< Of the layout printed last.
    bool ended_ = false;
    bool reportsFailures_ = true;
    std::unique_ptr<Begun> begun_; ///< What the job began with, for its parts.
};

/// A job of one layout. True when it was printed.
bool UPrint(PageLayout& layout, const PrintRequest& request = {}, Progress& progress = noProgress());

} // namespace quillet
