#pragma once

#include "model/text/MFont.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "render/devices/ChildListRoom.h"
#include "render/devices/DrawingTerms.h"
#include "util/MRefPtr.h"
#include "util/MString.h"

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

namespace quillet {

namespace kit {
class Icon;
}
class MAnswer;
class MFormattedText;
class MFormattedTextResource;
class MNode;
class OutputDevice;
class PrintGroup;

/// The two children that a cut leaves. One that has no room is still there, but is not visible.
struct DeviceParts {
    OutputDevice& first;
    OutputDevice& rest;
};

/// A rectangle that items and layout elements draw into: part of a window or a page, a text sink, or a builder of
/// layout elements. Whoever draws several things cuts it into children, which it owns.
///
/// A child shows nothing above or below its parent. So the rest of something that began on an earlier page is drawn
/// into a child that starts above the device, by as much as was already shown.
///
/// Every `MString` text is in the question markup. Measuring never depends on the area.
class OutputDevice {
public:
    /// Most devices are cut into two or three, so each list of children starts with room for this many.
    static constexpr std::size_t kFewChildren = 4;

    OutputDevice& operator=(const OutputDevice&) = delete;
    virtual ~OutputDevice();

    /// The same kind of device over the same area, without children and owned by the caller.
    [[nodiscard]] virtual std::unique_ptr<OutputDevice> clone() const = 0;

    // The area

    const gfx::Rect& getArea() const { return area_; }
    int getTop() const { return area_.top; }
    int getLeft() const { return area_.left; }
    int getBottom() const { return area_.bottom; }
    int getRight() const { return area_.right; }
    int getWidth() const { return area_.width(); }
    int getHeight() const { return area_.height(); }
    bool isVisible() const { return !area_.isEmpty(); }
    /// The area less what lies above or below an ancestor.
    gfx::Rect getShownArea() const;
    /// Whether drawing into it would be wasted.
    virtual bool isClippedOut() const { return false; }
    /// Answers whether it is still visible.
    bool inset(int top, int left, int bottom, int right);

    OutputDevice& createChild(const gfx::Rect& area) { return addChild(createDetached(area)); }
    OutputDevice& createChild(int top, int left, int height, int width) {
        return createChild(gfx::Rect::at({left, top}, {width, height}));
    }
    /// Like a child, but the caller's: for a device that lives long and would only pile children up.
    [[nodiscard]] std::unique_ptr<OutputDevice> createDetached(const gfx::Rect& area) const;
    DeviceParts splitColumns(int width);
    DeviceParts splitRows(int height);
    OutputDevice& addChild(std::unique_ptr<OutputDevice> child);
    /// The children, then each child's own descendants.
    void collectDescendants(std::vector<const OutputDevice*>& list) const;

    /// What texts are drawn on. Children made afterwards inherit it; white and transparent paint nothing.
    ColorCode getBackColor() const { return backColor_; }
    void setBackColor(ColorCode color) { backColor_ = color; }
    bool hasBackColor() const { return backColor_ != ColorCode::White && backColor_ != ColorCode::Transparent; }

    // Marked-up text

    /// Without breaking lines.
    virtual int measureTextWidth(const MString& text, const MFont& style) const;
    virtual TextExtent measureHeightUnbounded(const MString& text, const MFont& style) const;
    virtual TextExtent measureText(int width, const MString& text, const MFont& style,
                                   EmbedDisplayMode mode = kNormalDisplay) const;

    /// Wrapped to the area, from its top.
    virtual void drawText(const MString& text, const MFont& style, TextKind kind = kNoTextKind,
                          EmbedDisplayMode mode = kNormalDisplay) = 0;
    /// With the first baseline `ascent` below the area's top; 0 stands for the text's own ascent.
    virtual void drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent = 0,
                                 TextKind kind = kNoTextKind) = 0;
    virtual void drawTextIfShown(const MString& text, const MFont& style, TextAlign align, int ascent,
                                 ShowFlags flags) = 0;

    // Formatted text. A null text takes no room and draws nothing.

