#include "objectstore/CDbMember.h"

#include "objectstore/CDbPersist.h"

#include <utility>

namespace quillet {

CDbMember::CDbMember(CDbPersist* owner) : owner_(owner) {
    if (owner_) nextMember_ = std::exchange(owner_->firstMember_, this);
}

CDbMember::~CDbMember() {
    if (!owner_) return;
    // Members go in the reverse order of their making, so this one is nearly always the first.
    CDbMember** link = &owner_->firstMember_;
    while (*link != this) link = &(*link)->nextMember_;
    *link = nextMember_;
}

} // namespace quillet
