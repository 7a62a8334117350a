#pragma once

#include "objectstore/index/CDbClass.h"
#include "objectstore/query/CDbCursor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quillet {

/// Walks the objects of a class in a store; see CDbStore::newIndexCursor.
///
/// An index only narrows the walk: each candidate is then tested as an object, which is how texts longer than a key
/// are told apart. The cursor remembers its entry's key and finds its way back by it after the indexes have changed.
class CDbIndexCursor final : public CDbCursor {
public:
    CDbIndexCursor(CDbStore& store, ClassID classID, const CDbSelect* selector = nullptr,
                   Subclasses subclasses = Subclasses::Included, DbDirection direction = DbDirection::Forward);

private:
    /// The part of the walk that lies in one tree.
    struct Range {
        DbIndexInfo index;
        std::vector<ClassID> classes; ///< Of those that share the tree, the ones that are asked for.
        DbKeyRange keys;
        std::unique_ptr<CDbSelect> selector; ///< As prepared for this index.
    };

    Place locate() override;
    void moveOutside(Place end) override;
    bool step(DbDirection direction) override;
    [[nodiscard]] ObjectID entryID() const override { return key_.id; }
    [[nodiscard]] MRefPtr<CDbPersist> entryObject() override;
    [[nodiscard]] bool isAccepted() override;
    void removeEntry() override;

    void planRanges();
    [[nodiscard]] DbIndexInfo chooseIndex(const DbClassEntry& entry) const;
    [[nodiscard]] const Range& range() const { return ranges_[static_cast<std::size_t>(rangeNumber_)]; }
    [[nodiscard]] CDbKeyedTree* tree() const;
    [[nodiscard]] DbPosition neighbour(DbDirection direction);
    [[nodiscard]] DbPosition edgeOfRange(DbDirection direction);
    bool land(DbPosition position);
    [[nodiscard]] bool isFiledElsewhere(const CDbPersist& object) const;

    CDbStore& store_;
    ClassID classID_;
    Subclasses subclasses_;
    std::vector<Range> ranges_;

    Place place_ = Place::BeforeFirst;
    int rangeNumber_ = 0;
    DbIndexKey key_;
    DbPosition position_;
    std::uint64_t changeStamp_ = 0; ///< Of the class index when position_ was taken.
};

} // namespace quillet
