/*
 * Changes filter and set together, because contains asks the filter first and would miss a word
 * held in the set alone.
 */
#include "spelling/WordSet.h"

namespace quillet::spelling {

void WordSet::add(std::string_view word) {
    filter_.add(word);
    words_.emplace(word);
}

bool WordSet::contains(std::string_view word) const {
    return filter_.test(word) && words_.contains(word);
}

void WordSet::clear() {
    filter_.clear();
    words_.clear();
}

} // namespace quillet::spelling
