#pragma once

namespace quillet {

/// The base of whatever a document belongs to: a stored text or a widget.
class RtOwner {
public:
    virtual ~RtOwner() = default;
};

} // namespace quillet
