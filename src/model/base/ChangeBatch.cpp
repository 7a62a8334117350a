/*
 * Turns the recorded changes of one command into a single modelChanged call for each observer
 * concerned. commit traces the recorded objects to their ancestors, gathers the observers of both,
 * and then sorts the objects for each observer by whether it watches them directly or from above.
 * notifyNow works ahead of that: it tells observers at once and keeps the ancestors as they are,
 * so that commit can still find who watched above an object that has since lost its parent.
 */
#include "model/base/ChangeBatch.h"

#include <algorithm>

namespace quillet {
namespace {

/// An observer, and the first object through which it was met.
struct Watch {
    // Not owned; commit and notifyNow ask isCurrent before each call through it.
    MObserver* observer;
    MRefPtr<MObservable> watched;

    /// An earlier observer may have closed this one's window.
    bool isCurrent() const { return watched->hasObserver(*observer); }
};

struct Lineage {
    MRefPtr<MObservable> object;
    MRefArray<MObservable> ancestors;

    bool isSeenDirectlyBy(const MObserver& observer) const { return object->hasObserver(observer); }
    bool isSeenFromAboveBy(const MObserver& observer) const {
        return std::ranges::any_of(ancestors, [&](const auto& ancestor) { return ancestor->hasObserver(observer); });
    }

    void gatherObservers(std::vector<Watch>& watches) const {
        // Searching by observer gives it one entry however many of the objects it watches, so it
        // is called once.
        const auto gatherFrom = [&](const MRefPtr<MObservable>& watched) {
            for (MObserver* observer : watched->observers())
                if (std::ranges::find(watches, observer, &Watch::observer) == watches.end())
                    watches.push_back({observer, watched});
        };
        gatherFrom(object);
        std::ranges::for_each(ancestors, gatherFrom);
    }
};

} // namespace

void ChangeBatch::ObjectSet::add(MRefPtr<MObservable> object) {
    if (object && members.insert(object.get()).second) inOrder.append(std::move(object));
}

MRefArray<MObservable> ChangeBatch::ancestorsOf(const MObservable& object) const {
    MRefArray<MObservable> ancestors;
    for (auto parent = object.getParentObservable(); parent && ancestors.appendUnique(parent);)
        parent = parent->getParentObservable();
    // An object already taken out may have no parent left to climb to, so the ancestors kept by
    // notifyNow are added.
    for (const Removal& removal : removals_)
        if (removal.object == &object) ancestors.appendAll(removal.ancestors);
    return ancestors;
}

void ChangeBatch::notifyNow(MRefPtr<MObservable> object) {
    if (!object || !heard_) return;
    const Lineage lineage{object, ancestorsOf(*object)};
    // This keeps only the ancestors. The object gets into the lists of commit when
    // addInsertedOrDeleted records it as well.
    removals_.push_back({object, lineage.ancestors});

    std::vector<Watch> watches;
    lineage.gatherObservers(watches);
    for (const Watch& watch : watches)
        if (watch.isCurrent()) watch.observer->objectWillBeRemoved(*object);
}

// The lists are not emptied, so a second call would tell everything again.
void ChangeBatch::commit() {
    if (!heard_) return;
    std::vector<Watch> watches;
    const auto trace = [&](const ObjectSet& objects) {
        std::vector<Lineage> lineages;
        for (const auto& object : objects.inOrder)
            lineages.emplace_back(Lineage{object, ancestorsOf(*object)}).gatherObservers(watches);
        return lineages;
    };
    // All three lists are traced before the first observer is called, so what observers do to the
    // model cannot change the ancestors used here.
    const auto modified = trace(modified_);
    const auto insertedOrDeleted = trace(insertedOrDeleted_);
    const auto rearranged = trace(rearranged_);

    for (const Watch& watch : watches) {
        if (!watch.isCurrent()) continue;
        MObserver& observer = *watch.observer;
        ModelChanges changes{.contentEdited = contentEdited_};
        // Direct watching wins: an observer of both an object and its parent finds the object in
        // modified, not in modifiedBelow as well.
        for (const Lineage& each : modified) {
            if (each.isSeenDirectlyBy(observer))
                changes.modified.append(each.object);
            else if (each.isSeenFromAboveBy(observer))
                changes.modifiedBelow.append(each.object);
        }
        for (const Lineage& each : rearranged)
            if (each.isSeenDirectlyBy(observer) || each.isSeenFromAboveBy(observer))
                changes.rearranged.append(each.object);
        // An observer that watches only the inserted or deleted object itself is still called, but
        // does not find the object in this list.
        for (const Lineage& each : insertedOrDeleted)
            if (each.isSeenFromAboveBy(observer)) changes.insertedOrDeleted.append(each.object);
        observer.modelChanged(changes);
    }
}

} // namespace quillet
