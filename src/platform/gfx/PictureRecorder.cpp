/*
 * Collects each mark with the state it was drawn in, until the marks are taken as a picture.
 */
#include "platform/gfx/PictureRecorder.h"

#include "platform/gfx/marks/Mark.h"

#include <utility>

namespace quillet::gfx {

PictureRecorder::PictureRecorder(const Rect& frame) : frame_(frame) {
    setOrigin(frame.topLeft());
}

PictureRecorder::~PictureRecorder() = default;

Picture PictureRecorder::takePicture() {
    // Empties the list for the next picture; the port's state, such as pen and clip, carries over.
    return PictureAccess::make({.frame = frame_, .surface = frame_.size(), .marks = std::exchange(marks_, {})});
}

Size PictureRecorder::surfaceSize() const {
    return frame_.size();
}

void PictureRecorder::put(Mark&& mark, const PortState& state) {
    marks_.push_back({std::move(mark), state});
}

} // namespace quillet::gfx
