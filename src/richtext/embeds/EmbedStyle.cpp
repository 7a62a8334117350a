/*
 * Makes an embedded object behave as characters of a style run. `rtInstallEmbedProcs` puts these
 * procedures into a style, and the engine then calls them to measure, classify, draw, click, copy
 * and remove the run. An object takes `groupExtra + 1` units, and measuring, drawing and clicking
 * must agree on that grouping. Labels are handed back to the ordinary text procedures through a
 * stripped copy of the style. Adding and removing styles keeps the object's `useCount`, which
 * decides when its procedure hears `Dispose`.
 */
#include "richtext/embeds/EmbedStyle.h"

#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/DrawPosition.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/selection/ClickInfo.h"
#include "richtext/selection/HitTest.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace quillet {
namespace {

constexpr std::int32_t kBulletGap = 5;

// Clamps where a plain cast would wrap: 40000 becomes 32767, not -25536.
std::int16_t toShort(std::int32_t value) {
    using Limits = std::numeric_limits<std::int16_t>;
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, Limits::min(), Limits::max()));
}

RtOffset groupLength(const RtStyleInfo& style) {
    return style.groupExtra + 1;
}

// The next run may start beyond the text, so the end is held to the text size.
RtRange runOf(const RtStyleWalker& walker) {
    return {walker.styleRun->offset, std::min(walker.nextStyleRun->offset, walker.textSize)};
}

std::u16string shownText(RtDocument& doc, RtStyleInfo& style) {
    std::u16string text = style.embedRef->text();
    if (style.embedRef->type != RtEmbedType::VariableText) return text;
    // The procedure decides how much of a variable text shows, with the low half of `modifier` as
    // the limit. A negative answer shows nothing, and `substr` caps one that is too long.
    const std::int32_t length = rtSendEmbedMessage(&doc, style, RtEmbedMessage::TextLength,
                                                   RtEmbedCall::Label{text, style.embedRef->modifier & 0xFFFF});
    return text.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

/// A label is measured and drawn as ordinary text in the font of its object's style.
class LabelWalker {
public:
    // Stripping keeps the font but restores the default procedures. With the object's own ones,
    // measuring a label would call `rtEmbedMeasureProc` again without end. Only the private copy
    // is stripped, so the run's style and the object's `useCount` stay as they are.
    explicit LabelWalker(RtDocument& doc, const RtStyleWalker& source) : walker(source), style_(*source.style) {
        rtEmbedStripProc(doc, style_);
        walker.style = &style_;
    }
    // A copy's `walker.style` would still point into the original.
    LabelWalker(const LabelWalker&) = delete;
    LabelWalker& operator=(const LabelWalker&) = delete;

    RtStyleWalker walker;

private:
    RtStyleInfo style_;
};

std::int32_t labelWidth(RtDocument& doc, const RtStyleWalker& walker, std::u16string_view text) {
    if (text.empty()) return 0;
    LabelWalker label{doc, walker};
    // One more position than units: the last is the width of the whole text.
    std::vector<RtPosition> positions(text.size() + 1);
    label.walker.style->procs.measureText(doc, label.walker, text, 0, positions, {}, RtMeasureMode::Layout);
    return rtRoundPosition(positions.back());
}

// Computes the object's width, stores it in the object, and returns it with the space before and
// after. The type's own width comes first, then the procedure may change it, and the minimum is
// applied last so that it holds whatever the procedure did.
std::int32_t boxWidth(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, RtMeasureMode mode) {
    RtEmbed& embed = *walker.style->embedRef;
    if (embed.type == RtEmbedType::Bullet) {
        embed.height = doc.globals.bulletIndent;
        embed.width = embed.height + kBulletGap;
    } else if (embed.isText()) {
        embed.width = labelWidth(doc, walker, shownText(doc, *walker.style));
        // If the run is all blanks, `find_last_not_of` gives `npos`, and adding 1 wraps to 0, so
        // the whole text is measured.
        if (embed.has(RtEmbedFlag::TrailingBlanks))
            embed.width += labelWidth(doc, walker, text.substr(text.find_last_not_of(u' ') + 1));
    }
    if (mode != RtMeasureMode::SpreadOverBlanks)
        rtSendEmbedMessage(&doc, *walker.style, RtEmbedMessage::Measure, RtEmbedCall::Measuring{text, mode});
    embed.width = std::max({embed.width, embed.minimumWidth, rtEmbedIsEmpty(embed) ? embed.emptyWidth : 0});
    // Negative extra space can shrink the advance to 0 but not make the text run backwards.
    return std::max(embed.width + embed.extraBefore + embed.extraAfter, 0);
}

/// Every unit of a run advances by the same amount, so a part of the run measures as it does within the whole.
void rtEmbedMeasureProc(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, std::int32_t,
                        std::span<RtPosition> positions, std::span<std::uint16_t> classes, RtMeasureMode mode) {
    const bool oneBox = walker.style->embedRef->type == RtEmbedType::RawData;
    // Raw data makes one box of its whole run; other objects take one group each. The minimum of 1
    // keeps an empty run from dividing by zero.
    const RtOffset units = oneBox ? std::max(runOf(walker).length(), 1) : groupLength(*walker.style);
    // A box of 30 with a `groupExtra` of 2 advances 10 for each of its three units.
    const RtPosition advance = rtToPosition(boxWidth(doc, walker, text, mode)) / units;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Builds on `positions[0]`, which the caller must have set, and needs one more position
        // than there are units.
        positions[i + 1] = positions[i] + advance;
        if (classes.empty()) continue;
        classes[i] = static_cast<std::uint16_t>(
            walker.style->procs.charInfo(doc, walker, text, walker.position, static_cast<std::int32_t>(i), 0xFFFF));
    }
}

