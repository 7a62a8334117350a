/*
 * Builds an RTF document as one string: paper and margins first, then a paragraph for each line of
 * each page. Each paragraph resets its formatting and states its own font, spacing and stops, so
 * nothing carries over from the line before. Characters beyond ASCII leave as numeric escapes,
 * which keeps the text of the records plain ASCII in the output.
 */
#include "delivery/reports/ReportRtf.h"

#include "delivery/reports/ReportFormat.h"
#include "platform/gfx/PageSetup.h"
#include "platform/os/FileSystem.h"

#include <cstdint>

namespace quillet {
namespace {

constexpr int kTwipsPerPoint = 20;
constexpr int kHalfPoints = 20; ///< Times at 10 points.

/// A page set-up's points in twips, as word processors of the records' era measured them: 72.27 points to the
/// inch, truncated, so that Letter is 12194 twips wide.
std::string twips(double points) {
    // A half-inch margin of 36 points gives 51840 / 72.27 = 717.3, so 717. Tab stops don't come
    // through here: they take exactly 20 twips a point.
    constexpr double kTwipsPerInch = 1440;
    constexpr double kPointsPerInch = 72.27;
    return std::to_string(static_cast<long>(points * kTwipsPerInch / kPointsPerInch));
}

void appendPage(std::string& rtf, const gfx::PageSetup& setup) {
    const gfx::Size paper = setup.pageSize();
    rtf += "\\paperw" + twips(paper.width) + "\\paperh" + twips(paper.height);
    rtf += "\\margt" + twips(setup.margins.top) + "\\margl" + twips(setup.margins.left);
    rtf += "\\margb" + twips(setup.margins.bottom) + "\\margr" + twips(setup.margins.right) + "\n";
}

/// The text's Mac OS Roman bytes, with every character beyond ASCII as its Unicode value.
void appendEscaped(std::string& rtf, const std::string& text) {
    for (const char16_t unit : reportUnits(text)) {
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += static_cast<char>(unit);
        } else if (unit == u'\t') {
            rtf += "\\tab ";
        } else if (unit >= 0x80) {
            // RTF reads this number as signed 16-bit, so 0xD83D goes out as -10179. The '?' is for
            // readers that don't know the escape.
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + '?';
        } else if (unit >= 0x20) {
            // Control characters other than the tab match no branch and are dropped.
            rtf += static_cast<char>(unit);
        }
    }
}

void appendTabs(std::string& rtf, const ReportTabs& tabs) {
    for (const ReportTab& tab : tabs) {
        // The alignment word must come before the \tx it applies to; a left stop needs none.
        if (tab.kind == ReportTabKind::Centred) rtf += "\\tqc";
        if (tab.kind == ReportTabKind::Right) rtf += "\\tqr";
        rtf += "\\tx" + std::to_string(tab.position * kTwipsPerPoint);
    }
}

} // namespace

std::string reportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet, const gfx::PageSetup& setup) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}}";
    appendPage(rtf, setup);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        for (const ReportLine& line : pages[index].lines) {
            // A negative \sl means exact spacing: 12-point lines give -240, whatever the height of
            // the glyphs.
            rtf += "\\pard\\plain\\f0\\fs" + std::to_string(kHalfPoints) + "\\sl" +
                   std::to_string(-sheet.lineHeight * kTwipsPerPoint) + "\\slmult0";
            if (line.tabs) appendTabs(rtf, *line.tabs);
            if (line.rule) rtf += "\\brdrb\\brdrs\\brdrw10";
            // Ends the last control word; without it the text's first letters would be read as
            // part of that word.
            rtf += ' ';
            if (!line.rule) appendEscaped(rtf, line.text);
            rtf += "\\par\n";
        }
        if (index + 1 < pages.size()) rtf += "\\page\n";
    }
    return rtf + "}\n";
}

void saveReportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet, const gfx::PageSetup& setup,
                   const std::string& path) {
    const std::string rtf = reportRtf(pages, sheet, setup);
    os::writeFile(path, Bytes(rtf.begin(), rtf.end()));
}

} // namespace quillet
