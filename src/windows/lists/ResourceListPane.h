#pragma once

#include "model/resources/MResource.h"
#include "model/resources/MResourceManager.h"

namespace quillet {

namespace kit {
class ListBox;
}

/// The resources of a category, by their descriptions, whatever their case.
MRefArray<MResource> listResources(const MResourceManager& manager, const MString& category);

/// Lists the resources of one category in a list box, and knows which of them is the current one. It changes resources
/// without announcing it.
class ResourceListPane {
public:
    ResourceListPane(kit::ListBox& list, MRefPtr<MResourceManager> manager, MString category);

    const MRefArray<MResource>& getItems() const { return items_; }
    /// Null when there is none.
    MRefPtr<MResource> getCurrent() const { return manager_->findResourceByUniqueName(currentName_); }
    /// The unique name in the row that the user has selected; empty for none.
    MString getChosenName() const;
    /// Reads the list again, and makes that item the current and selected one.
    void selectByName(const MString& uniqueName);

    /// Questions that name it keep the name. The row that takes its place becomes current.
    void deleteCurrent();
    void deleteAll();
    /// `base`, a blank, and a number above those of all the items named that way ("New Topic 1" renamed "New Topic
    /// 1 Rivers" still counts) and above every number this list has given before, so that each new item is told
    /// from the last even once that was renamed.
    MString makeNewItemName(const MString& base);

private:
    kit::ListBox& list_;
    MRefPtr<MResourceManager> manager_;
    MString category_;
    MRefArray<MResource> items_;
    MString currentName_;
    long lastNewNumber_ = 0;
};

} // namespace quillet
