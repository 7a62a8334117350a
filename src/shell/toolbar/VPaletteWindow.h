#pragma once

#include "shell/toolbar/EditToolbar.h"
#include "widgets/VWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace quillet {

class MFormattedText;

/// A pop-up grid of things to insert. Its palette widget has the attribute "ResourceList", such as
/// "Palettes.VPlGeom"; cell i then stands for string i of the list "VPlGeomData". Each cell shows what choosing it
/// inserts, laid out and drawn like any other text.
class VPaletteWindow : public VWindow {
public:
    explicit VPaletteWindow(std::string_view resourceName);

    /// Shows it below `anchor`, a rectangle of the screen, until it is dismissed or a cell is chosen. The insertion
    /// comes after it has gone.
    void runPalette(CRichTextWidget& target, const gfx::Rect& anchor);
    [[nodiscard]] const std::vector<std::u16string>& items() const { return items_; }
    /// Inserts one of the `items` at the target's selection, perhaps after a dialog.
    virtual void itemChosen(const MString& item, CRichTextWidget& target) = 0;

private:
    /// Puts what `item` inserts into an empty text.
    virtual void makeSample(const MString& item, MFormattedText& sample) const = 0;
    void drawCell(gfx::Port& port, const gfx::Rect& cell, const MString& item) const;

    std::vector<std::u16string> items_;
};

/// Its items are names of the symbol table, or decimal character codes.
class VSymbols final : public VPaletteWindow {
public:
    using VPaletteWindow::VPaletteWindow;
    void itemChosen(const MString& item, CRichTextWidget& target) override;

private:
    void makeSample(const MString& item, MFormattedText& sample) const override;
};

/// Its items are `TemplateCode`s. The selected text goes into the template's first slot.
class VTempls final : public VPaletteWindow {
public:
    using VPaletteWindow::VPaletteWindow;
    void itemChosen(const MString& item, CRichTextWidget& target) override;

private:
    void makeSample(const MString& item, MFormattedText& sample) const override;
};

/// Its items are `DelimiterCode`s, or negative for a template. Inside a fence, one that has only one side replaces
/// that side.
class VFence final : public VPaletteWindow {
public:
    using VPaletteWindow::VPaletteWindow;
    void itemChosen(const MString& item, CRichTextWidget& target) override;

private:
    void makeSample(const MString& item, MFormattedText& sample) const override;
};

/// Null for a button that has no palette.
[[nodiscard]] std::unique_ptr<VPaletteWindow> makePaletteWindow(Tool item);

} // namespace quillet
