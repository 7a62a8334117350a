#pragma once

#include "embed/ui/CRichTextPanel.h"
#include "render/elements/InPlaceEditor.h"

#include <functional>
#include <utility>

namespace quillet {

/// The one rich-text panel of a document window, as the editor that its elements ask for.
class PanelEditor final : public InPlaceEditor {
public:
    /// It draws over what the canvas's earlier procedures draw.
    explicit PanelEditor(kit::Canvas& canvas);
    ~PanelEditor() override;

    CRichTextPanel& panel() { return panel_; }
    bool isOpen() const { return panel_.hasText(); }
    /// The text that was closed last, and a copy of it as it was when it was opened.
    struct ChangedText {
        MRefPtr<MFormattedText> text, before;
    };
    /// Whether the text that was closed last had been changed.
    bool wasChanged() const { return wasChanged_; }
    /// Called whenever a text opens, before it takes the focus.
    void onOpen(std::function<void()> opened) { opened_ = std::move(opened); }
    /// Empty unless the text that was closed last had been changed; empty again afterwards.
    [[nodiscard]] ChangedText takeChangedText() { return std::exchange(changed_, {}); }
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
    MRefPtr<MFormattedText> before_;
    ChangedText changed_;
    std::function<void()> opened_;
    bool wasChanged_ = false;
    bool showsTextMarks_ = false;
};

} // namespace quillet
