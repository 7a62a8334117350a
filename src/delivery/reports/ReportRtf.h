#pragma once

#include "delivery/reports/Report.h"

namespace quillet {

namespace gfx {
struct PageSetup;
}

/// The laid-out pages of a report as an RTF document: one paragraph per line with its tab stops, a bottom border for
/// a rule, and a page break after every page but the last, so that headings and page numbers fall as on screen. The
/// document's paper and margins are those of `setup`, its paper turned when the set-up is landscape.
[[nodiscard]] std::string reportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet,
                                    const gfx::PageSetup& setup);

/// Writes it to the file, replacing it whole. Throws `Failure` when it cannot be written.
void saveReportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet, const gfx::PageSetup& setup,
                   const std::string& path);

} // namespace quillet
