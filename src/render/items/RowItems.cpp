/*
 * Measures and draws nodes that are not shown as questions: a heading, an error message, a
 * formatted text and a graphic. The heading, the message and the graphic each measure and draw by
 * one shared source, which is `lineAt`, a fixed height or `sizeAt`, so a row fills the room
 * measured for it as long as the width stays the same. Texts and graphics are taken from the
 * node's content when the item is built. Without one, the text item draws nothing and the graphic
 * item draws a crossed box.
 */
#include "render/items/RowItems.h"

#include "model/outline/MLevelFOrmat.h"
#include "model/question/MAnswer.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Icon.h"
#include "render/items/Labels.h"

namespace quillet {
namespace {

constexpr int kMessageHeight = 16;
constexpr gfx::Size kMissingGraphicSize{36, 36};

template <class Content>
MRefPtr<MFormattedText> textOfContent(const MNode& node) {
    const auto content = node.getContent().as<Content>();
    return content ? content->getText() : nullptr;
}

} // namespace

struct PlainItem::Line {
    MFont style;
    MString location, label;
    // Counted from the item's left edge, so it takes in both the indent and the location.
    int labelLeft = 0;
    TextExtent extent;
};

// In an outline the context supplies the style for the level, and dimming replaces only its color.
// Elsewhere a level style exists only for a node flagged as a question whose problem set is a book
// with a format for that level; if any link is missing, the default font is used.
MFont PlainItem::getStyle(int level) const {
    if (hasFlag(ItemFlag::Outline)) {
        MFont style = getContext().getLevelStyle(getNode(), level);
        if (hasFlag(ItemFlag::Dimmed)) style.setColor(kDimmedInk);
        return style;
    }
    const auto book = hasFlag(ItemFlag::Question) ? getNode().getProblemSet().as<MBook>() : nullptr;
    const auto format = book ? book->getLevelFormat(level) : nullptr;
    return format ? format->getStyle() : MFont{};
}

PlainItem::Line PlainItem::lineAt(int width, const OutputDevice& device) const {
    // The node's level counts one higher than the level `getStyle` takes: a node at level 2 gets
    // the style of level 1.
    Line line{getStyle(getNode().getLevel() - 1),
              getContext().getLocationText(getNode()),
              getContext().getLabelText(getNode()),
              indent(),
              {}};
    // The space is appended to the stored location, so it is both measured and drawn. This must
    // come before the label is measured, because the label has only the remaining width: at width
    // 300, an indent of 20 and a location 40 wide leave it 240. Without a location the label
    // starts at the indent.
    if (!line.location.isEmpty()) line.labelLeft += device.measureTextWidth(line.location += u' ', line.style);
    line.extent = device.measureText(width - line.labelLeft, line.label, line.style);
    return line;
}

int PlainItem::measureHeight(int width, OutputDevice& device) {
    return lineAt(width, device).extent.height;
}

void PlainItem::draw(OutputDevice& device) {
    const DeviceClip clip{device};
    if (!clip) return;
    const Line line = lineAt(device.getWidth(), device);
    // The left column holds the indent and the location together, which is why the location is
    // inset by the indent. It is drawn at the ascent of the label's extent, so both start on one
    // baseline.
    const auto [location, label] = device.splitRows(line.extent.height).first.splitColumns(line.labelLeft);
    if (!line.location.isEmpty() && location.inset(0, indent(), 0, 0))
        location.drawTextAligned(line.location, line.style, TextAlign::Left, line.extent.ascent);
    label.drawText(line.label, line.style, NodeTag::DisplayValue);
}

int GenericItem::measureHeight(int, OutputDevice&) {
    return kMessageHeight;
}

void GenericItem::draw(OutputDevice& device) {
    const MString message = getNode().getContent() ? MString{"Illegal question type: "} +
                                                         displayTypeName(getContext().displayTypeOf(getNode()))
                                                   : "Error: Could not locate question.";
    device.splitRows(kMessageHeight).first.drawTextAligned(message, MFont{}, TextAlign::Left);
}

FormattedTextItem::FormattedTextItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags,
                                     MRefPtr<MFormattedText> text, TextKind kind)
    : AbstractItem(node, context, flags), text_(std::move(text)), kind_(kind) {}

FormattedTextItem::~FormattedTextItem() = default;

int FormattedTextItem::measureHeight(int width, OutputDevice& device) {
    return device.measureFormattedText(text_, width).height;
}

void FormattedTextItem::draw(OutputDevice& device) {
    if (text_) device.drawFormattedText(text_, device.getWidth(), kind_);
}

NoteItem::NoteItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
    : FormattedTextItem(node, context, flags, textOfContent<MNoteResource>(node), QuestionTag::Note) {}

AnswerItem::AnswerItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
    : FormattedTextItem(node, context, flags, textOfContent<MAnswer>(node), QuestionTag::Answer) {}

GraphicItem::GraphicItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
    : AbstractItem(node, context, flags), graphic_(node.getContent().as<MGraphicResource>()) {}

GraphicItem::~GraphicItem() = default;

// Shrinks but never enlarges: a picture of 400 by 300 becomes 200 by 150 at width 200. A width of
// zero or less sets no limit, and the box for a missing picture keeps its size at any width.
gfx::Size GraphicItem::sizeAt(int width) const {
    const gfx::Picture picture = graphic_ ? graphic_->getDrawable() : gfx::Picture{};
    if (picture.isEmpty()) return kMissingGraphicSize;
    const gfx::Size size = picture.frame().size();
    if (size.width <= width || width <= 0) return size;
    // The product is taken in 64 bits because height times width may exceed an int. Division
    // rounds down, so a very flat picture could vanish: 1000 by 4 at width 100 gives 0, which is
    // raised to 1.
    return {width, std::max(static_cast<int>(std::int64_t{size.height} * width / size.width), 1)};
}

int GraphicItem::measureHeight(int width, OutputDevice&) {
    return sizeAt(width).height;
}

void GraphicItem::draw(OutputDevice& device) {
    const gfx::Size size = sizeAt(device.getWidth());
    OutputDevice& frame = device.createChild(gfx::Rect::at(device.getArea().topLeft(), size));
    const gfx::Picture picture = graphic_ ? graphic_->getDrawable() : gfx::Picture{};
    if (picture.isEmpty()) return frame.drawCross();
    // The picture is captured by value, so the paint function does not refer to a local that ends
    // with this call.
    const auto paint = [picture](gfx::Port& port, const gfx::Rect& area) { port.drawPicture(picture, area); };
    frame.drawPicture(kit::Icon{size, paint}, ShowOnScreen | ShowOnPaper);
}

} // namespace quillet
