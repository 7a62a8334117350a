#pragma once

#include "model/outline/MNode.h"
#include "shell/CCommand.h"

namespace quillet {

/// Runs the test wizard on a testbank, and builds a new paper test from what it chose.
class CTestWiz final : public CCommand {
public:
    /// `testbankNode` is any node of the testbank, which must stay open meanwhile.
    explicit CTestWiz(MRefPtr<MNode> testbankNode) : CCommand("Test Wizard"), testbankNode_(std::move(testbankNode)) {}

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 30720; }

    MRefPtr<MNode> testbankNode_;
    NodeList chosenQuestions_;
    MString testName_;
};

} // namespace quillet
