#pragma once

#include "objectstore/CDbMember.h"
#include "objectstore/CDbPersist.h"
#include "objectstore/query/CDbCursor.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

class CDbKeyedTree;
class CDbPartCursor;

/// A collection of other objects of the owner's store, kept as a small tree of their IDs. The list does not own its
/// members: taking one out leaves it in the store. Every change marks the owner changed.
class CDbPartList final : public CDbMember {
public:
    enum class Order {
        Sorted, ///< By ID or by key; an object is in the list at most once.
        SortedWithDuplicates,
        Insertion, ///< Where they were put, duplicates included.
    };

    /// The default node class keeps IDs alone. DbClass::LongIndex or StringIndex sorts by the field `keyTag`.
    explicit CDbPartList(CDbPersist* owner, ClassID memberClass = DbClass::Persist, Order order = Order::Sorted,
                         ClassID nodeClass = DbClass::IDList, DbTag keyTag = kNullTag);
    ~CDbPartList() override;

    [[nodiscard]] std::uint32_t getCount() const { return count_; }
    /// The member at a position counted from 0; null past the end, or when the store no longer has it. A member found
    /// once is found again without a look-up until the list changes or the store's indexes say that it might not be.
    [[nodiscard]] MRefPtr<CDbPersist> objectAt(std::uint32_t index) const;
    template <class T>
    [[nodiscard]] MRefPtr<T> at(std::uint32_t index) const {
        return objectAt(index).template as<T>();
    }
    /// These three load no member.
    [[nodiscard]] ObjectID idAt(std::uint32_t index) const;
    [[nodiscard]] std::vector<ObjectID> getIDs() const;
    /// The position of the object's first entry. The first call after a change reads the whole list into an index
    /// of positions, which later calls search in logarithmic time until the list changes again.
    [[nodiscard]] std::optional<std::uint32_t> indexOf(const CDbPersist& object) const;

    /// Adds at the end or in sorted place. An object that is in no store is first added to the owner's.
    void add(CDbPersist& object);
    /// Adds before the member at `index`, or at the end when there is none. A sorted list ignores the index.
    void insertAt(std::uint32_t index, CDbPersist& object);
    /// Takes out the object's first entry. False when it has none.
    bool remove(const CDbPersist& object);
    /// Does nothing past the end.
    void removeAt(std::uint32_t index);
    void removeAll();
    /// Makes this a list of the same members; they are not copied.
    void copyFrom(const CDbPartList& other);

    /// The cursor holds the list's owner.
    [[nodiscard]] std::unique_ptr<CDbPartCursor> newCursor(const CDbSelect* selector = nullptr,
                                                           DbDirection direction = DbDirection::Forward);
    /// The members as a range of MRefPtr<T>.
    template <class T = CDbPersist>
    [[nodiscard]] DbObjects<T> each(DbDirection direction = DbDirection::Forward) const {
        return DbObjects<T>{newReadingCursor(direction)};
    }

    bool purge() override;

    [[nodiscard]] static std::uint32_t getFileLength(const CDbFormat& format);
    void readObject(CDbStream& stream);
    void writeObject(CDbStream& stream) const;

private:
    friend class CDbPartCursor;

    void ownerAdded() override;
    void loadAll() override;
    void ownerRemoved() override;
    void ownerDetached() override;
    void ownerReverted() override;
    void releaseLinks() override { purge(); }
    void changeFormat(const CDbFormat& from, const CDbFormat& to) override;
    void commit(bool relocate) override;

    [[nodiscard]] CDbKeyedTree& tree() const;
    [[nodiscard]] std::unique_ptr<CDbCursor> newReadingCursor(DbDirection direction) const;
    [[nodiscard]] MRefPtr<CDbPersist> findMember(ObjectID id) const;
    void admit(CDbPersist& object);
    void forgetTree(FileMark rootMark, std::uint32_t count);
    /// Every change of the entries comes through here.
    void entriesChanged() const {
        positionsKnown_ = false;
        membersFoundIn_ = 0;
    }
    [[nodiscard]] std::optional<std::uint32_t> scanForIndex(ObjectID id) const;

    mutable std::unique_ptr<CDbKeyedTree> tree_; ///< Made on first use; until then rootMark_ stands for it.
    mutable std::vector<CDbPartCursor*> cursors_;
    struct Position {
        ObjectID id;
        std::uint32_t index;
        auto operator<=>(const Position&) const = default;
    };
    mutable std::vector<Position> positions_; ///< Sorted; the index that indexOf searches while positionsKnown_.
    mutable bool positionsKnown_ = false;
    /// What objectAt found at each position, held by nobody here. Good while the list stays as it is and the store's
    /// find generation (CDbClassIndex::getFindGeneration) stays membersFoundIn_; 0 is none.
    mutable std::vector<CDbPersist*> membersFound_;
    mutable std::uint64_t membersFoundIn_ = 0;
    FileMark rootMark_ = 0;
    std::uint32_t count_ = 0;
    ClassID memberClass_;
    ClassID nodeClass_;
    DbTag keyTag_;
    Order order_;
};

/// Walks the members of a part list. removeCurrent takes the entry out of the list and leaves the object stored.
class CDbPartCursor final : public CDbCursor {
public:
    explicit CDbPartCursor(CDbPartList& list, const CDbSelect* selector = nullptr,
                           DbDirection direction = DbDirection::Forward);
    ~CDbPartCursor() override;

    /// Adds next to the current entry, or at the end that the cursor has run off. The cursor stays on its entry;
    /// in a list that was empty it starts again.
    void insertAfter(CDbPersist& object);
    void insertBefore(CDbPersist& object);

private:
    friend class CDbPartList;

    Place locate() override { return place_; }
    void moveOutside(Place end) override { place_ = end; }
    bool step(DbDirection direction) override;
    [[nodiscard]] ObjectID entryID() const override { return list_.idAt(index_); }
    [[nodiscard]] MRefPtr<CDbPersist> entryObject() override { return list_.objectAt(index_); }
    [[nodiscard]] bool isAccepted() override;
    void removeEntry() override { list_.removeAt(index_); }

    void insert(CDbPersist& object, std::uint32_t offset);
    void entryInserted(std::uint32_t index);
    void entryRemoved(std::uint32_t index);

    CDbPartList& list_;
    MRefPtr<CDbPersist> owner_;
    Place place_ = Place::BeforeFirst;
    std::uint32_t index_ = 0; ///< Of the entry, or of the one behind the gap.
};

} // namespace quillet
