#pragma once

#include "objectstore/CDbMember.h"
#include "objectstore/DbTypes.h"
#include "objectstore/DbValue.h"
#include "util/MRefPtr.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace quillet {

class CDbDirtyList;
class CDbFormat;
class CDbStore;
class CDbStream;

/// The base of everything that lives in a database file.
///
/// A persistent class declares `static constexpr ClassID kClassID`, is registered with CDbClassInfo::registerClass,
/// and overrides getClassID, getFileLength, readObject, writeObject and copyFrom, calling its base first. It calls
/// setDirty after each change of a stored field. Its CDbMember fields follow it through the store by themselves.
///
/// Objects are made with dbNew and held by MRefPtr. The last release frees the copy in memory, never the record.
/// A stored object that nobody holds stays cached until the budget needs its room.
class CDbPersist {
public:
    static constexpr ClassID kClassID = DbClass::Persist;

    CDbPersist();
    CDbPersist(const CDbPersist&) = delete;
    CDbPersist& operator=(const CDbPersist&) = delete;
    virtual ~CDbPersist();

    /// Objects count against the cache budget; see DbCache::reserve.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);
    [[nodiscard]] static std::size_t getLiveCount();

    /// An object is born with one reference, its creator's. dbNew hands that one to an MRefPtr.
    void addRef() const noexcept { ++fRefCnt; }
    void release() const noexcept;
    [[nodiscard]] std::uint32_t getRefCount() const { return fRefCnt; }

    [[nodiscard]] virtual ClassID getClassID() const { return kClassID; }

    /// 0 until the object is first added to a store. It keeps the ID when it is removed.
    [[nodiscard]] ObjectID getID() const { return fID; }
    /// A stored object is filed again under the new ID, which its class must not have in use.
    virtual void setID(ObjectID id);

    [[nodiscard]] FileMark getMark() const { return fMark; }
    [[nodiscard]] bool isStored() const { return fMark != 0; }
    /// The store that holds the object, or that setStore named; else null.
    [[nodiscard]] CDbStore* getStore() const { return store_ || !storeAssigned_ ? store_ : getHomeStore(); }
    /// Lets an object that is not stored answer getStore, and resolve its references, as if it were.
    void setStore(CDbStore* store);
    /// The store in which the object's references are resolved: its own, or the one it was removed from.
    [[nodiscard]] CDbStore* getHomeStore() const;

    /// Queues a stored object for the next commit. An object that is not stored is left alone.
    void setDirty(DirtyLevel level = DirtyLevel::Changed);
    [[nodiscard]] DirtyLevel getDirty() const { return fDirty; }
    [[nodiscard]] bool isDirty() const { return fDirty != DirtyLevel::Clean; }
    [[nodiscard]] std::uint32_t getVersion() const { return fVersion; }

    /// Runs `change`, which alters a value that an index is keyed on, and files the object under the new value.
    /// Also marks the object changed.
    template <class Change>
    void changeIndexedValue(Change&& change) {
        unfile();
        try {
            std::forward<Change>(change)();
        } catch (...) {
            refile();
            throw;
        }
        setDirty();
        refile();
    }

    /// The flags that are stored with every record.
    enum class Flag : std::uint16_t {
        Leaf = 0x8000,      ///< Clear only in the interior nodes of an index.
        Root = 0x4000,      ///< Clear only in index nodes that have a parent.
        Temporary = 0x2000, ///< CDbStore::purgeTemporaries discards the object.
        Local = 0x0800,
        Bool1 = 0x0100, ///< These three are at the disposal of subclasses.
        Bool2 = 0x0080,
        Bool3 = 0x0040,
    };
    [[nodiscard]] bool hasFlag(Flag flag) const { return (flags_ & static_cast<std::uint16_t>(flag)) != 0; }
    /// Marks the object changed when the flag changes.
    void setFlag(Flag flag, bool on);

    /// A busy object is not purged. Answers the previous setting.
    bool setBusy(bool busy) { return std::exchange(fBusy, busy); }

    /// The field with this tag, if the object has one. Indexes and selectors see objects through this.
    [[nodiscard]] virtual std::optional<DbValue> getValue(DbTag tag) const;
    /// False for a tag that cannot be set.
    virtual bool setValue(DbTag tag, const DbValue& value);
    /// getValue, converted by dbValueAs.
    template <class T>
    [[nodiscard]] std::optional<T> getValueAs(DbTag tag) const {
        const std::optional<DbValue> value = getValue(tag);
        return value ? std::optional<T>{dbValueAs<T>(*value)} : std::nullopt;
    }
    /// Enumerates the tags. Past its own it answers kNullTag and lowers `index` by their number, for a subclass.
    [[nodiscard]] virtual DbTag getTagAt(int& index) const;
    /// The name of a tag's field; empty for an unknown tag.
    [[nodiscard]] virtual std::string_view getTagName(DbTag tag) const;

    /// The bytes that the record takes in a file of this format: at least what writeObject writes.
    [[nodiscard]] virtual std::uint32_t getFileLength(const CDbFormat& format) const;
    /// Reads the record; `stream.getFileVersion()` tells which fields it has. A revert reads into a used object.
    virtual void readObject(CDbStream& stream);
    virtual void writeObject(CDbStream& stream) const;

    /// Copies the flags, and the ID unless this object is stored. `other` is of the same class.
    virtual void copyFrom(const CDbPersist& other);
    /// A copy that is in no store; its references resolve in this object's.
    [[nodiscard]] MRefPtr<CDbPersist> clone() const;

    /// Brings an object read from an older file into the current format, and queues it for writing.
    virtual void changeFormat(const CDbFormat& from, const CDbFormat& to);
    /// Whether the cache may drop the object: it is not busy and nobody but its index holds it.
    [[nodiscard]] virtual bool isPurgeable() const;
    /// Makes every member drop what can be loaded again.
    virtual void purge();

protected:
    /// The store calls these. An override calls its base.
    virtual void addToStore(CDbStore& store);
    virtual void removeFromStore();
    /// Drops unsaved changes by reading the record again.
    virtual void revert();

    [[nodiscard]] virtual CDbPersist* getParentInIndex() const { return nullptr; }

private:
    friend class CDbDirtyList;
    friend class CDbMember;
    friend struct DbRecord;

    template <class Event, class... Args>
    void forEachMember(Event event, Args&&... args) const {
        for (CDbMember* member = firstMember_; member; member = member->nextMember_) (member->*event)(args...);
    }
    void unfile();
    void refile();

    CDbStore* store_ = nullptr; ///< Set exactly while the object has a mark.
    CDbMember* firstMember_ = nullptr;
    CDbDirtyList* dirtyList_ = nullptr; ///< The list that holds the object, at dirtyListIndex_.
    std::uint32_t dirtyListIndex_ = 0;
    std::uint32_t homeSerial_ = 0; ///< Names a store without dangling when that has gone.
    ObjectID fID = 0;
    FileMark fMark = 0;
    std::uint32_t recordLength_ = 0; ///< The file space at fMark.
    std::uint32_t fVersion = 1;
    mutable std::uint32_t fRefCnt = 1;
    std::uint16_t flags_;
    DirtyLevel fDirty = DirtyLevel::Clean;
    bool fBusy = false;
    bool storeAssigned_ = false;
    bool unfiled_ = false; ///< Stored, but taken out of the keyed indexes.
};

/// Makes a persistent object that is in no store yet.
template <class T, class... Args>
[[nodiscard]] MRefPtr<T> dbNew(Args&&... args) {
    return MRefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace quillet
