#pragma once

#include "platform/os/Failure.h"

namespace quillet::test {

/// The code of the `Failure` that `action` throws, or 0 when it throws none.
template <typename Action>
std::int32_t failureCodeOf(Action&& action) {
    try {
        action();
        return 0;
    } catch (const Failure& failure) {
        return failure.code();
    }
}

} // namespace quillet::test
