#pragma once

#include "objectstore/CDbPersist.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace quillet {

/// The objects of one store that the next commit has to deal with: exactly those whose level is not Clean.
/// The list holds each of them, which is what keeps changed objects from being purged.
class CDbDirtyList {
public:
    using Laundry = std::vector<MRefPtr<CDbPersist>>;

    CDbDirtyList() = default;
    ~CDbDirtyList() { clear(); }
    CDbDirtyList(const CDbDirtyList&) = delete;
    CDbDirtyList& operator=(const CDbDirtyList&) = delete;

    /// Combines `level` with the one that the object has: a new object stays new when it changes, and is forgotten
    /// when it is removed.
    void recordChange(CDbPersist& object, DirtyLevel level);
    /// Takes the object off whichever list holds it. The caller must hold the object.
    static void unlist(CDbPersist& object);
    /// Declares every object clean.
    void clear() {
        clear([](CDbPersist&) {});
    }
    /// The same, handing each object to `each` first and letting go of it at once, so that each is visited once.
    template <class Each>
    void clear(Each&& each);

    /// Calls `visit` with each object that is listed when the walk begins and still is at its turn. `visit` may
    /// change the list: the objects that it lists wait for a later walk, and those that it takes off are passed over.
    template <class Visit>
    void forEachListed(Visit&& visit);

    /// In no particular order. While a walk is under way, an object taken off leaves a null in its place.
    [[nodiscard]] const Laundry& getLaundry() const { return laundry_; }

private:
    /// While it lives, objects taken off the list leave a gap rather than move, so that the walk misses none.
    class Walk {
    public:
        explicit Walk(CDbDirtyList& list) : list_(list) { ++list_.walks_; }
        ~Walk() {
            if (--list_.walks_ == 0) list_.closeGaps();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        CDbDirtyList& list_;
    };

    void closeGaps();
    /// The objects lie all over memory: a walk of many thousands asks for each a few turns ahead of its use, so that
    /// it does not wait for them one after the other.
    static void prefetch(const Laundry& laundry, std::size_t index) {
        constexpr std::size_t kDistance = 8;
        if (index + kDistance < laundry.size())
            if (const CDbPersist* object = laundry[index + kDistance].get()) __builtin_prefetch(object);
    }

    Laundry laundry_;
    int walks_ = 0;
    bool hasGaps_ = false;
};

template <class Each>
void CDbDirtyList::clear(Each&& each) {
    Laundry laundry = std::exchange(laundry_, {});
    // An object that the list alone holds goes once all are clean, as its destructor may change the others.
    Laundry lastHeld;
    for (std::size_t index = 0; index < laundry.size(); ++index) {
        prefetch(laundry, index);
        MRefPtr<CDbPersist>& object = laundry[index];
        if (!object) continue;
        each(*object);
        object->dirtyList_ = nullptr;
        object->fDirty = DirtyLevel::Clean;
        if (object->getRefCount() == 1)
            lastHeld.push_back(std::move(object));
        else
            object = nullptr;
    }
    hasGaps_ = false;
}

template <class Visit>
void CDbDirtyList::forEachListed(Visit&& visit) {
    const Walk walk{*this};
    for (std::size_t index = 0, count = laundry_.size(); index < std::min(count, laundry_.size()); ++index) {
        prefetch(laundry_, index);
        if (const MRefPtr<CDbPersist> object = laundry_[index]) visit(*object);
    }
}

} // namespace quillet
