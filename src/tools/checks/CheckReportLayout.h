#pragma once

#include "render/pages/PageLayout.h"
#include "tools/checks/ContentChecks.h"

#include <string>

/// The pages of an editorial check report, in either of its two views. Every page is headed by the report's title, the
/// testbank's name and the date, and numbered at its foot.
///
/// The chapter view has a block for each chapter that was checked: the groups of checks, and under each check that a
/// question of the chapter failed, the short IDs of those questions. The question view has a block for each failing
/// question, in chapter order, with a line for each of its problems; a click on a block finds its question.
namespace quillet {

class MProblemSet;

/// What a run found, as the report shows it.
struct EditorialReport {
    MString title;
    MRefPtr<MProblemSet> problemSet;
    /// The chapter numbers of what was checked, ascending, each once.
    std::vector<int> chapters;
    /// The failing questions of each check that ran, in chapter order; a check that found nothing has an empty list.
    CheckFindings findings;
};

/// The report's findings put in chapter order; questions of one chapter keep their order. The current progress
/// counts the questions of each check as "Saving results...".
void sortByChapter(CheckFindings& findings);

/// The heading of the report of a run under the named plan.
[[nodiscard]] MString reportTitle(const MString& planName);

class CheckReportLayout final : public PageLayout {
public:
    /// The report must outlive the layout.
    CheckReportLayout(const VPrintableDocument& paper, const EditorialReport& report);

    /// Takes effect with the next pagination.
    void setByChapter(bool byChapter);
    [[nodiscard]] bool isByChapter() const { return byChapter_; }

    /// The question whose block is under the point, in the question view; null elsewhere.
    [[nodiscard]] MRefPtr<MNode> questionAt(gfx::Point point);

    /// The pages as plain text, a line for each line of a paragraph and no tabs.
    [[nodiscard]] MString getPlainText();
    /// Writes that in Mac OS Roman. Throws `Failure`.
    void saveAsText(const std::string& path);

private:
    struct Paragraph {
        MString text;
        MRefPtr<MNode> question;
        bool indentStops = true;
        bool centred = false;
    };

    void buildPages(Progress& progress) override;
    void preparePage(PrintPage& page) override;

    void buildChapterView(Progress& progress);
    void buildQuestionView(Progress& progress);
    void place(const Paragraph& paragraph);
    [[nodiscard]] MRefPtr<MFormattedText> makeText(const MString& text, bool bold, bool centred,
                                                   bool indentStops) const;

    const EditorialReport& report_;
    MString date_;
    bool byChapter_ = true;
};

} // namespace quillet
