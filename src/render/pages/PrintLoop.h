#pragma once

#include "model/base/Progress.h"
#include "platform/gfx/PageSetup.h"

#include <memory>
#include <optional>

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

private:
    bool printPages(PageLayout& layout, bool whole);
    bool begin(const PageLayout& layout);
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
};

/// A job of one layout. True when it was printed.
bool UPrint(PageLayout& layout, const PrintRequest& request = {}, Progress& progress = noProgress());

} // namespace quillet
