#pragma once

#include "objectstore/CDbPersist.h"

namespace quillet {

/// The store's side of a persistent object: what ties the object to its record. Nothing outside the store uses it.
struct DbRecord {
    /// Gives the object a record in `store`.
    static void add(CDbPersist& object, CDbStore& store) { object.addToStore(store); }
    /// Reads everything that the object would lose with its file space.
    static void loadAll(CDbPersist& object);
    static void remove(CDbPersist& object) { object.removeFromStore(); }

    /// Reads a new object from the record at `mark`.
    static void load(CDbPersist& object, CDbStore& store, FileMark mark);
    /// Ties an object to the record that it was read from earlier.
    static void attach(CDbPersist& object, CDbStore& store, FileMark mark);
    static void revert(CDbPersist& object) { object.revert(); }
    /// Unties the object without giving any space back: the file has closed, or never held it.
    static void detach(CDbPersist& object);

    /// Moves a record whose length has changed. The caller tells the index when the answer is true.
    static bool fit(CDbPersist& object);
    /// The part of a forced commit: queues the record and reports it, moved forward if `relocate`. True if it moved.
    static bool commit(CDbPersist& object, bool relocate);
    /// Writes the record and the changed bytes of its blobs.
    static void write(CDbPersist& object, CDbStream& stream, std::int32_t stampMode);
    static void committed(CDbPersist& object);

    static void releaseLinks(CDbPersist& object);
    /// Lets an object that knows no store resolve its references where `other` does.
    static void shareHome(CDbPersist& object, const CDbPersist& other);

    static void assignID(CDbPersist& object, ObjectID id) { object.fID = id; }
    static bool isUnfiled(const CDbPersist& object) { return object.unfiled_; }
    static void setUnfiled(CDbPersist& object, bool unfiled) { object.unfiled_ = unfiled; }

    /// Reads the object's record from its mark, leaving the stream where it was for a reader further out.
    static void read(CDbPersist& object);

private:
    static void moveTo(CDbPersist& object, FileMark mark, std::uint32_t length);
};

} // namespace quillet
