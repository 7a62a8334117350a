#pragma once

#include "shell/VAppWindow.h"

namespace quillet {

class MFormattedText;
class MProblemSet;

/// The title page of a study guide: the one page of rich text that names the guide, its textbook and their authors. The
/// editor shows a copy, of a fixed size, and Save stores it into the testbank, which is written with the testbank.
/// One editor at a time edits a testbank's title page.
class VTitleWin final : public VAppWindow {
public:
    static constexpr int kPageWidth = 502;
    static constexpr int kPageHeight = 390;

    /// Gives the testbank its title page first, when it has none.
    explicit VTitleWin(MRefPtr<MProblemSet> testbank);
    ~VTitleWin() override;

    /// The stored text that Save writes into.
    [[nodiscard]] MRefPtr<MFormattedText> getTitleText() const;

    bool save() override;
    void enableTextEditCommands() override;
    kit::Widget* getEditPanel() override { return &widget("CSPanlEdit"); }
    CRichTextWidget* getActiveRichText() override;
    MRefPtr<MDocument> getEditedDocument() const override;

private:
    void onRealized() override;
    void onClosed() override;

    MRefPtr<MProblemSet> testbank_;
    MRefPtr<MFormattedText> title_;
};

/// The testbank's title page; one with the default wording, centred, when it has none.
MRefPtr<MFormattedText> findOrMakeTitlePage(MProblemSet& testbank);

/// Brings the editor of the testbank's title page to the front, or opens one.
VTitleWin& editTitlePage(MRefPtr<MProblemSet> testbank);

/// Question > Title Page, for a study guide that may be changed.
void registerTitlePageCommand();

} // namespace quillet
