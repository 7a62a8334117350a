#pragma once

#include "model/base/Progress.h"
#include "render/elements/ElementRoot.h"
#include "render/pages/PrintPage.h"

#include <functional>

namespace quillet {

class VPrintableDocument;

/// A document on pages, for a window or for paper. A subclass fills the pages in `buildPages`, usually by handing one
/// element after another to `flow`, and gives each its header and footer in `preparePage`.
///
/// For a view the pages lie one under another with a gap round them; in print mode each lies at (0, 0). The pages show
/// the document's own texts, so they are good only until it changes.
class PageLayout : public ElementRoot {
public:
    const VPrintableDocument& getPaper() const { return paper_; }
    /// Takes effect with the next pagination. Pages break at the same places either way.
    void setPrintMode(bool printMode) { printMode_ = printMode; }
    bool isPrintMode() const { return printMode_; }

    /// Hears of each page, by its index, as soon as it is finished and before the next is filled: a page is finished
    /// when the one after it opens, the last when pagination ends.
    using PageFinished = std::function<void(int index)>;

    /// Builds the pages anew. The selection and an open edit carry over.
    void paginate(Progress& progress = noProgress(), PageFinished finished = {});
    virtual void clearPages();
    /// False after a pagination that stopped, with an alert, because its pages had no room.
    bool isComplete() const { return complete_; }
    /// True at first; pagination clears it.
    bool needsLayout() const { return needsLayout_; }
    void setNeedsLayout(bool needed = true) { needsLayout_ = needed; }

    // Pages count from 1, whatever numbers they show

    int getPageCount() const { return static_cast<int>(getChildren().size()); }
    /// Null outside the layout.
    PrintPage* getPage(int index) const;
    /// The sheet, margins included.
    virtual gfx::Rect getPageRect(int index) const;
    virtual gfx::Rect getTotalRect() const;
    /// 0 between the pages.
    int pageIndexAt(gfx::Point point) const;
    /// `device` is in the layout's coordinates and takes in the page; the sheet itself is not painted.
    virtual void drawPage(int index, OutputDevice& device);

    virtual int pageWidth() const;
    virtual int pageHeight() const;
    virtual int topMargin() const;
    virtual int leftMargin() const;
    virtual int bottomMargin() const;
    virtual int rightMargin() const;
    virtual int pageGap() const { return kRenderResolution / 4; }

protected:
    /// Both must outlive the layout.
    explicit PageLayout(const VPrintableDocument& paper, ItemDisplayContext* context = nullptr);

    /// Called without pages. A layout that it leaves so gets one empty page.
    virtual void buildPages(Progress& progress) = 0;
    /// Numbers a new page, which is the last and starts with its position as its number, and adds what every page has.
    virtual void preparePage(PrintPage&) {}

    /// Places the element after the last, through as many columns and pages as it takes. False when pagination has
    /// stopped; the caller may go on, to no effect.
    bool flow(ElementPtr element);
    /// The column that `flow` would start in, on a new page if need be. Null when pagination has stopped.
    PrintColumn* openColumn();
    /// The page being filled; null when the next element starts one.
    PrintPage* getOpenPage() const { return page_; }
    /// What follows starts in another column, or on another page.
    void closeColumn() { column_ = nullptr; }
    void closePage();
    /// A prepared page, which is then the open one. Null when pagination has stopped.
    PrintPage* addPage();

private:
    void stop();
    void finishPages();

    const VPrintableDocument& paper_;
    PrintPage* page_ = nullptr;
    PrintColumn* column_ = nullptr;
    int pagesWithoutRoom_ = 0; ///< In a row.
    PageFinished finished_;
    int finishedPages_ = 0;
    bool printMode_ = false;
    bool complete_ = true;
    bool needsLayout_ = true;
};

/// The letter under which the layout prints the match of a matching question; "No Correct Answer Was Provided." for
/// one that has no match, and "Question is missing on the exam!" for one whose match the layout does not print.
MString questionLabelOnPages(const PageLayout& layout, const MNode& node);

} // namespace quillet
