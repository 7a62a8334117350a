#pragma once

#include "commands/structure/CStructureCommand.h"

namespace quillet {

/// Takes nodes out of the outline and selects a neighbour. They leave the store when the command is discarded.
class CDeleteCommand : public CStructureCommand {
public:
    /// The selection, after asking; a hidden window is not asked.
    explicit CDeleteCommand(VDocumentWindow& window);
    /// These nodes, unasked.
    CDeleteCommand(VDocumentWindow& window, NodeList nodes, MString name = "Delete", Undo undoable = Undo::Yes);

protected:
    bool prepare() override;

private:
    bool restructure(ChangeBatch& batch) override;

    NodeList nodes_;
    bool asks_ = false;
};

/// Copy, then Delete unasked.
class CCut final : public CDeleteCommand {
public:
    explicit CCut(VDocumentWindow& window) : CDeleteCommand(window, window.getSelectedNodes(), "Cut") {}

private:
    bool prepare() override;
};

} // namespace quillet
