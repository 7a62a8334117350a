#pragma once

#include "shell/VAppWindow.h"

#include <vector>

namespace quillet {

class MProblemSet;
struct HeaderArea;

/// The editor of the headers and footers of one test or testbank. It edits copies, which Save stores.
class VHeaders final : public VAppWindow {
public:
    enum class Mode { Test, TestbankPages, TestbankChapters };

    VHeaders(MRefPtr<MProblemSet> problemSet, Mode mode);
    ~VHeaders() override;

    /// False when the document could not be written.
    bool saveHeaders();
    /// Makes the texts those that new tests start with.
    void doDefaultBut();

    bool save() override;
    void enableCommands() override;
    MRefPtr<MDocument> getEditedDocument() const override;
    kit::Widget* getEditPanel() override { return &widget("CSPanlHeaderFooterEdit"); }

private:
    void onRealized() override;
    void onClosed() override;
    void loadHeaders();

    MRefPtr<MProblemSet> problemSet_;
    Mode mode_;
    std::vector<HeaderArea> areas_;
};

/// Format > Headers and Footers, and Chapter and Answer Key Headers. A document has one editor at a time.
void registerHeaderCommands();

} // namespace quillet
