/*
 * Decides what paper and which printer or PDF file a print job uses, and asks the user through
 * Qt's dialogs. For a dialog, the settings and page setup become a Qt printer, the dialog edits
 * that printer, and its choices are read back only if the user accepts. Whoever shows dialogs gets
 * them from `printDialogs`, which answers the installed ones before the desktop ones. The default
 * page setup and the installed dialogs are shared by the whole process.
 */
#include "platform/gfx/PageSetup.h"

#include "platform/gfx/printing/QtPrinter.h"
#include "platform/gfx/qt/Application.h"

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillet::gfx {
namespace {

// A printer named in the settings but not found gives a null info, not the default printer.
// Without a name the default printer is taken, then the first available one, and a null info when
// there are none.
QPrinterInfo printerFor(const PrintSettings& settings) {
    qt::ensureApplication();
    if (!settings.printerName.empty()) return QPrinterInfo::printerInfo(QString::fromStdString(settings.printerName));
    const QPrinterInfo preferred = QPrinterInfo::defaultPrinter();
    return preferred.isNull() ? QPrinterInfo::availablePrinters().value(0) : preferred;
}

std::string suggestedPdfPath(const std::string& title) {
    return QDir{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}
        .filePath(QString::fromStdString(suggestedPdfName(title)))
        .toStdString();
}

/// The print dialog completes a typed output file from the files beside it in a popup list, and a popup spends the
/// click that closes it: Print, clicked while the list was open, did nothing. Without the list the first click prints;
/// the "..." button still browses.
void keepClicksForTheButtons(QPrintDialog& dialog) {
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>())
        if (field->completer()) field->setCompleter(nullptr);
}

} // namespace

std::string suggestedPdfName(const std::string& title) {
    // A document is known by its file's name, whose extension says what it is: "Quiz.tst" prints to "Quiz.pdf".
    static const QRegularExpression extension{R"(\.[A-Za-z][A-Za-z0-9]{0,3}$)"};
    // Slashes go first, so that the title stays one file name within the folder it is joined to.
    QString name = QString::fromStdString(title).replace('/', '_');
    // The ending must start with a letter and have at most four characters: "Quiz.tst" loses
    // ".tst", while "Unit 1.2" and "Notes.backup" stay whole.
    name.remove(extension);
    return (name.trimmed().isEmpty() ? QString{"Untitled"} : name).toStdString() + ".pdf";
}

namespace {

class DesktopPrintDialogs final : public PrintDialogs {
    bool choosePageSetup(PageSetup& setup) override {
        const auto printer = makePrinter({}, setup);
        const qt::DialogOwner owner{QApplication::activeWindow()};
        QPageSetupDialog dialog{printer.get(), owner.window()};
        if (dialog.exec() != QDialog::Accepted) return false;
        setup = toPageSetup(printer->pageLayout());
        return true;
    }

    bool chooseSettings(PrintSettings& settings, const PageSetup& setup, const std::string& title) override {
        PrintSettings offered = settings;
        // Works on a copy, so that a path offered here does not reach the caller's settings if the
        // dialog is cancelled.
        if (!hasDestination(offered)) offered.pdfPath = suggestedPdfPath(title);
        const auto printer = makePrinter(offered, setup);
        printer->setDocName(QString::fromStdString(title));

        // Read before `settingsOf` overwrites the settings. The last page is raised to the first
        // if need be, which the clamps below rely on.
        const int first = settings.firstPage;
        const int last = std::max(settings.lastPage, first);
        const qt::DialogOwner owner{QApplication::activeWindow()};
        QPrintDialog dialog{printer.get(), owner.window()};
        dialog.setMinMax(first, last);
        dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, false); // the pages are laid out already
        keepClicksForTheButtons(dialog);
        if (dialog.exec() != QDialog::Accepted) return false;

        const bool ranged = printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0;
        settings = settingsOf(*printer);
        // With pages 1 to 5, a typed range of 4 to 9 becomes 4 to 5, and 4 to 2 becomes 4 to 4. A
        // range whose first page is 0 counts as unset and prints all the pages.
        settings.firstPage = ranged ? std::clamp(printer->fromPage(), first, last) : first;
        settings.lastPage = ranged ? std::clamp(printer->toPage(), settings.firstPage, last) : last;
        return true;
    }
};

std::optional<PageSetup> chosenDefault;
PrintDialogs* installedDialogs = nullptr;

} // namespace

// The paper's size is kept upright and turned only here; fractions of a point are dropped.
Size PageSetup::pageSize() const {
    const Size upright{static_cast<std::int32_t>(paperWidth), static_cast<std::int32_t>(paperHeight)};
    return orientation == Orientation::Landscape ? Size{upright.height, upright.width} : upright;
}

// The result holds edges, not a width and height: on a page 612 wide, a right margin of 36.5 puts
// the right edge at 576.
Rect PageSetup::printableArea() const {
    const auto whole = [](double margin) { return static_cast<std::int32_t>(margin); };
    const Size page = pageSize();
    return {whole(margins.left), whole(margins.top), page.width - whole(margins.right),
            page.height - whole(margins.bottom)};
}

// The printer is asked once, and the answer stays until `setDefaultPageSetup` replaces it. If the
// printer names no valid paper size, the setup keeps its initial one.
PageSetup defaultPageSetup() {
    if (!chosenDefault) {
        PageSetup& setup = chosenDefault.emplace();
        if (const QPageSize paper = printerFor({}).defaultPageSize(); paper.isValid()) {
            setup.paperWidth = paper.sizePoints().width();
            setup.paperHeight = paper.sizePoints().height();
        }
    }
    return *chosenDefault;
}

void setDefaultPageSetup(const PageSetup& setup) {
    chosenDefault = setup;
}

bool hasDestination(const PrintSettings& settings) {
    return !settings.pdfPath.empty() || !printerFor(settings).isNull();
}

// A PDF, or a job with nowhere to go, has no minimum margins. The units are set to points before
// reading, since the layout answers in its own units.
Margins minimumMargins(const PrintSettings& settings, const PageSetup& setup) {
    if (!settings.pdfPath.empty() || !hasDestination(settings)) return {};
    QPageLayout layout = makePrinter(settings, setup)->pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF least = layout.minimumMargins();
    return {least.top(), least.left(), least.bottom(), least.right()};
}

PrintDialogs& printDialogs() {
    static DesktopPrintDialogs desktop;
    return installedDialogs ? *installedDialogs : desktop;
}

// The dialogs are not owned and must outlive their use here; null brings the desktop ones back.
void installPrintDialogs(PrintDialogs* dialogs) {
    installedDialogs = dialogs;
}

} // namespace quillet::gfx
