#pragma once

#include "render/pages/PageLayout.h"

#include <functional>

namespace quillet {

class LayoutHost;
class MFont;

/// "Correlation of Questions Used on Forms": for each question of a test, the number that it has on each form.
class FormCorrelationReport final : public PageLayout {
public:
    /// The host's problem set is the test, back in its own order.
    explicit FormCorrelationReport(LayoutHost& host);

    /// With Q questions, entry f x Q + q is the number of question q on form f, both counted from 0.
    void setForms(std::vector<int> formTable, int formCount);

private:
    void buildPages(Progress& progress) override;
    void preparePage(PrintPage& page) override;
    void measureColumns(const MRefArray<MNode>& nodes);
    int layOutRows(const MRefArray<MNode>& nodes, int first, std::optional<int> end);
    ElementPtr buildHeader(const PrintPage& page) const;
    ElementPtr buildRow(const MString& type, const MString& label, const std::function<MString(int)>& formCell,
                        const MFont& formStyle) const;
    MString questionLabel(const MNode& node) const;

    LayoutHost& host_;
    std::vector<int> formTable_;
    int formCount_ = 0;
    int formColumnWidth_ = 0;
    int labelWidth_ = 0;
    int formsPerPage_ = 1;
    int rowHeight_ = 0;
    int firstForm_ = 0; ///< Of the page being filled.
};

} // namespace quillet
