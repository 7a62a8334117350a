/*
 * Ties a problem set to the paper its layouts are printed on. The constructor picks a display
 * context to match the kind of problem set, and the other methods reach the problem set through
 * that context. Page set-up runs both ways: initPrintJob turns the stored settings into a print
 * set-up, and pageSetupChanged writes a changed set-up back and then starts the job again from it.
 */
#include "render/pages/LayoutHost.h"

#include "model/sets/MAdornment.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

/// The order of `PageSettings::margins`.
enum Side { Left, Right, Top, Bottom };

std::unique_ptr<ProblemSetContext> makeContext(MProblemSet& problemSet) {
    if (auto* exam = dynamic_cast<MExam*>(&problemSet)) return std::make_unique<ExamDisplayContext>(*exam);
    if (auto* book = dynamic_cast<MBook*>(&problemSet)) return std::make_unique<BookDisplayContext>(*book);
    return std::make_unique<ProblemSetContext>(problemSet);
}

// Clamps before rounding because the settings hold 16-bit whole points: 612.4 becomes 612, -5
// becomes 0 and 40000 becomes 32767 instead of wrapping round.
std::int16_t stored(double points) {
    return static_cast<std::int16_t>(std::lround(std::clamp(points, 0.0, double{INT16_MAX})));
}

} // namespace

LayoutHost::LayoutHost(MProblemSet& problemSet) : context_(makeContext(problemSet)) {}

LayoutHost::~LayoutHost() = default;

MRefPtr<MFormattedText> LayoutHost::getAdornmentText(AdornmentPlace place) const {
    const auto adornment = getProblemSet().getAdornment(place);
    return adornment && adornment->hasText() ? adornment->getText() : nullptr;
}

void LayoutHost::initPrintJob(gfx::PageSetup& setup) const {
    const PageSettings& page = getProblemSet().getPageSettings();
    const auto margin = [&page](Side side) { return std::max<double>(page.margins[side], 0); };
    setup.orientation = page.pageFlag ? gfx::Orientation::Portrait : gfx::Orientation::Landscape;
    setup.paperWidth = page.width;
    setup.paperHeight = page.height;
    setup.margins = {.top = margin(Top), .left = margin(Left), .bottom = margin(Bottom), .right = margin(Right)};
}

void LayoutHost::pageSetupChanged() {
    const gfx::PageSetup& setup = getPageSetup();
    // Works on a copy, so that the settings which are not part of the paper set-up go back
    // unchanged.
    PageSettings page = getProblemSet().getPageSettings();
    page.pageFlag = setup.orientation == gfx::Orientation::Portrait;
    page.width = stored(setup.paperWidth);
    page.height = stored(setup.paperHeight);
    // The order must be that of Side, by which initPrintJob reads the margins back.
    page.margins = {stored(setup.margins.left), stored(setup.margins.right), stored(setup.margins.top),
                    stored(setup.margins.bottom)};
    getProblemSet().setPageSettings(page);
    // From now on what was stored counts, so that this host and the next break pages alike.
    reinitPrintJob();
}

} // namespace quillet
