/*
 * Turns a store error code and its message into a thrown platform Failure.
 */
#include "objectstore/DbFailure.h"

#include "platform/os/Failure.h"

#include <string>

namespace quillet {

void dbThrow(DbError error, std::string_view message) {
    throw Failure{static_cast<std::int32_t>(error), std::string{message}};
}

} // namespace quillet
