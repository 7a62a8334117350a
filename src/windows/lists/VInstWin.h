#pragma once

#include "windows/lists/VResourceListWin.h"

namespace quillet {

class VDocumentWindow;

/// Edits the instructions of a document: their names and their texts.
class VInstWin final : public VResourceListWin {
public:
    /// Lines break at `textWidth`.
    VInstWin(MRefPtr<MDocument> document, int textWidth);

    bool confirmClose() override;

private:
    bool askSaveChanges() override;
    bool saveCurrent(MResource& item) override;
    void load(MResource* item) override;
    void addNewItem() override;

    MString getEnteredName() const;
    MRefPtr<MResource> findDuplicate(const MResource& item, const MString& name) const;
    MRefPtr<MFormattedText> newText(const MString& words) const;

    int textWidth_;
};

/// Opens the instruction editor of a window's document, or brings it to the front, and shows the named instruction.
class CEditInstruction final : public CCommand {
public:
    CEditInstruction(VDocumentWindow& opener, MString uniqueName)
        : CCommand("Edit Instruction"), opener_(opener), uniqueName_(std::move(uniqueName)) {}

private:
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 15360; }

    VDocumentWindow& opener_;
    MString uniqueName_;
};

} // namespace quillet
