#pragma once

#include "model/text/ParagraphFormat.h"
#include "util/MString.h"
#include "widgets/DModalDialog.h"

#include <map>

namespace quillet {

/// Indents, spacing and justification of paragraphs. Lengths are shown in inches and may be typed in inches,
/// millimetres or points. A derived dialog's resource has `{"include": "ParagraphFields"}`.
class DParagraphDialog : public DModalDialog {
public:
    explicit DParagraphDialog(std::string_view resourceName = "VParaEd");

    /// An absent value leaves its field empty.
    void load(const ParagraphFormat& format);
    /// An empty field gives no value, and one that was not typed in gives exactly what was loaded.
    [[nodiscard]] ParagraphFormat store() const;

    /// Shows the next tab stop as the special indent.
    void doQueryBut();

protected:
    bool canClose() override;

private:
    struct Shown {
        MString text;
        std::optional<std::int32_t> value;
    };

    void showValue(std::string_view name, std::optional<std::int32_t> value);
    [[nodiscard]] std::optional<std::int32_t> readValue(std::string_view name) const;
    [[nodiscard]] bool isHanging() const;

    std::map<std::string_view, Shown> shown_;
    std::vector<TabStop> tabs_;
    std::size_t nextTab_ = 0;
};

/// Format > Paragraph.
void registerParagraphCommand();

} // namespace quillet
