/*
 * Keeps a plain list of observers in the order they were added, without owning them; adding one
 * twice or removing a stranger changes nothing.
 */
#include "model/base/MObservable.h"

#include <algorithm>

namespace quillet {

void MObservable::addObserver(MObserver& observer) {
    if (!hasObserver(observer)) observers_.push_back(&observer);
}

void MObservable::removeObserver(MObserver& observer) {
    std::erase(observers_, &observer);
}

bool MObservable::hasObserver(const MObserver& observer) const {
    return std::ranges::find(observers_, &observer) != observers_.end();
}

} // namespace quillet
