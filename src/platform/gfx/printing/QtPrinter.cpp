/*
 * Translates page setups and print settings to Qt's printer types and back. `makePrinter` builds a
 * configured printer, taking its paper from `toPageLayout`, while `toPageSetup` and `settingsOf`
 * read the values back out. Lengths are in points throughout.
 */
#include "platform/gfx/printing/QtPrinter.h"

#include "platform/gfx/qt/Application.h"

#include <algorithm>

namespace quillet::gfx {
namespace {

// Searched by the left column when a printer is made and by the right when its settings are read,
// so a new mode needs just one row.
constexpr std::pair<Duplex, QPrinter::DuplexMode> kDuplexModes[] = {
    {Duplex::Off, QPrinter::DuplexNone},
    {Duplex::LongEdge, QPrinter::DuplexLongSide},
    {Duplex::ShortEdge, QPrinter::DuplexShortSide},
};

} // namespace

QPageLayout toPageLayout(const PageSetup& setup) {
    const Margins& margins = setup.margins;
    // Qt takes margins as left, top, right, bottom, whereas `PageSetup` lists top, left, bottom,
    // right; mixing up the two orders would compile without complaint.
    return {QPageSize{QSizeF{setup.paperWidth, setup.paperHeight}, QPageSize::Point},
            setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            {margins.left, margins.top, margins.right, margins.bottom}};
}

PageSetup toPageSetup(const QPageLayout& layout) {
    // `sizePoints` rounds to whole points, so a width of 595.28 comes back as 595.
    const QSize paper = layout.pageSize().sizePoints();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    return {layout.orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait,
            static_cast<double>(paper.width()),
            static_cast<double>(paper.height()),
            {margins.top(), margins.left(), margins.bottom(), margins.right()}};
}

std::unique_ptr<QPrinter> makePrinter(const PrintSettings& settings, const PageSetup& setup) {
    qt::ensureApplication();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A PDF path wins over a printer name. With neither, the printer stays the one Qt chose by
    // default.
    if (!settings.pdfPath.empty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(settings.pdfPath));
    } else if (!settings.printerName.empty()) {
        printer->setPrinterName(QString::fromStdString(settings.printerName));
    }
    const QPageLayout layout = toPageLayout(setup);
    printer->setPageSize(layout.pageSize());
    printer->setPageOrientation(layout.orientation());
    printer->setPageMargins(layout.margins(), QPageLayout::Point);
    // A count of zero or less prints one copy.
    printer->setCopyCount(std::max(settings.copies, 1));
    printer->setCollateCopies(settings.collate);
    printer->setColorMode(settings.grayscale ? QPrinter::GrayScale : QPrinter::Color);
    for (const auto& [ours, theirs] : kDuplexModes) {
        if (ours == settings.duplex) printer->setDuplex(theirs);
    }
    return printer;
}

PrintSettings settingsOf(const QPrinter& printer) {
    PrintSettings settings{.printerName = printer.printerName().toStdString(),
                           .pdfPath = printer.outputFileName().toStdString(),
                           .copies = printer.copyCount(),
                           .collate = printer.collateCopies(),
                           .grayscale = printer.colorMode() == QPrinter::GrayScale};
    for (const auto& [ours, theirs] : kDuplexModes) {
        // A Qt mode without a row, such as `DuplexAuto`, leaves `duplex` at its default.
        if (theirs == printer.duplex()) settings.duplex = ours;
    }
    return settings;
}

} // namespace quillet::gfx
