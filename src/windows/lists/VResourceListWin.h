#pragma once

#include "shell/VAppWindow.h"
#include "windows/lists/ResourceListPane.h"

#include <functional>
#include <optional>

namespace quillet {

class MProblemSet;
class MQuestion;

/// What the instruction and descriptor editors share: a list of a document's resources beside an editor for the current
/// one. They change the model directly, and tell the document's windows after each change.
class VResourceListWin : public VAppWindow {
public:
    ~VResourceListWin() override;

    /// Offers to save the item that is being edited, and then shows the named one; an unknown name shows none.
    void itemChosen(const MString& uniqueName);

    MRefPtr<MObservable> getEditedObject() const override;
    MRefPtr<MDocument> getEditedDocument() const override { return document_; }
    bool save() override;
    bool confirmClose() override { return askSaveChanges(); }
    bool doCommand(kit::Id command) override;
    void enableCommands() override;

protected:
    VResourceListWin(std::string_view name, std::string_view resourceName, std::string_view areaName,
                     MRefPtr<MDocument> document, const MString& category);

    MRefPtr<MProblemSet> getProblemSet() const;
    ResourceListPane& list() { return *list_; }
    CRichText& area() const { return area_; }

    /// Whether the editor may leave its item: nothing has changed, it was saved, or the user gives the changes up.
    virtual bool askSaveChanges() = 0;
    /// Writes what was edited into the item, or merges it away. False, with nothing changed, when the user declines.
    virtual bool saveCurrent(MResource& item) = 0;
    /// Null leaves the editor empty.
    virtual void load(MResource* item) = 0;
    /// Makes and shows an item.
    virtual void addNewItem() = 0;

    void showCurrent();
    /// Tells the document's windows and commits its store; false when that failed, which the user has been told.
    bool announceChange();
    void forEachQuestion(const std::function<void(MQuestion&)>& visit) const;

    void onClosed() override;

private:
    void deleteCurrentItem();
    /// Whether the current item may be deleted without its edits having been saved.
    virtual bool confirmLeavingForDelete() { return true; }

    MRefPtr<MDocument> document_;
    CRichText& area_;
    std::optional<ResourceListPane> list_; ///< Empty once it has closed.
};

} // namespace quillet
