/*
 * Translates between a text and its stored bytes, decoding the blob anew for each read.
 */
#include "objectstore/MPersistentString.h"

#include "util/StoredString.h"

namespace quillet {

MString MPersistentString::get() const {
    return decodeStoredString(getData());
}

bool MPersistentString::isEmpty() const {
    // A zero length spares the decoding; other bytes may still decode to an empty text.
    return getLength() == 0 || get().isEmpty();
}

MPersistentString& MPersistentString::operator=(const MString& text) {
    if (get() != text) setData(encodeStoredString(text));
    return *this;
}

std::string MPersistentString::asText() const {
    return get().getCString();
}

} // namespace quillet
