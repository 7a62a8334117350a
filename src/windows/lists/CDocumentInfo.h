#pragma once

#include "shell/CCommand.h"
#include "util/MRefPtr.h"

namespace quillet {

class MProblemSet;

/// Shows where a testbank or test is kept, and counts its questions by chapter, type, descriptor and variability.
class CDocumentInfo final : public CCommand {
public:
    explicit CDocumentInfo(MRefPtr<MProblemSet> problemSet);
    ~CDocumentInfo() override;

private:
    bool doIt() override;

    MRefPtr<MProblemSet> problemSet_;
};

} // namespace quillet
