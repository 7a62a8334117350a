/*
 * Finds the search options and the picking list in the store and adds them when there are none, so
 * that a later call finds what an earlier one added.
 */
#include "model/documents/MSearchDocument.h"

#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "objectstore/CDbStore.h"

namespace quillet {

MRefPtr<MSearchOptions> MSearchDocument::getSearchOptions() {
    const auto options = getStore().findFirst<MSearchOptions>();
    return options ? options : getStore().add<MSearchOptions>();
}

MRefPtr<MPickingList> MSearchDocument::getPickingList() {
    const auto list = getStore().findFirst<MPickingList>();
    return list ? list : getStore().add<MPickingList>();
}

MRefPtr<MPickingList> MSearchDocument::createPickingList() {
    // Unlike getPickingList, this does not look for a list first.
    const auto list = dbNew<MPickingList>();
    adoptProblemSet(*list, "Picking List Top Node");
    return list;
}

} // namespace quillet
