#pragma once

#include "util/MString.h"

namespace quillet {

class MFormattedText;

/// What the fields of a header or footer show, besides the number of its page and today's date.
struct HeaderFieldContext {
    int form = 0; ///< From 1, it puts its letter before the page number: "B-3".
    int chapter = 0;

    static bool hasFields(MFormattedText& text);
    void fill(MFormattedText& text, int pageNumber) const;
};

/// "A" for form 1.
MString formLetter(int form);

} // namespace quillet