/// Each group of the run is one character, with a break allowed after it.
std::uint32_t rtEmbedCharInfoProc(RtDocument&, RtStyleWalker& walker, std::u16string_view, RtOffset textBegin,
                                  std::int32_t index, std::uint32_t mask) {
    using namespace RtCharClass;
    // With a run from 100 and groups of three, offset 104 has place 1, a middle unit.
    const RtOffset place = (textBegin + index - walker.styleRun->offset) % groupLength(*walker.style);
    std::uint32_t classes = WordBreak | Punctuation;
    // Only the last unit of a group allows a break, so a line never splits an object. A group of
    // one unit is not marked as a last unit.
    if (place == walker.style->groupExtra)
        classes |= WordChar | BreakAfter | (place == 0 ? 0 : LastUnit);
    else
        classes |= place == 0 ? FirstUnit : MiddleUnit;
    return classes & mask;
}

RtRect placeBox(const RtDocument& doc, const RtEmbed& embed, const RtDrawPosition& position, std::int32_t x) {
    const auto scaled = [&](std::int32_t length) { return rtScaleValue(doc.device.scale.factor, 0, length); };
    const std::int32_t lineTop = position.from.y - position.ascent;
    const std::int32_t lineHeight = position.ascent + position.descent;
    const std::int32_t height = embed.has(RtEmbedFlag::SpansLine) ? lineHeight : scaled(embed.height);
    // The box stands on the baseline less its descent: baseline 100, height 20 and descent 5 give
    // 85 to 105.
    std::int32_t top = position.from.y + scaled(embed.descent) - height;
    // True for either flag. A box that spans the line has the line's height, so centring puts it
    // at the line's top.
    if (embed.has(RtEmbedFlag::SpansLine | RtEmbedFlag::Centred))
        top = lineTop + (lineHeight - height) / 2;
    else if (embed.has(RtEmbedFlag::TopAligned))
        top = lineTop;
    return RtRect::at({x + scaled(embed.extraBefore), top}, {scaled(embed.width), height});
}

