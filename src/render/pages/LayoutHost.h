#pragma once

#include "model/sets/MProblemSet.h"
#include "render/context/DocumentContexts.h"
#include "render/pages/VPrintableDocument.h"

#include <functional>
#include <memory>

namespace quillet {

class MFormattedText;

/// All that the layouts ask of a test or a testbank: its paper, its headers and footers and how its questions are
/// shown. It needs no window. A window keeps one and fills in its context's `view`; a print or an export makes its own,
/// so that nothing of the view gets onto the paper. It must outlive the layouts that are made with it.
///
/// The paper is read from the problem set's `PageSettings`, and a new page set-up is stored there.
class LayoutHost : public VPrintableDocument {
public:
    explicit LayoutHost(MProblemSet& problemSet);
    ~LayoutHost() override;

    MProblemSet& getProblemSet() const { return context_->getProblemSet(); }
    /// An `ExamDisplayContext` for a test and a `BookDisplayContext` for a testbank.
    ProblemSetContext& getDisplayContext() const { return *context_; }
    /// Null when that header or footer is missing or empty.
    MRefPtr<MFormattedText> getAdornmentText(AdornmentPlace place) const;

    /// Off, a test shows one line for each question and nothing else.
    bool fullPageStyle = true;
    /// Kept free for the binding of a testbank, in points.
    int gutterWidth = 0;
    /// Which of a testbank's questions are printed; empty takes all.
    std::function<bool(MNode&)> questionFilter;

protected:
    void initPrintJob(gfx::PageSetup& setup) const override;
    void pageSetupChanged() override;

private:
    std::unique_ptr<ProblemSetContext> context_;
};

} // namespace quillet
