#pragma once

#include <memory>

namespace quillet {

struct RtSubref;

struct RtSubrefDeleter {
    void operator()(RtSubref* subref) const noexcept;
};

/// Owns a sub-document; letting go of it disposes the sub-document and all that is nested in it.
using RtSubrefPtr = std::unique_ptr<RtSubref, RtSubrefDeleter>;

} // namespace quillet