void rtEmbedDrawProc(RtDocument& doc, RtStyleWalker& walker, std::u16string_view, std::int32_t, std::int32_t count,
                     RtDrawPosition& position, RtDrawMode drawMode) {
    RtStyleInfo& style = *walker.style;
    // Holds the object for the whole loop, since a message may take it out of the style.
    const RtEmbedRef embed = style.embedRef;
    if (embed->item && embed->item->data.empty())
        rtSendEmbedMessage(&doc, style, RtEmbedMessage::LoadItem, RtEmbedCall::Item{*embed->item});

    // Equal objects side by side share a style, and so a run.
    const std::int32_t boxes = embed->type == RtEmbedType::RawData ? 1 : std::max(count / groupLength(style), 1);
    std::int32_t x = position.from.x;
    // Six units in groups of three draw two boxes; a part of a group still draws one.
    for (std::int32_t i = 0; i < boxes; ++i) {
        const RtRect box = placeBox(doc, *embed, position, x);
        // Labels get no `Draw` message. They are drawn on the line's baseline from the box's left
        // edge, without the object's background or border.
        if (embed->isText()) {
            const std::u16string text = shownText(doc, style);
            LabelWalker label{doc, walker};
            RtDrawPosition pen = position;
            pen.from.x = box.left;
            label.walker.style->procs.draw(doc, label.walker, text, 0, rtLength(text), pen, drawMode);
        } else {
            rtSendEmbedMessage(&doc, style, RtEmbedMessage::Draw, RtEmbedCall::Drawing{box, &position});
        }
        x = box.right + rtScaleValue(doc.device.scale.factor, 0, embed->extraAfter);
    }
    // The end follows from the boxes, not from where a label's pen stopped, so it includes the
    // space after the last object.
    position.to = {x, position.from.y};
}

std::int32_t rtEmbedMouseProc(RtDocument& doc, RtStyleWalker& walker, RtClickInfo& click) {
    // A copy, because what the procedure does may move the document's styles.
    RtStyleInfo style = *walker.style;
    const RtRange run = runOf(walker);
    const RtPoint point = rtPointToWindow(doc, click.hit.hitPoint);
    const auto boxAt = [&](RtOffset offset) { return rtGetEmbedBox(doc, *style.embedRef, offset); };

    // A press at the very end of the run has the offset after it, so the last unit stands in.
    RtOffset offset = run.contains(click.pressed.offset) ? click.pressed.offset : run.end - 1;
    // Goes back to the first unit of the group: in a run from 100 with groups of three, 104
    // becomes 103.
    offset -= (offset - run.begin) % groupLength(style);
    // The offset nearest to a click on an object's right part can belong to the next object; a
    // point left of that box means the one before.
    if (offset > run.begin && point.x < boxAt(offset).left) offset -= groupLength(style);
    const RtRect box = boxAt(offset);

    const bool press = click.phase == RtTrackPhase::Press;
    // Only a press has to lie in the box and be free of modifiers other than `Word`. Drags and
    // releases are passed on wherever the pointer is.
    if (press && ((click.modifiers & ~RtSelect::Word) != 0 || !box.contains(point))) return 0;
    const RtEmbedMessage message = click.modifiers & RtSelect::Word    ? RtEmbedMessage::DoubleClick
                                   : press                             ? RtEmbedMessage::MouseDown
                                   : click.phase == RtTrackPhase::Drag ? RtEmbedMessage::MouseDrag
                                                                       : RtEmbedMessage::MouseUp;
    return rtSendEmbedMessage(&doc, style, message, RtEmbedCall::Mouse{box, point, offset, &click});
}

void rtEmbedActivateProc(RtDocument& doc, RtStyleInfo& style, RtRange) {
    // The document's `Inactive` attribute must already have its new value when this is called.
    rtSendEmbedMessage(&doc, style, doc.has(RtAttr::Inactive) ? RtEmbedMessage::Deactivate : RtEmbedMessage::Activate);
}

