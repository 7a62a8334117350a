/*
 * Turns laid-out pages into drawing calls on a port, or into a PDF. reportPdf gives each page a
 * recorder of its own and sends it through drawReportPage, so a PDF page is placed by the same
 * code as one drawn on another port. drawReportPage moves down one line height per line, and
 * drawLine splits a line at its tabs and asks placePiece where each piece after a tab starts.
 */
#include "delivery/reports/ReportPages.h"

#include "delivery/reports/ReportFormat.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/printing/PageRecorder.h"

namespace quillet {
namespace {

constexpr double kPointsPerInch = 72;

/// Where a piece after a tab starts: at the first stop past `x`, placed as the stop's kind says; a single space past
/// `x` when no stop is left.
int placePiece(const ReportTabs* tabs, int x, int width) {
    // With x at 100 and a piece 60 wide, a centred stop at 270 gives 240 and a right stop at 539
    // gives 479. The max keeps a piece too wide for its stop from running back over the text
    // before it.
    if (tabs)
        for (const ReportTab& tab : *tabs) {
            if (tab.position <= x) continue;
            switch (tab.kind) {
            case ReportTabKind::Left: return tab.position;
            case ReportTabKind::Centred: return std::max(x, tab.position - width / 2);
            case ReportTabKind::Right: return std::max(x, tab.position - width);
            }
        }
    return x + 3;
}

void drawLine(gfx::Port& port, const gfx::Font& font, const ReportLine& line, const ReportSheet& sheet,
              gfx::Point origin) {
    if (line.rule) {
        const int middle = origin.y + sheet.lineHeight / 2;
        port.drawLine({origin.x, middle}, {origin.x + sheet.width - 4, middle});
        return;
    }
    const int baseline = origin.y + static_cast<int>(font.metrics().ascent) + 1;
    int x = 0;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t tab = line.text.find('\t', start);
        // For the last piece `tab` is npos, and substr clips the oversized length to the end of
        // the text.
        const std::u16string piece = reportUnits(std::string_view{line.text}.substr(start, tab - start));
        const int width = font.width(piece);
        if (!first) x = placePiece(line.tabs.get(), x, width);
        if (!piece.empty()) port.drawText({origin.x + x, baseline}, piece);
        // x is now where the text ends. An empty piece still leaves x at its stop, so two tabs in
        // a row step over a stop.
        x += width;
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
}

} // namespace

gfx::PageSetup reportPageSetup() {
    gfx::PageSetup setup;
    setup.margins = {0.5 * kPointsPerInch, 0.5 * kPointsPerInch, 0.6 * kPointsPerInch, 0.5 * kPointsPerInch};
    return setup;
}

void drawReportPage(gfx::Port& port, const ReportPage& page, const ReportSheet& sheet, gfx::Point origin) {
    const gfx::SavedPortState saved{port};
    const gfx::Font font{u"Times", 10};
    port.setFont(font);
    for (const ReportLine& line : page.lines) {
        drawLine(port, font, line, sheet, origin);
        origin.y += sheet.lineHeight;
    }
}

Bytes reportPdf(const std::vector<ReportPage>& pages, const ReportSheet& sheet, const std::string& title) {
    const gfx::PageSetup setup = reportPageSetup();
    std::vector<gfx::PageMarks> sheets;
    for (const ReportPage& page : pages) {
        gfx::PageRecorder port{setup.pageSize()};
        drawReportPage(port, page, sheet,
                       {static_cast<std::int32_t>(setup.margins.left), static_cast<std::int32_t>(setup.margins.top)});
        sheets.push_back(port.take());
    }
    return gfx::pdfOf(sheets, setup, title);
}

} // namespace quillet
