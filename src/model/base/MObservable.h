#pragma once

#include "objectstore/DbTypes.h"
#include "util/MRefArray.h"

#include <vector>

namespace quillet {

class MObservable;

/// What one command changed, as one observer sees it.
struct ModelChanges {
    MRefArray<MObservable> modified;      ///< Objects that the observer watches itself.
    MRefArray<MObservable> modifiedBelow; ///< Objects under one that it watches.
    MRefArray<MObservable> rearranged;    ///< Objects, watched or under a watched one, whose children were reordered.
    MRefArray<MObservable> insertedOrDeleted; ///< Objects under one that it watches.
    bool contentEdited = false;               ///< The batch's flag: false for ordering, toggles and regeneration.
};

/// Watches model objects. It must remove itself from them before it goes away.
class MObserver {
public:
    /// Told before the object is taken out of the model.
    virtual void objectWillBeRemoved(MObservable& subject) = 0;
    /// Told once for each committed `ChangeBatch` that touches something it watches.
    virtual void modelChanged(const ModelChanges& changes) = 0;

protected:
    ~MObserver() = default;
};

/// A counted object that can be watched, together with all that lies under it. It announces nothing by itself:
/// commands do that through a `ChangeBatch`.
class MObservable {
public:
    virtual ~MObservable() = default;

    virtual void addRef() const noexcept = 0;
    virtual void release() const noexcept = 0;
    virtual ClassID getClassID() const = 0;
    /// The object under which this one lies; null at the top.
    virtual MRefPtr<MObservable> getParentObservable() const = 0;

    /// An observer is listed at most once.
    void addObserver(MObserver& observer);
    void removeObserver(MObserver& observer);
    bool hasObserver(const MObserver& observer) const;
    const std::vector<MObserver*>& observers() const { return observers_; }

private:
    std::vector<MObserver*> observers_;
};

/// Makes a persistent class observable, with one reference count for both sides.
template <class Persistent>
class Observed : public Persistent, public MObservable {
public:
    using Persistent::Persistent;

    void addRef() const noexcept final { Persistent::addRef(); }
    void release() const noexcept final { Persistent::release(); }
    ClassID getClassID() const override = 0;
};

} // namespace quillet