void rtEmbedDuplicateProc(RtDocument*, RtDocument& target, RtRecordVerb verb, RtStyleInfo& style) {
    if (!style.embedRef) return;
    // Each added style gets a record ID of the target document, except a derived one, which keeps
    // its own.
    if (verb != RtRecordVerb::Derived) style.embedID = rtNextRecordID(target);
    const bool copied = verb == RtRecordVerb::Copied || verb == RtRecordVerb::Pasted;
    if (copied && style.embedRef->has(RtEmbedFlag::DuplicateOnCopy)) {
        style.embedRef = rtDuplicateEmbed(*style.embedRef);
        rtSendEmbedMessage(&target, style, RtEmbedMessage::Duplicated,
                           RtEmbedCall::Number{static_cast<std::int32_t>(verb)});
    }
    // Counted after any duplication, so that the use goes to the new object and the original's
    // count stays as it was.
    ++style.embedRef->useCount;
}

// Resets what ties the style to an object but leaves its font alone. It does not lower `useCount`;
// that is up to the caller.
void makePlain(RtStyleInfo& style, const RtStyleProcs& defaults) {
    style.embedRef.reset();
    style.embedProc = nullptr;
    style.embedRefCon = style.embedValue = style.embedID = 0;
    style.styleTag = 0;
    style.styleFlags = 0;
    style.groupExtra = 0;
    style.procs = defaults;
}

void rtEmbedDeleteProc(RtDocument* doc, RtRecordVerb, RtStyleInfo& style) {
    if (!style.embedRef) return;
    std::int32_t& uses = style.embedRef->useCount;
    // The message goes out before `makePlain`, while the style still has its object and procedure.
    // An object whose count is already 0 sends nothing.
    if (uses > 0 && --uses == 0) rtSendEmbedMessage(doc, style, RtEmbedMessage::Dispose);
    // The document may be null here, so the default procedures come from the globals instead.
    makePlain(style, rtGetGlobals().styleProcs);
}

} // namespace

void rtInstallEmbedProcs(RtDocument& doc, RtStyleInfo& style) {
    // Starts from the default table, so procedures not replaced below act as for plain text.
    RtStyleProcs& procs = style.procs = doc.globals.styleProcs;
    procs.measure = rtEmbedStyleInitProc;
    procs.measureText = rtEmbedMeasureProc;
    procs.charInfo = rtEmbedCharInfoProc;
    procs.draw = rtEmbedDrawProc;
    procs.added = rtEmbedDuplicateProc;
    procs.removed = rtEmbedDeleteProc;
    procs.prepareInsertion = rtEmbedStripProc;
    procs.click = rtEmbedMouseProc;
    // The style must already hold its object. The flag is read only now, so a later change of it
    // needs another installation.
    if (style.embedRef->has(RtEmbedFlag::Activates)) procs.activate = rtEmbedActivateProc;
}

void rtEmbedStyleInitProc(RtDocument& doc, RtStyleInfo& style, const RtFontInfo& font) {
    // Calls the default table, not `style.procs`, whose `measure` is this very function.
    doc.globals.styleProcs.measure(doc, style, font);
    style.styleFlags |= RtStyleFlag::EmbedSetUp;
    // An object that spans the line takes its height from the line, so the font's own ascent and
    // descent stand.
    if (!style.embedRef || style.embedRef->has(RtEmbedFlag::SpansLine)) return;

    const RtEmbed& embed = *style.embedRef;
    // Height 20 and descent 5 with 2 extra above and 1 below give an ascent of 17 and, without an
    // adjustment, a descent of 6. `FullAscent` would raise the ascent to 20.
    const std::int32_t above = embed.height - embed.descent;
    std::int32_t ascent = above + embed.extraAbove;
    std::int32_t descent = embed.descent + embed.extraBelow - style.descentAdjust;
    if (embed.has(RtEmbedFlag::FullAscent))
        ascent = std::max(ascent, embed.height);
    else if (embed.has(RtEmbedFlag::TopAligned))
        descent = std::max(descent, above);
    style.ascent = toShort(ascent);
    style.descent = toShort(descent);
}

// Makes text inserted beside an object plain. It leaves `useCount` alone, so it suits a style that
// was not counted as a holder.
bool rtEmbedStripProc(RtDocument& doc, RtStyleInfo& style) {
    makePlain(style, doc.globals.styleProcs);
    return true;
}

} // namespace quillet
