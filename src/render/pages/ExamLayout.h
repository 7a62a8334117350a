#pragma once

#include "render/items/AbstractItem.h"
#include "render/pages/PageLayout.h"

#include <optional>
#include <unordered_map>

namespace quillet {

class LayoutHost;
class MatchingGroupBlock;
class MExam;

/// The parts of a printed test; the bits combine.
struct ExamPart {
    static constexpr unsigned AsOptionsSay = 0;
    static constexpr unsigned Test = 1;
    static constexpr unsigned AnswerKey = 2;
    static constexpr unsigned AnswerSheet = 4;
};

/// How many questions from `first` on make one matching set: the matching questions that follow one another without a
/// page break, under the first one's instruction or none. 0 when the question at `first` is not a matching question.
/// A set that does not fit its page goes on in another block, which letters its choices anew.
int matchingRunLength(const MRefArray<MNode>& nodes, int first);

/// The pages of a test, then those of its answer key and its answer sheet. Paginating and drawing change nothing in the
/// test.
///
///     LayoutHost host{exam};
///     ExamLayout layout{host};
///     UPrint(layout, PrintRequest::toPdf(path));
class ExamLayout final : public PageLayout {
public:
    /// The host's problem set is a test. `context` stands in for the host's own.
    explicit ExamLayout(LayoutHost& host, ItemDisplayContext* context = nullptr);
    ~ExamLayout() override;

    /// `ExamPart` bits. A key that is laid out alone still has the letters of the test's pages.
    void setPartFlags(unsigned flags) { partFlags_ = flags; }
    bool printsTest() const;
    bool printsAnswerKey() const;
    bool printsAnswerSheet() const;
    /// From 1: every page shows the form's letter, before its number. 0 for a test that has one form.
    void setForm(int form) { form_ = form; }

    /// Makes the next pagination measure only the question of this node, or of this answer row, and reuse the others.
    /// For a change of its texts; after any other change, paginate without it or call `clearElementCache`.
    void dropCachedElements(const MNode& node);
    void clearElementCache();

    /// The first block that holds the question; null when it is in none.
    MatchingGroupBlock* findMatchingBlock(const MNode& node);

    /// Also copies into the cache the elements that only the pages held, when the next pagination is to keep it.
    void clearPages() override;

    /// For a view, also the marks beside the questions.
    void drawPage(int index, OutputDevice& device) override;

private:
    enum class Part { Test, AnswerKey, AnswerSheet };
    class CachedElement;
    struct CachedQuestion;
    /// An element, and whether it was built just now rather than copied from the cache.
    struct NewOrCopied {
        ElementPtr element;
        bool isNew = false;
    };

    MExam& exam() const;
    void buildPages(Progress& progress) override;
    void preparePage(PrintPage& page) override;
    ElementPtr makeAdornment(MRefPtr<MFormattedText> text) const;
    void addFooters(PrintPage& page, const MRefPtr<MFormattedText>& header, const MRefPtr<MFormattedText>& footer);

    ItemFlags displayCode() const;
    bool keepsHeadersApart() const;
    void layOutPart(Part part, const MRefArray<MNode>& nodes, Progress& progress);
    void breakPageBefore(MNode& node);
    void layOutQuestion(MNode& node, int index);
    int layOutMatchingGroup(const MRefArray<MNode>& nodes, int first);
    /// A copy of the cached element when it was built for this column and display code, or none when that shows
    /// nothing and `copiesEmpty` is false; else one built now.
    template <class Element>
    NewOrCopied elementFrom(const CachedElement& cached, PrintColumn& column, MNode& node, ItemFlags code,
                            bool copiesEmpty = true);
    void pruneElementCache(const MRefArray<MNode>& nodes);
    const PageLayout& labelLayout();
    /// What the key prints for a matching question: see `questionLabelOnPages`.
    MString keyLabelOf(const MNode& node);

    LayoutHost& host_;
    unsigned partFlags_ = ExamPart::AsOptionsSay;
    int form_ = 0;
    Part part_ = Part::Test;
    int pageOffset_ = 0; ///< The pages before the one on which the numbering last started.
    MRefPtr<MFormattedText> keyHeader_;
    MRefPtr<MFormattedText> lastPageFooter_;
    std::unique_ptr<ExamLayout> testPages_; ///< For the letters of a key that is laid out alone.
    int testPageCount_ = 0;                 ///< Of this layout, before its key.
    /// The letter of each match on the test's pages, by its question; read when the key first needs one.
    std::optional<std::unordered_map<const MNode*, MString>> testLetters_;
    std::vector<CachedQuestion> cache_; ///< By position.
    bool cacheKept_ = false;
};

} // namespace quillet
