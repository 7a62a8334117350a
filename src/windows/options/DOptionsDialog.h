#pragma once

#include "model/sets/MProblemSet.h"
#include "shell/toolbar/EditToolbar.h"
#include "widgets/DModalDialog.h"

#include <span>
#include <vector>

namespace quillet {

/// What the options of tests and testbanks have in common: text styles that are changed with the toolbar and shown in a
/// sample, the labels and layout of answer choices, and check boxes that stand for letters.
class DOptionsDialog : public DModalDialog, private ToolbarHost {
public:
    /// The toolbar's font, size, colour, bold, italic and underline, for the selected component.
    bool doCommand(kit::Id command) override;

protected:
    struct LetterBox {
        const char* name;
        char16_t letter;
    };

    /// `problemSet` names the descriptors. `componentBox` lists the styles.
    DOptionsDialog(std::string_view name, std::string_view resourceName, const MProblemSet& problemSet,
                   std::string_view componentBox);

    // Each maps a variable that must outlive the dialog, and skips the boxes that the resource lacks.

    /// In the order of the component box. These change at once, whatever the dialog's result.
    void editStyles(std::vector<MFont>& styles);
    void mapChoiceOptions(DisplayOptions& display);
    /// The letters become those of the checked boxes, in this order. A descriptor's box gets its label.
    void mapLetters(MString& letters, std::span<const LetterBox> boxes);
    /// The same for the parts that are shown with each question.
    void mapOptionLetters(MString& letters);

private:
    MFont& selectedStyle() const;
    ColorCode getTextColor() override { return selectedStyle().getColor(); }
    void restoreFocus() override { components_.setFocus(); }
    void showSelectedStyle();
    void drawSample();

    const MProblemSet& problemSet_;
    kit::ComboBox& components_;
    EditToolbar toolbar_{window(), *this};
    std::vector<MFont>* styles_ = nullptr;
};

} // namespace quillet
