#pragma once

#include "render/pages/PageLayout.h"

namespace quillet {

/// A list of issues as a table with the heading "Question #", "Seriousness", "Issue".
///
/// Each line of the text is a row: the issue alone, the question and the issue, or all three, with tabs between them.
class TextReportLayout final : public PageLayout {
public:
    TextReportLayout(const VPrintableDocument& paper, MString text);

    /// Takes effect with the next pagination.
    void setText(MString text);
    /// The table as plain text: a line for each row, and no tabs.
    MString getPlainText() const;
    /// Writes that as UTF-8. Throws `Failure`, leaving an earlier file whole.
    void saveAsText(const std::string& path) const;

private:
    void buildPages(Progress& progress) override;

    MString text_;
};

} // namespace quillet
