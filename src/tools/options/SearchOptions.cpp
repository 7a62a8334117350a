/*
 * Turns all flags on, then switches five off, so a part not listed here starts on.
 */
#include "tools/options/SearchOptions.h"

namespace quillet {

SearchOptions::SearchOptions() {
    flags_.fill(true);
    for (const SearchPart part : {SearchPart::HeadersFooters, SearchPart::Variables, SearchPart::ScienceDictionary,
                                  SearchPart::MedicalDictionary, SearchPart::LegalDictionary})
        set(part, false);
}

} // namespace quillet
