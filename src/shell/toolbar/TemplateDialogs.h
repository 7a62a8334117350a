#pragma once

#include "util/MString.h"
#include "widgets/DModalDialog.h"

/// What the template palettes ask before they insert.
namespace quillet {

/// The size of a matrix.
class VTableEd final : public DModalDialog {
public:
    explicit VTableEd(bool offersLabels);

    /// With the row of labels, when there is one.
    [[nodiscard]] int rows() const { return rows_ + (labels_ ? 1 : 0); }
    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] bool hasLabels() const { return labels_; }

private:
    int rows_ = 3;
    int columns_ = 3;
    bool labels_ = false;
};

/// Two parts and two options, for a template inside a formula field, where it is written as markup.
class DTemplateDialog : public DModalDialog {
protected:
    explicit DTemplateDialog(std::string_view title);

    MString first_;
    MString second_;
    bool reduce_ = false;
    bool mixed_ = false;
};

class DFractionDialog final : public DTemplateDialog {
public:
    DFractionDialog() : DTemplateDialog("Fraction") {}
    [[nodiscard]] MString markup() const;

private:
    bool canClose() override;
};

class DRadicalDialog final : public DTemplateDialog {
public:
    DRadicalDialog();
    [[nodiscard]] MString markup() const;

private:
    bool canClose() override;
};

} // namespace quillet
