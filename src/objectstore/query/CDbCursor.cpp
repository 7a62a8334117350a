/*
 * Turns the single steps of a derived cursor into a walk that stops only on accepted entries.
 * Moves go through advance, which repeats step until isAccepted agrees or an end is reached. Reads
 * go through hasCurrent, so locate has settled the place before entryObject or entryID is asked.
 */
#include "objectstore/query/CDbCursor.h"

namespace quillet {
namespace {

DbDirection opposite(DbDirection direction) {
    return direction == DbDirection::Forward ? DbDirection::Backward : DbDirection::Forward;
}

} // namespace

CDbCursor::CDbCursor(const CDbSelect* selector, DbDirection direction)
    : selector_(selector ? selector->clone() : nullptr), direction_(direction) {}

CDbCursor::~CDbCursor() = default;

void CDbCursor::start() {
    moveOutside(direction_ == DbDirection::Forward ? Place::BeforeFirst : Place::AfterLast);
    advance(direction_);
}

bool CDbCursor::advance(DbDirection direction) {
    while (step(direction))
        if (isAccepted()) return true;
    return false;
}

// In a gap this moves the cursor on in its own direction, so merely asking can change the place.
bool CDbCursor::hasCurrent() {
    const Place place = locate();
    return place == Place::InGap ? advance(direction_) : place == Place::OnEntry;
}

MRefPtr<CDbPersist> CDbCursor::currentObject() {
    return hasCurrent() ? entryObject() : nullptr;
}

ObjectID CDbCursor::currentID() {
    return hasCurrent() ? entryID() : 0;
}

MRefPtr<CDbPersist> CDbCursor::next() {
    return move(1) ? entryObject() : nullptr;
}

MRefPtr<CDbPersist> CDbCursor::previous() {
    return move(-1) ? entryObject() : nullptr;
}

// A count of 0 answers true without checking that the cursor stands on an entry.
bool CDbCursor::move(int count) {
    for (; count > 0; --count)
        if (!advance(direction_)) return false;
    for (; count < 0; ++count)
        if (!advance(opposite(direction_))) return false;
    return true;
}

void CDbCursor::removeCurrent() {
    if (!hasCurrent()) return;
    removeEntry();
    advance(direction_);
}

} // namespace quillet
