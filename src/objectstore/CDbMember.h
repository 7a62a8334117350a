#pragma once

namespace quillet {

class CDbFormat;
class CDbPersist;
class CDbStream;

/// A field that has a life of its own in the store: a blob or string, a part list, a reference.
///
/// A member enrols with its owner when it is constructed, and CDbPersist passes every event of the owner's life on
/// to it. An owning class therefore only reads, writes, measures and copies its members; it forwards nothing else.
class CDbMember {
public:
    CDbMember(const CDbMember&) = delete;
    CDbMember& operator=(const CDbMember&) = delete;

    /// Null for a free-standing member.
    [[nodiscard]] CDbPersist* getOwner() const { return owner_; }

    /// Drops whatever can be loaded again. True when nothing stays loaded.
    virtual bool purge() = 0;

protected:
    explicit CDbMember(CDbPersist* owner);
    virtual ~CDbMember();

private:
    friend class CDbPersist;
    friend struct DbRecord;

    /// The owner has a record: take file space for whatever has none yet.
    virtual void ownerAdded() {}
    /// The owner is about to leave its store: load all that the file holds for this member.
    virtual void loadAll() {}
    /// The owner is leaving its store: give back all file space.
    virtual void ownerRemoved() {}
    /// The file no longer holds this member, or has been closed: forget every position in it.
    virtual void ownerDetached() {}
    /// The owner's changes are being dropped.
    virtual void ownerReverted() {}
    /// Lets go of other objects, but keeps everything that a caller may have a view of.
    virtual void releaseLinks() {}
    virtual void changeFormat(const CDbFormat& /*from*/, const CDbFormat& /*to*/) {}
    /// A forced commit passes by: report all file space, after moving it forward if `relocate`.
    virtual void commit(bool /*relocate*/) {}
    /// Writes the changed bytes that lie outside the owner's record.
    virtual void writeData(CDbStream&) const {}
    /// What writeData wrote is safely on disk.
    virtual void committed() {}

    CDbPersist* owner_;
    CDbMember* nextMember_ = nullptr;
};

} // namespace quillet
