#pragma once

#include "render/pages/PageLayout.h"

namespace quillet {

class LayoutHost;

/// "Correlation of Questions Used on Forms": for each question of a test, the number that it has on each form.
class FormCorrelationReport final : public PageLayout {
public:
    /// The host's problem set is the test, back in its own order.
    explicit FormCorrelationReport(LayoutHost& host);

    /// With Q questions, entry f x Q + q is the number of question q on form f, both counted from 0.
    void setForms(std::vector<int> formTable, int formCount);

private:
    struct Columns;

    void buildPages(Progress& progress) override;
    void preparePage(PrintPage& page) override;
    Columns measureColumns() const;
    ElementPtr buildRow(const MString& type, const MString& label, const std::vector<MString>& forms, bool bold) const;
    ElementPtr buildQuestionRow(const MRefArray<MNode>& nodes, int index) const;
    MString questionLabel(const MNode& node) const;

    LayoutHost& host_;
    std::vector<int> formTable_;
    int formCount_ = 0;
    int firstForm_ = 0; ///< Of the page being filled.
};

} // namespace quillet
