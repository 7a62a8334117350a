#include "richtext/layout/query/SubdocWalker.h"

#include "richtext/document/Document.h"

namespace quillet {

bool RtSubdocWalker::next() {
    for (;;) {
        Place& place = places_.back();
        if (!doc_.textBlocks.hasIndex(place.block)) {
            if (places_.size() == 1) return false;
            places_.pop_back();
            rtLeaveSubref(doc_);
        } else if (const auto& subrefs = doc_.textBlocks[place.block].subrefs; !subrefs.hasIndex(place.entry)) {
            place = {place.block + 1, 0};
        } else if (RtSubref* subref = subrefs[place.entry++].get()) {
            rtEnterSubref(doc_, *subref);
            places_.emplace_back();
            return true;
        }
    }
}

} // namespace quillet
