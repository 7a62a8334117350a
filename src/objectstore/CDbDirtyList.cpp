#include "objectstore/CDbDirtyList.h"

#include <utility>

namespace quillet {
namespace {

using enum DirtyLevel;

/// The level that an object has picks the row, the one reported picks the column.
constexpr DirtyLevel kNextLevel[4][4] = {
    /* Clean   */ {Clean, New, Changed, Removed},
    /* New     */ {Clean, New, New, Clean},
    /* Changed */ {Clean, Changed, Changed, Removed},
    /* Removed */ {Clean, Changed, Removed, Clean},
};

} // namespace

void CDbDirtyList::recordChange(CDbPersist& object, DirtyLevel level) {
    // An object that comes straight from another store is still listed there as removed.
    if (object.dirtyList_ != this) unlist(object);

    const DirtyLevel next = kNextLevel[static_cast<int>(object.fDirty)][static_cast<int>(level)];
    if (next == Clean) {
        unlist(object);
        return;
    }
    if (!object.dirtyList_) {
        laundry_.emplace_back(&object);
        object.dirtyList_ = this;
        object.dirtyListIndex_ = static_cast<std::uint32_t>(laundry_.size() - 1);
    }
    object.fDirty = next;
}

void CDbDirtyList::unlist(CDbPersist& object) {
    CDbDirtyList* list = std::exchange(object.dirtyList_, nullptr);
    if (!list) return;
    object.fDirty = Clean;
    Laundry& laundry = list->laundry_;
    if (list->walks_ > 0) {
        laundry[object.dirtyListIndex_] = nullptr;
        list->hasGaps_ = true;
        return;
    }
    laundry.back()->dirtyListIndex_ = object.dirtyListIndex_;
    std::swap(laundry[object.dirtyListIndex_], laundry.back());
    laundry.pop_back();
}

void CDbDirtyList::closeGaps() {
    if (!std::exchange(hasGaps_, false)) return;
    std::uint32_t kept = 0;
    for (std::size_t index = 0; index < laundry_.size(); ++index) {
        if (!laundry_[index]) continue;
        if (index != kept) {
            laundry_[kept] = std::move(laundry_[index]);
            laundry_[kept]->dirtyListIndex_ = kept;
        }
        ++kept;
    }
    laundry_.resize(kept);
}

} // namespace quillet
