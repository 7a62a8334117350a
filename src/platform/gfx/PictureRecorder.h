#pragma once

#include "platform/gfx/Picture.h"
#include "platform/gfx/Port.h"

#include <vector>

namespace quillet::gfx {

struct RecordedMark;

/// A port that keeps what is drawn as a picture, which stays sharp at any size and prints as lines and text.
class PictureRecorder final : public Port {
public:
    /// The port's bounds are `frame`.
    explicit PictureRecorder(const Rect& frame);
    ~PictureRecorder() override;

    /// Everything drawn since the last call.
    [[nodiscard]] Picture takePicture();

private:
    [[nodiscard]] Size surfaceSize() const override;
    void put(Mark&& mark, const PortState& state) override;

    Rect frame_;
    std::vector<RecordedMark> marks_;
};

} // namespace quillet::gfx
