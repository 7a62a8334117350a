#pragma once

#include "commands/structure/CTransferCommand.h"

#include <map>

namespace quillet {

/// Replaces the clipboard's items by copies of the window's selection, with their labels and resources. Run it with
/// `runCommand`: it changes no document, and should not cost the user the undo step.
class CCopy final : public CCommand {
public:
    explicit CCopy(VDocumentWindow& window) : CCommand("Copy"), window_(window) {}

private:
    bool doIt() override;
    void recoverFromFailure() override;

    VDocumentWindow& window_;
};

/// Inserts fresh copies of the clipboard's items, with the values they have, into a test or a testbank.
class CPasteCommand final : public CInsertCopiesCommand {
public:
    explicit CPasteCommand(VDocumentWindow& window, InsertPlace side = InsertPlace::After);

private:
    MRefArray<MNode> chooseSources() override;
    MString labelFor(const MNode& source) const override;

    std::map<const MNode*, MString> labels_;
};

} // namespace quillet
