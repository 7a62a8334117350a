#include "embed/equations/TemplateLayout.h"

#include "embed/EmbedTree.h"
#include "embed/equations/Typesetter.h"
#include "platform/gfx/Port.h"
#include "richtext/control/EmbedRecord.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Device.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <typeinfo>
#include <utility>

namespace quillet {
namespace {

using enum TemplateCode;

constexpr gfx::Color kGuideColor{144, 144, 144};
constexpr gfx::Color kSlotColor{117, 0, 0};

bool isScript(const RtSubref& object) {
    const TemplateCode code = getEmbedType(&object);
    if (code == Exponent || code == SubscriptPart || code == LimitStack || code == ScriptStack ||
        isBetween(code, LabelArrowDoubleOver, LabelArrowLeftOver))
        return true;
    if (code != Slot) return false;

    const RtSubrefItem& item = object.item();
    switch (getEmbedType(object.parent)) {
    case NthRoot:
    case SinkingFund:
    case Amortization: return true;
    case OverText:
    case UnderText:
    case OverUnderText: return item.raise != 0 || item.lower != 0;
    case Permutation: return item.layoutFlags != 0;
    default: return false;
    }
}

std::int32_t wholeExtent(double extent) {
    constexpr double kTolerance = 0.25;
    return static_cast<std::int32_t>(std::ceil(std::clamp<double>(extent, 0, INT16_MAX / 2) - kTolerance));
}

/// `bounds` is relative to the left end of the baseline.
void setBox(RtSubrefItem& item, const RtRect& bounds) {
    item.box = RtRect::at(item.box.topLeft(), {std::max(bounds.width(), item.gridWidth), bounds.height()});
    item.ascent = static_cast<std::int16_t>(-bounds.top);
    item.descent = static_cast<std::int16_t>(bounds.bottom);
}

void setOrigin(RtSubref& part, RtPoint origin) {
    // The engine's own setting stays for a part that is none of ours.
    if (part.item().setting) part.item().setting->origin = origin;
}

/// A stack that only holds slots shrinks to them, so that a click finds them through it.
void placeParts(RtSubref& object, std::span<const Figure::Placed> parts) {
    std::map<RtSubref*, RtRect> stacks;
    for (const auto& [box, origin] : parts) {
        if (!box.part || box.part->parent == &object) continue;
        const RtSubrefItem& item = box.part->item();
        const RtRect bounds = RtRect::at({origin.x, origin.y - item.ascent}, item.box.size());
        stacks[box.part->parent] = bounds.united(stacks[box.part->parent]);
    }
    for (const auto& [stack, bounds] : stacks) {
        setBox(stack->item(), bounds);
        setOrigin(*stack, {bounds.left, 0});
    }
    for (const auto& [box, origin] : parts) {
        if (!box.part) continue;
        const auto stack = stacks.find(box.part->parent);
        setOrigin(*box.part, origin - RtPoint{stack == stacks.end() ? 0 : stack->second.left, 0});
    }
}

/// The figure that setting a template worked out, kept for drawing it when it marks the page: the figure depends only
/// on what was measured, and measuring again drops the setting and this with it.
struct FigureArtwork final : RtSubrefArtwork {
    explicit FigureArtwork(Typesetter&& typesetter) : figure(std::move(typesetter).figure()) {}
    Figure figure;
};

/// Puts a figure on a port at the document's scale.
class FigurePainter {
public:
    FigurePainter(gfx::Port& port, RtDocument& doc, const RtSubrefItem& item)
        : port_(port), scale_(rtScaleRatio(doc)),
          origin_(rtRectToWindow(doc, item.box.translated({0, item.ascent})).topLeft()) {}

    void paint(const Figure& figure) {
        for (const gfx::Path& path : figure.paths) paint(path);
        port_.setTextMode(gfx::Transfer::Over);
        port_.setTextSpacing({});
        for (const Figure::Glyphs& run : figure.glyphs) {
            port_.setFont(run.font.withSize(run.font.size() * scale_));
            const RtPoint offset{static_cast<std::int32_t>(std::lround(run.origin.x * scale_)),
                                 static_cast<std::int32_t>(std::lround(run.origin.y * scale_))};
            port_.drawText(origin_ + offset, run.text);
        }
    }

