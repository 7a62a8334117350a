/*
 * Prints one or more layouts as a single job. The first layout is paginated before the job begins,
 * because the settings need its page count; later ones can be drawn page by page while they are
 * paginated. Steps run through attempt, which drops the job when one fails or is cancelled and
 * makes the run refuse whatever follows. Pages can also be drawn by separate runs made with part,
 * whose documents addParts joins to this job. A run that has its pages is closed with finish, or
 * with finishPart for a part.
 */
#include "render/pages/PrintLoop.h"

#include "model/graphics/GraphicRef.h"
#include "model/prefs/Product.h"
#include "platform/gfx/PrintJob.h"
#include "render/devices/ScreenDevice.h"
#include "render/pages/PageLayout.h"
#include "render/pages/VPrintableDocument.h"
#include "util/Errors.h"

#include <algorithm>

namespace quillet {

namespace {

/// What the print dialog was last accepted with.
struct LastChoice {
    gfx::PrintSettings settings;
    PageRange range;
};

LastChoice& lastChoice() {
    // One choice shared by all runs, kept as long as the program runs. Until a dialog is accepted
    // it holds the defaults.
    static LastChoice choice;
    return choice;
}

bool marginsSuffice(const gfx::Margins& margins, const gfx::Margins& least) {
    return margins.top >= least.top && margins.left >= least.left && margins.bottom >= least.bottom &&
           margins.right >= least.right;
}

std::string jobTitle(const MString& title) {
    // An empty title, or "window" in upper or lower case, gives way to the product's name.
    return (title.isEmpty() || title.equals("WINDOW", Case::Ignore) ? getProductTitle() : title).toUtf8();
}

} // namespace

/// The paper and the settings that the job began with.
struct PrintRun::Begun {
    gfx::PageSetup setup;
    gfx::PrintSettings settings;
    std::string title;
};

PrintRun::PrintRun(PrintRequest request, Progress& progress) : request_(std::move(request)), progress_(progress) {}

PrintRun::~PrintRun() = default;

/// A step that answers false or throws ends the job, with nothing printed.
template <class Step>
bool PrintRun::attempt(const Step& step) {
    // After a failure or a finish, later steps do nothing, so callers may chain them without
    // checking in between.
    if (ended_) return false;
    try {
        if (step()) return true;
    } catch (const std::exception& error) {
        // A part passes the exception on to whoever runs it, instead of showing an alert of its
        // own.
        if (!reportsFailures_) throw;
        report_error_alert(request_.failureMessage + "\n\n" + MString::fromUtf8(error.what()));
    }
    ended_ = true;
    // Discards the job together with the pages already drawn into it.
    job_.reset();
    return false;
}

bool PrintRun::print(PageLayout& layout) {
    return printPages(layout, false);
}

bool PrintRun::printAllPages(PageLayout& layout) {
    return printPages(layout, true);
}

bool PrintRun::printPages(PageLayout& layout, bool whole) {
    return attempt([&] {
        // With a job open there is nothing left to ask, so pages can be drawn during pagination. A
        // layout that is already paginated takes the path below.
        if (job_ && layout.needsLayout()) return drawPagesAsPaginated(layout, whole);
        if (layout.needsLayout()) {
            layout.setPrintMode(true);
            layout.paginate();
        }
        // The order matters: a layout that stopped for lack of room does not get as far as the
        // print dialog, and nothing is drawn without a job.
        return layout.isComplete() && (job_ || beginJob(layout)) && drawPages(layout, whole);
    });
}

bool PrintRun::chooseSettings(gfx::PrintSettings& settings, const PageLayout& layout, const std::string& title) {
    if (!request_.showDialog) {
        if (request_.reuseLastSettings) {
            settings = lastChoice().settings;
            request_.range = lastChoice().range;
        }
        // A path in the request wins over one in the reused settings.
        if (!request_.pdfPath.empty()) settings.pdfPath = request_.pdfPath;
        return true;
    }

    // The dialog starts from the printer chosen last, but with this layout's page count rather
    // than the last range.
    settings.printerName = lastChoice().settings.printerName;
    settings.lastPage = layout.getPageCount();
    // Cancelling leaves the last choice as it was.
    if (!gfx::printDialogs().chooseSettings(settings, layout.getPaper().getPageSetup(), title)) return false;
    // "All pages" also means all those of a longer form that follows.
    const bool keptFullRange = settings.firstPage == 1 && settings.lastPage == layout.getPageCount();
    // If a form of 5 pages is accepted as 1 to 5, the range stays open, and a next form of 7 pages
    // is printed whole. A choice of 2 to 5 applies as it is to the later forms too.
    request_.range = keptFullRange ? PageRange{} : PageRange{settings.firstPage, settings.lastPage};
    lastChoice() = {settings, request_.range};
    return true;
}

bool PrintRun::begin(PageLayout& layout) {
    return attempt([&] {
        if (layout.needsLayout()) {
            layout.setPrintMode(true);
            layout.paginate();
        }
        if (!layout.isComplete() || !(job_ || beginJob(layout))) return false;
        // Nothing is drawn yet; the count serves as the estimate for the first layout drawn while
        // it is paginated.
        lastPageCount_ = layout.getPageCount();
        return true;
    });
}

bool PrintRun::writesPdf() const {
    return job_ && job_->writesPdf();
}

std::unique_ptr<PrintRun> PrintRun::part(Progress& progress) const {
    // Needs a job that has begun, since begun_ is read below. The copied request carries the page
    // range that was chosen.
    auto part = std::make_unique<PrintRun>(request_, progress);
    part->reportsFailures_ = false;
    part->lastPageCount_ = lastPageCount_;
    // The part has its own job from the start, so it does not go through beginJob and shows no
    // dialog.
    part->job_ = std::make_unique<gfx::PrintJob>(begun_->setup, begun_->settings, begun_->title);
    return part;
}

Bytes PrintRun::finishPart() {
    ended_ = true;
    // A part without pages answers empty bytes, which addParts leaves out.
    return pagesPrinted_ > 0 ? job_->finishInMemory() : Bytes{};
}

bool PrintRun::addParts(const std::function<std::optional<std::vector<Part>>()>& printElsewhere) {
    return attempt([&] {
        if (!job_) return false;
        auto parts = printElsewhere();
        // No value means that the printing was cancelled; answering false then drops the whole
        // job, not just the parts.
        if (!parts) {
            progress_.setStatusText("Printing Cancelled.");
            return false;
        }
        for (Part& part : *parts) {
            if (!part.document.empty()) job_->addDocument(std::move(part.document));
            // Counted here because the parts drew in their own jobs; without this, finish would
            // take the run for empty.
            pagesPrinted_ += part.pages;
        }
        return true;
    });
}

bool PrintRun::beginJob(const PageLayout& layout) {
    const gfx::PageSetup& setup = layout.getPaper().getPageSetup();
    const std::string title = jobTitle(request_.title);
    gfx::PrintSettings settings;
    // Comes first, because both the destination and the smallest margins depend on the settings
    // chosen.
    if (!chooseSettings(settings, layout, title)) return false;
    if (!gfx::hasDestination(settings)) {
        report_error_alert("There is no printer selected.");
        return false;
    }
    if (!marginsSuffice(setup.margins, gfx::minimumMargins(settings, setup))) {
        report_error_alert("Some margins are smaller than the printer allows.");
        return false;
    }
    job_ = std::make_unique<gfx::PrintJob>(setup, settings, title);
    begun_ = std::make_unique<Begun>(Begun{setup, settings, title});
    return true;
}

bool PrintRun::drawPages(PageLayout& layout, bool whole) {
    const PageRange range = whole ? PageRange{} : request_.range;
    // A range of 3 to 8 on 5 pages draws 3 to 5. A range of 7 to 8 gives a count of -1, which
    // startPages turns into 0, and the loop does not run.
    const int first = std::max(range.first, 1);
    const int last = std::min(range.last, layout.getPageCount());
    startPages(last - first + 1);
    for (int index = first; index <= last && !progress_.isCancelled(); ++index) drawPage(layout, index);
    return endPages(layout);
}

/// Each page is drawn as soon as it is finished, while what paginating it read is still at hand, instead of after all
/// the others.
bool PrintRun::drawPagesAsPaginated(PageLayout& layout, bool whole) {
    const PageRange range = whole ? PageRange{} : request_.range;
    // Forms of one test are about as long as each other.
    startPages(std::min(range.last, lastPageCount_) - std::max(range.first, 1) + 1);
    layout.setPrintMode(true);
    layout.paginate(noProgress(), [&](int index) {
        // After a cancel pagination still runs to its end, but no more pages are drawn; endPages
        // then reports the cancel.
        if (index >= range.first && index <= range.last && !progress_.isCancelled()) drawPage(layout, index);
    });
    return layout.isComplete() && endPages(layout);
}

void PrintRun::startPages(int count) {
    progress_.setStatusText("Printing...");
    progress_.setStepCount(std::max(count, 0));
}

void PrintRun::drawPage(PageLayout& layout, int index) {
    progress_.setStatusText(MString::concat("Printing page #", MString{index}, "..."));
    gfx::Port& port = job_->beginPage();
    // A layout paginated for a view has its pages one under another, so the origin moves to this
    // page's corner. In print mode that is (0, 0) already.
    port.setOrigin(layout.getPageRect(index).topLeft());
    ScreenDevice device{port};
    // Paper takes the fine pictures that graphics keep for it; the screen keeps showing the standard ones.
    const HighResolutionOutput highResolution;
    layout.drawPage(index, device);
    ++pagesPrinted_;
    progress_.step();
}

bool PrintRun::endPages(const PageLayout& layout) {
    // Becomes the estimate for the next layout.
    lastPageCount_ = layout.getPageCount();
    if (!progress_.isCancelled()) return true;
    progress_.setStatusText("Printing Cancelled.");
    // Makes attempt discard the job, including the pages drawn before the cancel.
    return false;
}

bool PrintRun::finish() {
    const bool printed = attempt([this] {
        // A job without pages is not finished, and the answer is then false.
        if (pagesPrinted_ > 0) job_->finish();
        return pagesPrinted_ > 0;
    });
    // Also set after success, so that nothing can be added to a finished job.
    ended_ = true;
    return printed;
}

bool UPrint(PageLayout& layout, const PrintRequest& request, Progress& progress) {
    PrintRun run{request, progress};
    // If print fails, finish is not called and the job has already been dropped.
    return run.print(layout) && run.finish();
}

} // namespace quillet
