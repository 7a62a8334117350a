/*
 * Turns tab-separated lines into a table, for pages and for plain text alike. Both start from the
 * same split of the text into rows and cells, so they show the same content under the same
 * heading. On pages a row is one element that measures, breaks and draws its cells, and its last
 * cell, the issue, takes the width that the others leave.
 */
#include "render/pages/reports/TextReportLayout.h"

#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "render/devices/OutputDevice.h"
#include "render/elements/ContentElement.h"

#include <algorithm>

namespace quillet {

namespace {

constexpr int kCellMargin = kRenderResolution / 16;

/// The texts of a line: the issue last, after the question and the seriousness if it has them.
std::vector<MString> splitIntoCells(MString line) {
    // A doubled tab counts as one, so a line with its middle text left out has two cells and no
    // empty one between.
    line.replace("\t\t", "\t");
    std::vector<MString> cells;
    // Splits at two tabs at most, and a tab at the very start makes no cell. "3, High, Text, more"
    // with tabs for the commas gives "3", "High" and "Text more".
    for (int column = 0, tab = line.find(u'\t'); column < 2 && tab >= 0; ++column, tab = line.find(u'\t')) {
        if (tab > 0) cells.push_back(line.substring(0, tab));
        line.remove(0, tab + 1);
    }
    line.replace("\t", " ");
    // Added even when it is empty, so a row has at least one cell, which `cells_.last()` relies
    // on.
    cells.push_back(line);
    return cells;
}

std::vector<std::vector<MString>> splitIntoRows(const MString& text) {
    // The heading is there even for an empty text.
    std::vector<std::vector<MString>> rows{{"Question #", "Seriousness", "Issue"}};
    for (auto start = text.begin(); start != text.end();) {
        const auto end = std::find_if(start, text.end(), [](char16_t unit) { return unit == u'\r' || unit == u'\n'; });
        // Dropping empty lines also lets a CR LF pair count as one line end: the empty stretch
        // between the two makes no row.
        if (end != start) rows.push_back(splitIntoCells(std::u16string{start, end}));
        start = end == text.end() ? end : end + 1;
    }
    return rows;
}

class CheckReportRow final : public ContentElement {
public:
    /// The cells are plain text, never markup: an issue may quote a formula or a path.
    CheckReportRow(const std::vector<MString>& cells, const MFont& style) {
        for (const MString& cell : cells) {
            cells_.append(dbNew<MFormattedText>(cell));
            cells_.last()->applyTextStyle(style);
        }
    }

    ElementPtr clone() const override { return std::make_unique<CheckReportRow>(*this); }

    int splitHeight(int width, int available, bool) override {
        // On a later piece the text starts above the piece by what earlier ones showed. With a
        // margin of 4 and 94 hidden, it starts at -90, so 100 available reach 190 into the text.
        const int textTop = kCellMargin - getHiddenAbove();
        // The break is sought in the last cell, and 0 says that no part of it fits.
        const int inside =
            getDevice().findBreakHeight(cells_.last(), textWidth(cells_.count() - 1, width), available - textTop);
        return inside > 0 ? textTop + inside : 0;
    }

private:
    int cellWidth(int index, int width) const {
        // At a width of 400, where a fifth is the lesser, three cells are 80, 80 and 240 wide, and
        // two are 80 and 320.
        const int narrow = std::min(kRenderResolution * 5 / 4, width / 5);
        return index < cells_.count() - 1 ? narrow : width - index * narrow;
    }

    int textWidth(int index, int width) const { return cellWidth(index, width) - 2 * kCellMargin; }

    int measureContent(int width) override {
        int height = 0;
        for (int index = 0; index < cells_.count(); ++index)
            height = std::max(height, getDevice().measureFormattedText(cells_[index], textWidth(index, width)).height);
        // Covers the margins above and below the text.
        return height + kRenderResolution / 8;
    }

    void drawContent(OutputDevice& device) override {
        gfx::Rect cell = device.getArea();
        for (int index = 0; index < cells_.count(); ++index) {
            // A cell keeps the row's full height, so the borders line up however short its text
            // is.
            cell.right = cell.left + cellWidth(index, device.getWidth());
            device.createChild(cell).drawBorder(ColorCode::Gray);
            OutputDevice& inner = device.createChild(cell.inset(kCellMargin, kCellMargin));
            inner.drawFormattedText(cells_[index], inner.getWidth());
            cell.left = cell.right;
        }
    }

    MRefArray<MFormattedText> cells_;
};

} // namespace

TextReportLayout::TextReportLayout(const VPrintableDocument& paper, MString text)
    : PageLayout(paper), text_(std::move(text)) {}

void TextReportLayout::setText(MString text) {
    text_ = std::move(text);
    setNeedsLayout();
}

void TextReportLayout::buildPages(Progress&) {
    MFont style{"Arial", 10, TextStyle::Bold};
    for (const auto& cells : splitIntoRows(text_)) {
        if (!flow(std::make_unique<CheckReportRow>(cells, style))) return;
        // Just the first row, the heading, is bold.
        style.setStyle(TextStyle::Plain);
    }
}

MString TextReportLayout::getPlainText() const {
    MString text;
    // Reads the text and not the pages, so it needs no pagination. The last cell is told by its
    // address, since another cell may hold equal text.
    for (const auto& cells : splitIntoRows(text_))
        for (const MString& cell : cells) text += cell + (&cell == &cells.back() ? "\n" : "      ");
    return text;
}

void TextReportLayout::saveAsText(const std::string& path) const {
    const std::string text = getPlainText().toUtf8();
    os::writeFile(path, Bytes(text.begin(), text.end()));
}

} // namespace quillet
