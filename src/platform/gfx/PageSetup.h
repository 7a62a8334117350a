#pragma once

#include "platform/gfx/Geometry.h"

#include <string>

namespace quillet::gfx {

enum class Orientation { Portrait = 0, Landscape = 1 };

/// In points, for the page as it is read.
struct Margins {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    friend bool operator==(const Margins&, const Margins&) = default;
};

struct PageSetup {
    Orientation orientation = Orientation::Portrait;
    double paperWidth = 612; ///< in points, of the upright sheet
    double paperHeight = 792;
    Margins margins{36, 36, 36, 36};

    /// The sheet as it is read: turned in landscape.
    [[nodiscard]] Size pageSize() const;
    /// The page less its margins.
    [[nodiscard]] Rect printableArea() const;

    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

/// The set-up that new documents start from: at first the default printer's paper, or Letter without a printer.
[[nodiscard]] PageSetup defaultPageSetup();
void setDefaultPageSetup(const PageSetup& setup);

enum class Duplex { PrinterDefault, Off, LongEdge, ShortEdge };

/// What the print dialog decides.
struct PrintSettings {
    std::string printerName; ///< empty for the default printer
    std::string pdfPath;     ///< when set, the job goes to this file and needs no printer
    int firstPage = 1;       ///< the range is for the caller, who draws only these pages
    int lastPage = 1;
    int copies = 1;
    bool collate = true;
    bool grayscale = false;
    Duplex duplex = Duplex::PrinterDefault;

    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

/// Whether a job with these settings has somewhere to go. The print dialog always offers PDF.
[[nodiscard]] bool hasDestination(const PrintSettings& settings);
/// The edges that the destination cannot print on; a PDF has none.
[[nodiscard]] Margins minimumMargins(const PrintSettings& settings, const PageSetup& setup);

/// The two modal dialogs of printing. Each answers whether the user accepted, and changes nothing otherwise.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;

    virtual bool choosePageSetup(PageSetup& setup) = 0;
    /// The range in `settings` is the whole document on the way in, and the chosen part of it on the way out.
    virtual bool chooseSettings(PrintSettings& settings, const PageSetup& setup, const std::string& title) = 0;
};

/// The file name that printing to PDF offers for a document of that title: the title without the extension of its
/// file, if it has one, and ".pdf". "Untitled.pdf" for none.
[[nodiscard]] std::string suggestedPdfName(const std::string& title);

/// The desktop's dialogs, unless others were installed.
[[nodiscard]] PrintDialogs& printDialogs();
/// Null brings the desktop's dialogs back.
void installPrintDialogs(PrintDialogs* dialogs);

} // namespace quillet::gfx
