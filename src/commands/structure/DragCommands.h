#pragma once

#include "commands/structure/CTransferCommand.h"

/// What a drop does. `at` is the node that was dropped on, or null for the end of the document; `transferBeforeFlag`
/// says on which side of it.
namespace quillet {

/// Copies the selection of `source` into `target`, containers whole. The source stays as it is.
class CDragDropCommand final : public CInsertCopiesCommand {
public:
    CDragDropCommand(VDocumentWindow& source, VDocumentWindow& target, MRefPtr<MNode> at);

private:
    MRefArray<MNode> chooseSources() override { return nodes_; }

    MRefArray<MNode> nodes_;
};

using CMoveToTestCommand = CDragDropCommand;
using CMoveToTestbankCommand = CDragDropCommand;

/// Moves the window's selection. The questions of a test move only while it is in user-defined order.
class CMoveItemsCommand final : public CStructureCommand {
public:
    CMoveItemsCommand(VDocumentWindow& window, MRefPtr<MNode> at);

private:
    bool prepare() override;
    bool restructure(ChangeBatch& batch) override;

    NodeList nodes_;
    MRefPtr<MNode> anchor_;
    bool before_ = transferBeforeFlag;
};

using CDragItemsCommand = CMoveItemsCommand;

} // namespace quillet
