#include "delivery/reports/ReportRtf.h"

#include "platform/os/FileSystem.h"

namespace quillet {
namespace {

constexpr int kTwipsPerPoint = 20;
constexpr int kHalfPoints = 20; ///< Times at 10 points.
constexpr int kMarginTwips = 720;

void appendEscaped(std::string& rtf, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += c;
        } else if (c == '\t') {
            rtf += "\\tab ";
        } else if (byte >= 0x80) {
            rtf += "\\'";
            rtf += kHex[byte >> 4];
            rtf += kHex[byte & 0xf];
        } else if (byte >= 0x20) {
            rtf += c;
        }
    }
}

void appendTabs(std::string& rtf, const ReportTabs& tabs) {
    for (const ReportTab& tab : tabs) {
        if (tab.kind == ReportTabKind::Centred) rtf += "\\tqc";
        if (tab.kind == ReportTabKind::Right) rtf += "\\tqr";
        rtf += "\\tx" + std::to_string(tab.position * kTwipsPerPoint);
    }
}

} // namespace

std::string reportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}}";
    rtf += "\\paperw" + std::to_string((sheet.width * kTwipsPerPoint) + 2 * kMarginTwips);
    rtf += "\\margl" + std::to_string(kMarginTwips) + "\\margr" + std::to_string(kMarginTwips);
    rtf += "\\margt" + std::to_string(kMarginTwips) + "\\margb" + std::to_string(kMarginTwips) + "\n";
    for (std::size_t index = 0; index < pages.size(); ++index) {
        for (const ReportLine& line : pages[index].lines) {
            rtf += "\\pard\\plain\\f0\\fs" + std::to_string(kHalfPoints) + "\\sl" +
                   std::to_string(-sheet.lineHeight * kTwipsPerPoint) + "\\slmult0";
            if (line.tabs) appendTabs(rtf, *line.tabs);
            if (line.rule) rtf += "\\brdrb\\brdrs\\brdrw10";
            rtf += ' ';
            if (!line.rule) appendEscaped(rtf, line.text);
            rtf += "\\par\n";
        }
        if (index + 1 < pages.size()) rtf += "\\page\n";
    }
    return rtf + "}\n";
}

void saveReportRtf(const std::vector<ReportPage>& pages, const ReportSheet& sheet, const std::string& path) {
    const std::string rtf = reportRtf(pages, sheet);
    os::writeFile(path, Bytes(rtf.begin(), rtf.end()));
}

} // namespace quillet
