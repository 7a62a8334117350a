#pragma once

#include "richtext/subdoc/SubrefStack.h"

#include <vector>

namespace quillet {

/// Visits every sub-document of a document, outer ones first, in the order of the text. The walk starts in the root
/// text; when it ends, the sub-documents that were entered before are entered again.
///
///     for (RtSubdocWalker walk{doc}; walk.next();) { /* the current text is a sub-document */ }
class RtSubdocWalker {
public:
    explicit RtSubdocWalker(RtDocument& doc) : doc_(doc), root_(doc) {}

    /// Enters the next sub-document. False, in the root text, when none is left.
    bool next();

private:
    struct Place {
        std::int32_t block = 0;
        std::int32_t entry = 0;
    };

    RtDocument& doc_;
    RtTextScope root_;
    std::vector<Place> places_{Place{}}; ///< one per entered text, the root first
};

} // namespace quillet