    virtual TextExtent measureFormattedText(const MRefPtr<MFormattedText>& text, int width,
                                            EmbedDisplayMode mode = kNormalDisplay) const;
    /// Without breaking lines.
    int measureFormattedWidth(const MRefPtr<MFormattedText>& text, EmbedDisplayMode mode = kNormalDisplay) const;
    /// The narrowest width that breaks no word of the text in the middle.
    int measureWidestWord(const MRefPtr<MFormattedText>& text, EmbedDisplayMode mode = kNormalDisplay) const;
    /// The first line's ascent.
    int measureFormattedHeightAtWidth(const MRefPtr<MFormattedText>& text, int width,
                                      EmbedDisplayMode mode = kNormalDisplay) const;
    /// How much of the text lies above the line that `height` cuts through; 0 when `height` is under an inch.
    int findBreakHeight(const MRefPtr<MFormattedText>& text, int width, int height,
                        EmbedDisplayMode mode = kNormalDisplay) const;
    virtual void drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind kind = kNoTextKind,
                                   EmbedDisplayMode mode = kNormalDisplay) = 0;

    // Rules, frames and marks; a device that cannot show one draws nothing

    /// A blank to write on, across the bottom of the area.
    virtual void drawAnswerLine() = 0;
    virtual void drawBorder(ColorCode) {}
    /// Fills the area.
    virtual void drawBox(ColorCode) {}
    /// A grey frame with its diagonals.
    virtual void drawCross() {}
    /// At its natural size, at the area's top left.
    virtual void drawPicture(const kit::Icon&, ShowFlags, TextKind = kNoTextKind) {}
    /// An answer bubble. Unless `letterIndex` is 0 it holds the letter that many places after A.
    virtual void drawChoiceMarker(const MFont& /*style*/, int /*inset*/, bool /*filled*/, int /*letterIndex*/) {}
    /// Tints a selected area, or outlines it when its window is not active; on screen only. Draw it once, after the
    /// content. An outline is left open along the stretch, from the left, that a selected neighbour shares.
    virtual void drawHighlight(bool /*selected*/, bool /*active*/, int /*topExtent*/ = 0, int /*bottomExtent*/ = 0) {}

    /// Prefer `DeviceClip`. When the first answers false there is nothing to draw on, and no `endClip` follows.
    virtual bool beginClip() { return true; }
    virtual void endClip() {}

    // What a builder of layout elements needs to know; other devices just draw

    virtual PrintGroup* getLayoutElement() const { return nullptr; }
    /// The device, over the same area, that takes everything of one answer. `answer` is null for the words True and
    /// False; `number` counts from 1.
    virtual OutputDevice& deviceForAnswer(MNode& /*question*/, MAnswer* /*answer*/, int /*number*/) { return *this; }
    virtual OutputDevice& deviceForFeedback(MNode& /*question*/, MAnswer& /*answer*/) { return *this; }
    /// The text of a note or an instruction, across the area.
    virtual void drawResourceText(MFormattedTextResource& resource, TextKind kind, EmbedDisplayMode mode);

    static int getLiveCount();
    /// At shut-down, before the text engine stops: gives up the text that all devices measure markup with.
    static void releaseShared();

protected:
    explicit OutputDevice(const gfx::Rect& area);
    /// Takes no children.
    OutputDevice(const OutputDevice& other);

    /// The shared text, holding `markup` until the next call on any device.
    static MRefPtr<MFormattedText> loadText(const MString& markup, const MFont& style);
    /// Whether the markup is one line of ordinary characters, which is set without the text engine.
    static bool isPlainLine(const MString& markup, const MFont& style);
    /// The same, and it has room in `width` or no blank to be broken at.
    static bool staysOnOneLine(const MString& markup, const MFont& style, int width);

    /// How a line of a style that `isPlainLine` takes is set, found once for each style.
    struct PlainLineStyle {
        TextExtent extent; ///< as the text engine sets the line
        gfx::Font font;    ///< the style's own, `MFont::getKitFont`
    };
    static PlainLineStyle plainLineStyle(const MFont& style);

private:
    gfx::Rect area_;
    int drawFrom_;
    int drawTo_;
    ColorCode backColor_ = ColorCode::White;
    std::pmr::vector<std::unique_ptr<OutputDevice>> children_{&childListRoom()};
};

/// Keeps drawing inside a device's area.
///
///     if (const DeviceClip clip{device}) item.draw(device);
class DeviceClip {
public:
    explicit DeviceClip(OutputDevice& device) : device_(device), open_(device.beginClip()) {}
    DeviceClip(const DeviceClip&) = delete;
    DeviceClip& operator=(const DeviceClip&) = delete;
    ~DeviceClip() {
        if (open_) device_.endClip();
    }

    explicit operator bool() const { return open_; }

private:
    OutputDevice& device_;
    bool open_;
};

} // namespace quillet
