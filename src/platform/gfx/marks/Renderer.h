#pragma once

#include "platform/gfx/marks/Canvas.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace quillet::gfx {

/// Draws one mark within the painter's clip and the state's, and leaves the painter as it was. Highlights are the
/// surface's own business. `toDevice` needs no origin. On the thread that measures text only.
void render(QPainter& painter, const Mapping& toDevice, const Mark& mark, const PortState& state);

/// Draws the marks of paper pages one after another on one painter, as `render` draws each, and sets no more of the
/// painter than the marks need: a mark's clip only where it would cut what the mark draws, and only when it is not
/// in force already. What comes out looks the same, and is far shorter.
///
/// On another thread than the one that measures text, it draws with that thread's `fonts`; the marks' fonts must then
/// have measured their text already, as a port does when it is given the text.
class PageRenderer final : private ClipKeeper {
public:
    /// `toDevice` needs no origin, and no pixels.
    PageRenderer(QPainter& painter, const Mapping& toDevice, ThreadFonts* fonts = nullptr)
        : painter_(painter), toDevice_(toDevice), fonts_(fonts) {}
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    void render(const Mark& mark, const PortState& state);
    /// The marks in order, each as `render` draws it.
    void render(std::span<const RecordedMark> marks);
    /// Leaves the painter without a clip, before it goes on to another page.
    void endPage() { setClip(nullptr); }

private:
    void cover(const std::optional<QRectF>& reach) override;
    [[nodiscard]] bool keeps(const QRectF& reach) override;
    void setClip(const Region* clip);
    /// The same as `deviceRects`, remembered: marks in a row mostly share a few clips, and mostly need none.
    [[nodiscard]] const std::vector<QRectF>& onDevice(const Region& region);
    /// Into `rects`, keeping its room.
    void deviceRects(const Region& region, std::vector<QRectF>& rects) const;

    /// A clip that a mark came with when it was not in force.
    struct AskedClip {
        Region region;
        std::vector<QRectF> rects;
    };
    static constexpr std::size_t kAskedClips = 4;

    QPainter& painter_;
    Mapping toDevice_;
    ThreadFonts* fonts_;
    const PortState* state_ = nullptr;         ///< of the mark being drawn
    std::optional<Region> clip_;               ///< the painter's, in the surface's coordinates
    std::vector<QRectF> clipRects_;            ///< the same on the device
    std::array<AskedClip, kAskedClips> asked_; ///< the latest, in turn
    std::size_t nextAsked_ = 0;
    TextRoom textRoom_;
};

} // namespace quillet::gfx
