#pragma once

#include "commands/structure/CTransferCommand.h"

namespace quillet {

/// Fills one version of a published test: copies the nodes into the version's window in the order given, drawing new
/// values for algorithmic questions unless the saved values are to be kept.
class CBuildDeliveryTest final : public CInsertCopiesCommand {
public:
    CBuildDeliveryTest(VDocumentWindow& version, MRefArray<MNode> nodes, bool keepSavedValues);

private:
    MRefArray<MNode> chooseSources() override;

    MRefArray<MNode> nodes_;
};

} // namespace quillet
