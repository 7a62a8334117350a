#pragma once

#include "render/items/AbstractItem.h"
#include "render/pages/PageLayout.h"

namespace quillet {

class LayoutHost;

/// What a testbank's printout shows.
enum class BookStyle { Questions = 2, RuledHeadings = 3, AnswerKey = 4 };

/// The pages of a testbank: of some chapters, or of a selection. Odd pages have the first-page header and footer and
/// even pages the others. The key is a layout of its own.
///
/// Matching questions that are gathered into blocks get new positions for their answers with every pagination.
class BookLayout : public PageLayout {
public:
    /// `context` stands in for the host's own.
    explicit BookLayout(LayoutHost& host, ItemDisplayContext* context = nullptr);
    ~BookLayout() override;

    void setOptions(BookStyle style, bool useTestbankHeaderOnFirstPage = false, bool printHeadings = true);
    /// Off, it is one endless page without header or footer, for a view.
    void setPaged(bool paged) { paged_ = paged; }

    /// Chapters count from 1, and are taken backwards when `last` is the smaller. `paginate` repeats the last of these
    /// two; before either it takes every chapter.
    void paginateChapters(int firstPageNumber, int first, int last, Progress& progress = noProgress());
    /// An answer's row stands for its question.
    void paginateSelection(int firstPageNumber, const NodeList& selection, Progress& progress = noProgress());

    gfx::Rect getPageRect(int index) const override;
    gfx::Rect getTotalRect() const override;
    int pageHeight() const override;
    int topMargin() const override { return marginFor(PageLayout::topMargin()); }
    int leftMargin() const override { return marginFor(PageLayout::leftMargin()); }
    int bottomMargin() const override { return marginFor(PageLayout::bottomMargin()); }
    int rightMargin() const override { return marginFor(PageLayout::rightMargin()); }
    int pageGap() const override { return paged_ ? PageLayout::pageGap() : 0; }

protected:
    LayoutHost& getHost() const { return host_; }
    /// What the chapter fields of the pages that follow show.
    void setCurrentChapter(int chapter) { currentChapter_ = chapter; }

    void buildPages(Progress& progress) override;
    void preparePage(PrintPage& page) override;

private:
    bool isKey() const { return style_ == BookStyle::AnswerKey; }
    int marginFor(int paperMargin) const;
    MRefPtr<MFormattedText> headerFor(int pageNumber) const;
    void layoutNode(MNode& node);
    void layoutQuestion(MNode& node);
    void layoutSection(MNode& node);
    void flushMatchingGroup();
    void placeAfterPending(ElementPtr element);

    LayoutHost& host_;
    BookStyle style_ = BookStyle::Questions;
    bool useTestbankHeaderOnFirstPage_ = false;
    bool printHeadings_ = true;
    bool paged_ = true;
    int firstPageNumber_ = 1;
    int currentChapter_ = 1;
    std::optional<MRefArray<MNode>> nodes_;
    bool byChapters_ = true;
    std::vector<ElementPtr> pendingElements_; ///< Headings and rules that wait for the next question.
    MRefArray<MNode> pendingMatching_;
    Progress* progress_ = &noProgress();
};

} // namespace quillet
