#pragma once

#include "model/question/QuestionType.h"
#include "windows/lists/VResourceListWin.h"

namespace quillet {

class VDocumentWindow;

/// Edits the values that one descriptor of a document can take, and the descriptor's label.
class VDescWin final : public VResourceListWin {
public:
    VDescWin(const MRefPtr<MDocument>& document, Descriptor descriptor);

    Descriptor getDescriptor() const { return descriptor_; }
    void enableCommands() override;

private:
    bool askSaveChanges() override;
    bool confirmLeavingForDelete() override { return askSaveChanges(); }
    bool saveCurrent(MResource& item) override;
    void load(MResource* item) override;
    void addNewItem() override;

    void deleteAllItems();
    void renameDescriptor();
    void showLabel();

    Descriptor descriptor_;
};

/// Opens the editor of one descriptor of a window's document, or brings it to the front, and shows the named value.
class CEditDescriptor final : public CCommand {
public:
    CEditDescriptor(VDocumentWindow& opener, MString uniqueName, Descriptor descriptor)
        : CCommand("Edit Descriptor"), opener_(opener), uniqueName_(std::move(uniqueName)), descriptor_(descriptor) {}

private:
    bool doIt() override;

    VDocumentWindow& opener_;
    MString uniqueName_;
    Descriptor descriptor_;
};

} // namespace quillet
