#pragma once

#include "model/base/MObservable.h"

#include <unordered_set>

namespace quillet {

/// The changes of one command. Record them while making them, then `commit` once; a batch that is never committed
/// tells nobody. Each list holds an object once, and null is ignored.
class ChangeBatch {
public:
    /// `contentEdited` is handed on to the observers.
    explicit ChangeBatch(bool contentEdited = true) : contentEdited_(contentEdited) {}
    /// A batch that tells nobody, not even at `notifyNow`: for taking back changes that nobody has heard of.
    static ChangeBatch unheard() {
        ChangeBatch batch;
        batch.heard_ = false;
        return batch;
    }

    void addModified(MRefPtr<MObservable> object) { modified_.add(std::move(object)); }
    /// The inserted or deleted object itself, not its parent.
    void addInsertedOrDeleted(MRefPtr<MObservable> object) { insertedOrDeleted_.add(std::move(object)); }
    /// The object whose children were reordered.
    void addRearranged(MRefPtr<MObservable> object) { rearranged_.add(std::move(object)); }

    /// Tells the observers of the object and of its ancestors, at once, that it is about to be removed. They also
    /// hear of the removal at `commit`, although the object has lost its parent by then.
    void notifyNow(MRefPtr<MObservable> object);

    /// Calls each observer of a recorded object, or of one of its ancestors, once.
    void commit();

private:
    struct ObjectSet {
        void add(MRefPtr<MObservable> object);

        MRefArray<MObservable> inOrder;
        std::unordered_set<const MObservable*> members;
    };

    struct Removal {
        MRefPtr<MObservable> object;
        MRefArray<MObservable> ancestors;
    };

    MRefArray<MObservable> ancestorsOf(const MObservable& object) const;

    ObjectSet modified_;
    ObjectSet insertedOrDeleted_;
    ObjectSet rearranged_;
    std::vector<Removal> removals_;
    bool contentEdited_;
    bool heard_ = true;
};

} // namespace quillet
