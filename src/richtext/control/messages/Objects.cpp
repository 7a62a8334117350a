/*
 * Turns the program's object records into embedded objects in a document and reads or rewrites
 * them later. Inserting and applying build the object first and bind it to a procedure that passes
 * its calls to the program, with the default procedure as the fallback. Lookups go the other way,
 * from a style that holds an object to a fresh record with its position. Hot spots are separate:
 * they are stored as custom data of the document and have no embedded object.
 */
#include "richtext/control/messages/Objects.h"

#include "platform/os/Fixed.h"
#include "richtext/control/Control.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/TextStyles.h"

#include <algorithm>

namespace quillet {

std::int32_t rtControlEmbedProc(RtDocument* doc, RtEmbed& embed, const RtEmbedCall& call) {
    // Answered before `doc` is tested, and the program hears nothing of it.
    if (call.message == RtEmbedMessage::Attached) return 0;
    if (!doc || !doc->control || !doc->control->wants(RtNotifyFlag::ObjectCall))
        return rtDefaultEmbedProc(doc, embed, call);

    // The record is built anew for this call, so the port and drawing box below belong to the call
    // and are not kept in the object.
    RtEmbedRecord record = rtObjectRecord(*doc, embed, call.style);
    record.port = doc->device.drawingPort;
    if (const auto* drawing = std::get_if<RtEmbedCall::Drawing>(&call.detail)) {
        record.drawRect = drawing->box;
        record.drawPosition = drawing->position;
    }
    const std::int32_t answer = rtNotify(*doc, RtNotice::ObjectCall, RtNotification::Object{record, call});
    // 0 means that the program declined, so a text length of 0 cannot be answered here: the
    // default procedure then decides.
    if (answer == 0) return rtDefaultEmbedProc(doc, embed, call);
    if (call.message == RtEmbedMessage::Measure) embed.width = record.width;
    // For other messages the answer only says that the program handled the call, and it is not
    // passed on.
    return call.message == RtEmbedMessage::TextLength ? answer : 0;
}

namespace rtmsg {
namespace {

constexpr std::size_t kHotSpotNameSize = 32;

// A box is nothing but its frame, and a metafile needs the frame beside its bytes. Other data,
// also a metafile's that is not a byte span, passes through unchanged.
RtEmbedData dataOf(const RtEmbedRecord& record) {
    const RtRect frame{0, 0, record.width, record.height};
    const auto type = static_cast<RtEmbedType>(record.kind);
    const auto* bytes = std::get_if<ByteSpan>(&record.data);
    if (type == RtEmbedType::Metafile && bytes) return RtMetafileData{.bytes = *bytes, .frame = frame};
    return type == RtEmbedType::Box ? frame : record.data;
}

// Leaves the new object in `record.embed` and attaches the control. Both callers need this done
// before they use `record.embed` and `doc.control`.
RtEmbedBinding makeObject(RtDocument& doc, RtEmbedRecord& record) {
    const auto type = static_cast<RtEmbedType>(record.kind);
    record.embed =
        rtNewEmbedRef(type, dataOf(record), {record.modifier, record.flags, toFixed(record.descent), record.userValue});
    RtEmbed& embed = *record.embed;
    embed.emptyWidth = record.emptyWidth;
    embed.extraAbove = record.insetTop;
    embed.extraBelow = record.insetBottom;
    embed.extraBefore = record.insetLeft;
    embed.extraAfter = record.insetRight;
    if (type == RtEmbedType::Object || type == RtEmbedType::RawData) {
        embed.width = record.width;
        embed.height = record.height;
    }
    // Without this flag `rtControlEmbedProc` would send the object's calls straight to the default
    // procedure.
    rtAttachControl(doc).notifyFlags |= RtNotifyFlag::ObjectCall;
    return {record.styleID, rtControlEmbedProc, record.refCon};
}

// `style.embedRef` must not be null. The position comes from the caller because a style does not
// know where its text stands.
RtEmbedRecord recordAt(RtDocument& doc, const RtStyleInfo& style, RtOffset offset) {
    RtEmbedRecord record = rtObjectRecord(doc, *style.embedRef, &style);
    record.position = offset;
    return record;
}

// `refCon` and the descent go into the style, the rest into the object, where other styles that
// hold the same object see it too. The record's width and its top and bottom insets are not taken
// over.
void writeRecord(RtDocument& doc, RtStyleInfo& style, const RtEmbedRecord& record) {
    RtEmbed& embed = *style.embedRef;
    // The descent is kept as a difference from the object's own and goes no lower than minus the
    // ascent. With an object descent of 2 and an ascent of 12, a record descent of 5 stores 3, and
    // one of -20 stores -12 instead of -22.
    style.embedRefCon = record.refCon;
    style.descentAdjust =
        static_cast<std::int16_t>(std::max<std::int32_t>(record.descent - embed.descent, -style.ascent));
    embed.height = record.height;
    embed.emptyWidth = record.emptyWidth;
    embed.extraBefore = record.insetLeft;
    embed.extraAfter = record.insetRight;
    rtRemeasureEmbed(doc, embed);
}

} // namespace

void insertObject(RtDocument& doc, RtEmbedRecord& record, bool draw) {
    const RtEmbedBinding binding = makeObject(doc, record);
    rtInsertEmbedRef(doc, record.embed, record.position, binding, doc.control->drawMode(draw));
    textChanged(doc, draw);
}

void applyObject(RtDocument& doc, RtEmbedRecord& record, RtOptionalRange range, bool draw) {
    const RtEmbedBinding binding = makeObject(doc, record);
    rtSetEmbedRange(doc, record.embed, range, binding, doc.control->drawMode(draw));
    textChanged(doc, draw);
}

std::optional<RtEmbedRecord> nthObject(RtDocument& doc, std::int32_t n) {
    const auto place = rtGetNthEmbedRef(doc, RtRange{0, doc.textSize}, n);
    if (!place) return std::nullopt;
    return recordAt(doc, *place->style, place->range.begin);
}

std::optional<RtEmbedRecord> selectedObject(RtDocument& doc, RtOptionalRange range) {
    const RtRangeStyle style = rtGetStyleInfo(doc, range);
    // The mask tells that the whole range agrees, which is also so for plain text; hence the
    // second test for an object.
    if (!style.mask.has(RtStyleField::EmbedRef) || !style.value.embedRef) return std::nullopt;
    return recordAt(doc, style.value, style.begin);
}

bool setNthObject(RtDocument& doc, std::int32_t n, const RtEmbedRecord& record) {
    const auto place = rtGetNthEmbedRef(doc, RtRange{0, doc.textSize}, n);
    if (!place) return false;
    writeRecord(doc, *place->style, record);
    rtReportHeightChange(doc);
    return true;
}

// Finds the object by identity instead of by number. Several styles can hold the same object, so
// the one at the record's position is preferred, and the first match serves when the position is
// negative or shows something else.
void updateObject(RtDocument& doc, const RtEmbedRecord& record, bool draw) {
    const auto holdsObject = [&](const RtStyleInfo& style) {
        return !style.isFree() && style.embedRef == record.embed;
    };
    const auto first = std::ranges::find_if(*doc.styles, holdsObject);
    // A null `record.embed` would match any style without an object, so it has to be turned away
    // before anything is written.
    if (!record.embed || first == doc.styles.end()) return;
    RtStyleInfo& atPosition = record.position >= 0 ? rtGetStyleAtOffset(doc, record.position) : *first;
    writeRecord(doc, holdsObject(atPosition) ? atPosition : *first, record);
    if (draw) rtFinishControlChange(rtAttachControl(doc), RtRedrawTime::Now);
}

void deleteObject(RtDocument& doc, std::int32_t n) {
    if (const auto place = rtGetNthEmbedRef(doc, RtRange{0, doc.textSize}, n))
        rtDeleteText(doc, place->range, RtDrawMode::Best);
}

void addHotSpot(RtDocument& doc, const RtEmbedRecord& record, bool draw) {
    RtCustomData spot{.kind = record.kind, .rect = {record.insetTop, record.insetLeft, record.width, record.height}};
    // The name is cut to 31 bytes and the field then brought to its fixed 32, so a name of 40
    // characters keeps its first 31.
    spot.data.append(asBytes(std::string_view(record.name).substr(0, kHotSpotNameSize - 1)));
    spot.data.resize(kHotSpotNameSize);
    doc.customData.push_back(std::move(spot));
    if (draw) rtFinishControlChange(rtAttachControl(doc), RtRedrawTime::Now);
}

RtRect hotSpotRect(const RtCustomData& spot) {
    // Three quarters of the units, plus 1 when the remainder by 4 is 2 or 3: 96 gives 72, and 98
    // gives 73 + 1 = 74. The 64-bit parameter keeps the multiplication by 3 from overflowing.
    const auto points = [](std::int64_t units) { return static_cast<std::int32_t>(3 * units / 4 + units % 4 / 2); };
    return {points(spot.rect.left), points(spot.rect.top), points(spot.rect.right), points(spot.rect.bottom)};
}

} // namespace rtmsg
} // namespace quillet
