#pragma once

#include "model/graphics/GraphicRef.h"
#include "widgets/DModalDialog.h"

#include <functional>
#include <vector>

namespace quillet {

class CRichTextWidget;
class MCalcVariant;

/// The graphics and plots placed over one text: moves one to a typed position, edits a plot, or takes one off the
/// text. References to graphics that are gone are dropped from the text when the list is filled.
class VGraphicList final : public DModalDialog {
public:
    VGraphicList();
    ~VGraphicList() override;

    /// `redraw` shows the text again after each change and reports it to its window. A plot is edited with the values
    /// of `variables`, those of the question whose text it is, if any.
    void setText(MRefPtr<MFormattedText> text, std::function<void()> redraw = {}, MCalcVariant* variables = nullptr);
    /// Rebuilds the rows from the text and selects the first.
    void refresh();
    /// Moves the selected entry to the typed top and left, in points, when both are whole numbers.
    void applyPosition();

    void doOKBut();
    void doApplyBut();
    void doDeleteBut();
    void doEditBut();
    void doPositionBut();

private:
    [[nodiscard]] int selectedIndex() const;
    void showSelected();
    void redrawText();

    MRefPtr<MFormattedText> text_;
    MRefPtr<MResourceManager> manager_;
    std::vector<GraphicRef> rows_;
    std::function<void()> redraw_;
    MRefPtr<MCalcVariant> variables_;
};

/// Asks for the top and left of a placed entry, in points, and moves it there.
bool positionPlacedObject(MFormattedText& text, int index);

/// Opens the list on the focused text of a window.
void registerPlacedGraphicsCommand();

} // namespace quillet