    void frame(const gfx::FineRect& box, gfx::Color color) {
        constexpr double kGuideWidth = 0.5;
        port_.setForeColor(color);
        gfx::Path path{.strokeWidth = kGuideWidth, .crisp = true};
        path.moveTo({box.left, box.top}).lineTo({box.right, box.top}).lineTo({box.right, box.bottom});
        paint(path.lineTo({box.left, box.bottom}).close());
    }

private:
    void paint(gfx::Path path) {
        path.strokeWidth *= scale_;
        port_.drawPath(std::move(path.transform([&](gfx::FinePoint p) {
            return gfx::FinePoint{origin_.x + p.x * scale_, origin_.y + p.y * scale_};
        })));
    }

    gfx::Port& port_;
    double scale_;
    RtPoint origin_;
};

void drawGuides(FigurePainter& painter, const RtEmbedRecord& record, const Figure& figure) {
    const auto text = std::ranges::find(figure.placed, nullptr, [](const Figure::Placed& p) { return p.box.part; });
    if (text == figure.placed.end()) return;
    const RtSubrefItem& item = record.subref->item();
    const double left = item.roomLeft();
    const double right = item.box.width() - item.roomRight();
    const gfx::FineRect room{left, text->origin.y - text->box.ascent, right, text->origin.y + text->box.descent};

    if ((record.flags & RtEmbedRecord::kActive) != 0) {
        painter.frame({room.left - 0.5, room.top - 0.5, room.right + 0.5, room.bottom - 0.5},
                      getEmbedType(record.subref) == CalcField ? kSlotColor : kGuideColor);
    }
    if (record.contentLength == 0 && !record.subref->isPassThrough()) {
        const double middle = (left + right) / 2;
        const double half = text->box.width / 2 - 1;
        painter.frame({middle - half, room.top + 1.5, middle + half, text->origin.y + 0.5}, kSlotColor);
    }
}

} // namespace

void layOutTemplate(RtDocument& doc) {
    RtSubref& object = *doc.currentSubref;
    RtSubrefItem& item = object.item();
    Typesetter typesetter(doc);
    const Figure& figure = typesetter.figure();
    const std::int32_t width = wholeExtent(figure.width);

    RtSubrefSetting setting;
    item.width = width;
    for (const auto& [box, origin] : figure.placed) {
        if (box.part) continue;
        item.width = wholeExtent(box.width);
        setting = {origin.x, width - origin.x - item.width, typesetter.lineAscent() - origin.y};
    }
    // A figure without paths or glyphs, a slot's, shows only its guides, which paper never shows.
    setting.marksPaper = !figure.paths.empty() || !figure.glyphs.empty();
    setBox(item, {0, -wholeExtent(figure.ascent), width, wholeExtent(figure.descent)});
    placeParts(object, {figure.placed.begin(), figure.placed.size()});
    // Only a figure that marks the page is kept, moved once into its artwork. Most are slots, whose guides a screen
    // works out again from the same measures, and those keep no memory.
    if (setting.marksPaper) setting.artwork = std::make_shared<const FigureArtwork>(std::move(typesetter));
    item.setting = std::move(setting);
}

std::int32_t templateTextSize(const RtSubref& object) {
    constexpr std::int32_t kTwelfths[] = {12, 9, 7};
    std::size_t depth = 0;
    for (const RtSubref* level = &object; level; level = level->parent) depth += isScript(*level) ? 1 : 0;
    return kTwelfths[std::min(depth, std::size(kTwelfths) - 1)];
}

void drawTemplateDecorations(const RtEmbedRecord& record, Guides guides) {
    if (!record.port || !record.subref || !record.subref->item().setting) return;
    RtDocument& doc = *record.document;
    const RtSubrefItem& item = record.subref->item();
    const bool showsGuides = guides == Guides::Shown && !record.port->isPaper();
    // Most parts of an equation are slots, whose text the engine draws: they leave nothing to paint, and only a setting
    // of ours says that its figure marks nothing.
    if (!item.setting->marksPaper && !showsGuides) return;
    const RtSubrefArtwork* kept = item.setting->artwork.get();
    // Ours is the only kind of artwork that a setting keeps, so its type is all there is to check.
    const auto* artwork =
        kept && typeid(*kept) == typeid(FigureArtwork) ? static_cast<const FigureArtwork*>(kept) : nullptr;
    // A setting that is none of a template's has no figure of its own to keep, nor has one whose figure marks nothing.
    std::optional<Typesetter> typesetter;
    if (!artwork) typesetter.emplace(doc);
    const Figure& figure = artwork ? artwork->figure : typesetter->figure();
    if (figure.paths.empty() && figure.glyphs.empty() && !showsGuides) return;

    const gfx::SavedPortState saved(*record.port);
    FigurePainter painter(*record.port, doc, item);
    painter.paint(figure);
    if (showsGuides) drawGuides(painter, record, figure);
}

} // namespace quillet
