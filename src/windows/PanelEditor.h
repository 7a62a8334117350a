#pragma once

#include "embed/ui/CRichTextPanel.h"
#include "render/elements/InPlaceEditor.h"

namespace quillet {

/// The one rich-text panel of a document window, as the editor that its elements ask for.
class PanelEditor final : public InPlaceEditor {
public:
    /// It draws over what the canvas's earlier procedures draw.
    explicit PanelEditor(kit::Canvas& canvas);
    ~PanelEditor() override;

    CRichTextPanel& panel() { return panel_; }
    bool isOpen() const { return panel_.hasText(); }
    /// Whether the text that was closed last had been changed.
    bool wasChanged() const { return wasChanged_; }
    void showTextMarks(bool shown);
    void placeCaret(gfx::Point point);
    /// What a double click there does in an edited text: selects the word, or opens the graphic or graph.
    void doubleClickAt(gfx::Point point);

    void open(const Request& request) override;
    void setAreaRects(const std::vector<gfx::Rect>& areas) override { panel_.setAreaRects(areas); }
    void storeText() override;
    void close() override;

private:
    CRichTextPanel panel_;
    MRefPtr<MFormattedText> target_;
    bool wasChanged_ = false;
    bool showsTextMarks_ = false;
};

} // namespace quillet
