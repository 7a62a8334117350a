#pragma once

#include "delivery/reports/Report.h"
#include "platform/gfx/PageSetup.h"
#include "platform/gfx/Port.h"
#include "platform/os/Bytes.h"

/// Drawing the laid-out pages of a report: on a window's port one page under another, on paper one page a sheet.
/// Both draw the same lines in Times at 10 points, tabs placed at the stops.
namespace quillet {

/// The sheet that the report is laid out for: Letter with the report margins (half an inch, 0.6 at the bottom).
[[nodiscard]] gfx::PageSetup reportPageSetup();

/// Draws the page with its top left corner of the printable area at `origin`.
void drawReportPage(gfx::Port& port, const ReportPage& page, const ReportSheet& sheet, gfx::Point origin);

/// The pages as a PDF document of `reportPageSetup`'s sheets.
[[nodiscard]] Bytes reportPdf(const std::vector<ReportPage>& pages, const ReportSheet& sheet, const std::string& title);

} // namespace quillet
