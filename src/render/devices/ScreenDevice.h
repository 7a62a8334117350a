#pragma once

#include "platform/gfx/Region.h"
#include "render/devices/OutputDevice.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quillet {

namespace gfx {
class Port;
}

/// Draws into a port: a window's, an image's or a printed page's. The port must outlive it.
class ScreenDevice : public OutputDevice {
public:
    /// Only measures.
    ScreenDevice();
    /// The whole port.
    explicit ScreenDevice(gfx::Port& port);
    ScreenDevice(gfx::Port& port, const gfx::Rect& area);

    gfx::Port& getPort() const { return port_; }

    /// A page is drawn through thousands of devices that live for a moment, so the memory of those that are dropped
    /// is kept for the next ones.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    std::unique_ptr<OutputDevice> clone() const override;
    bool isClippedOut() const override;

    void drawText(const MString& text, const MFont& style, TextKind kind = kNoTextKind,
                  EmbedDisplayMode mode = kNormalDisplay) override;
    void drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent = 0,
                         TextKind kind = kNoTextKind) override;
    void drawTextIfShown(const MString& text, const MFont& style, TextAlign align, int ascent,
                         ShowFlags flags) override;
    void drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind kind = kNoTextKind,
                           EmbedDisplayMode mode = kNormalDisplay) override;

    void drawAnswerLine() override;
    void drawBorder(ColorCode color) override;
    void drawBox(ColorCode color) override;
    void drawCross() override;
    void drawPicture(const kit::Icon& picture, ShowFlags flags, TextKind kind = kNoTextKind) override;
    void drawChoiceMarker(const MFont& style, int inset, bool filled, int letterIndex) override;
    void drawHighlight(bool selected, bool active, int topExtent = 0, int bottomExtent = 0) override;

    bool beginClip() override;
    void endClip() override;

protected:
    ScreenDevice(const ScreenDevice& other);

private:
    bool shows(ShowFlags flags) const;
    ColorCode backColorFor(const MFont& style) const { return hasBackColor() ? getBackColor() : style.getBackColor(); }
    void usePlainPen(ColorCode color) const;
    void fillBackground(const gfx::Rect& area, ColorCode color) const;
    void drawPlainLine(const MString& text, const MFont& style, TextAlign align, int ascent);
    void drawDocument(MFormattedText& text, int top, int width, ColorCode backColor);

    gfx::Port& port_;
    std::vector<std::optional<gfx::Region>> outerClips_; ///< One for each open clip group.
};

} // namespace quillet
