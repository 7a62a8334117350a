#pragma once

#include "render/context/DocumentContexts.h"
#include "util/MRefArray.h"

namespace quillet {

/// Shows a testbank as `base` does, for a printout of the selection: a selected question gets its instruction unless
/// the one selected before it has just shown the same. The selection may be empty.
class BookSelectionPrintContext : public BookDisplayContext {
public:
    BookSelectionPrintContext(const BookDisplayContext& base, const NodeList& selection);
    ~BookSelectionPrintContext() override;

    /// Only correct choices show their feedback.
    bool correctFeedbackOnly = false;
    bool evaluatedAnswers = false;

    bool showInstruction(const MNode& node) const override;
    MString getPartCodes(const MNode* node) const override;

private:
    MRefArray<MNode> selection_;
};

} // namespace quillet
