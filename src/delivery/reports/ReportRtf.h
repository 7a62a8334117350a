#pragma once

#include "delivery/reports/Report.h"

/// The laid-out pages of a report as an RTF document: one paragraph per line with its tab stops, a bottom border for
/// a rule, and a page break after every page but the last, so that headings and page numbers fall as on screen.
namespace quillet {

[[nodiscard]] std::string reportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet);

/// Writes it to the file, replacing it whole. Throws `Failure` when it cannot be written.
void saveReportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet, const std::string& path);

} // namespace quillet
