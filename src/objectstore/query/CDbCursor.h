#pragma once

#include "objectstore/CDbPersist.h"
#include "objectstore/query/CDbSelect.h"

#include <iterator>
#include <memory>
#include <utility>

namespace quillet {

/// Walks objects in one direction and stops only on those that its selector accepts. A new cursor stands on the first.
///
/// Objects may be added and removed meanwhile. When the one under the cursor goes, the cursor stands in the gap:
/// both currentObject and next then give the object that followed.
class CDbCursor {
public:
    CDbCursor(const CDbCursor&) = delete;
    CDbCursor& operator=(const CDbCursor&) = delete;
    virtual ~CDbCursor();

    /// Goes back to the first object.
    void start();

    [[nodiscard]] bool hasCurrent();
    /// Null off either end.
    [[nodiscard]] MRefPtr<CDbPersist> currentObject();
    /// 0 off either end. Without a selector this loads no object.
    [[nodiscard]] ObjectID currentID();

    /// Steps in the cursor's direction, or against it, and answers the object reached.
    MRefPtr<CDbPersist> next();
    MRefPtr<CDbPersist> previous();
    /// Takes `count` steps, against the direction when negative. False when it ran off an end.
    bool move(int count);

    /// Takes the current object out of what is walked, and goes on to the next.
    void removeCurrent();

protected:
    /// Where a cursor stands, in the order of the entries and whatever its direction.
    enum class Place { BeforeFirst, OnEntry, InGap, AfterLast };

    CDbCursor(const CDbSelect* selector, DbDirection direction);

    /// The place after any changes that were made behind the cursor's back.
    virtual Place locate() = 0;
    virtual void moveOutside(Place end) = 0;
    /// Goes to the neighbouring entry; false, and outside, when there is none.
    virtual bool step(DbDirection direction) = 0;
    /// These four are asked only on an entry.
    [[nodiscard]] virtual ObjectID entryID() const = 0;
    [[nodiscard]] virtual MRefPtr<CDbPersist> entryObject() = 0;
    [[nodiscard]] virtual bool isAccepted() = 0;
    virtual void removeEntry() = 0;

    [[nodiscard]] const CDbSelect* getSelector() const { return selector_.get(); }
    [[nodiscard]] DbDirection getDirection() const { return direction_; }

private:
    bool advance(DbDirection direction);

    std::unique_ptr<CDbSelect> selector_;
    DbDirection direction_;
};

/// A cursor as a range of MRefPtr<T>, good for one pass: `for (const auto& question : store.each<MQuestion>())`.
/// Entries that name no T are passed over.
template <class T>
class DbObjects {
public:
    class Iterator {
    public:
        using value_type = MRefPtr<T>;
        using difference_type = std::ptrdiff_t;

        explicit Iterator(CDbCursor& cursor) : cursor_(&cursor) { settle(); }
        const MRefPtr<T>& operator*() const { return object_; }
        Iterator& operator++() {
            cursor_->move(1);
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !object_; }

    private:
        void settle() {
            do object_ = cursor_->currentObject().template as<T>();
            while (!object_ && cursor_->move(1));
        }

        CDbCursor* cursor_;
        MRefPtr<T> object_;
    };

    explicit DbObjects(std::unique_ptr<CDbCursor> cursor) : cursor_(std::move(cursor)) {}

    [[nodiscard]] Iterator begin() const { return Iterator{*cursor_}; }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }

private:
    std::unique_ptr<CDbCursor> cursor_;
};

} // namespace quillet
