/*
 * Starts and stops the engine and teaches its stream code to handle what belongs to a control. The
 * first start sets up memory, globals and hooks and registers two pairs of key handlers, for the
 * control's state and its attached data. Both readers leave a document without a control as it is
 * and still return true.
 */
#include "richtext/control/Engine.h"

#include "richtext/control/Control.h"
#include "richtext/control/Scrap.h"
#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/layout/Shape.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/KeyTable.h"

namespace quillet {
namespace {

// Starts not yet undone. Setting up happens on leaving 0, tearing down on coming back to it.
int startCount = 0;

// The stream holds top, left, bottom, right, but RtRect takes left first: 1, 2, 3, 4 gives left 2,
// top 1, right 4, bottom 3.
RtRect readRect(RtUnpacker& in) {
    const std::int32_t top = in.number();
    const std::int32_t left = in.number();
    const std::int32_t bottom = in.number();
    return {left, top, in.number(), bottom};
}

void readHotSpots(RtDocument& doc, RtUnpacker& in) {
    constexpr std::int32_t kItemsOfOne = 6;
    doc.customData.clear();
    // One spot takes six items: its data, four sides and a kind. The count is checked against that
    // before room is made.
    doc.customData.setCount(in.checkedCount(in.number(), kItemsOfOne));
    for (RtCustomData& spot : doc.customData) {
        spot.data.append(in.data());
        spot.rect = readRect(in);
        spot.kind = static_cast<std::int16_t>(in.number());
    }
}

/// Only old streams have this record; nothing writes it any more.
bool readControlState(RtDocument& doc, RtReadRecord& record) {
    constexpr std::int32_t kLastVersionWithoutHotSpots = 0x20002;
    if (!doc.control || record.payload.empty()) return true;
    RtControl& control = *doc.control;
    RtUnpacker in(record.payload);
    const auto shortNumber = [&] { return static_cast<std::int16_t>(in.number()); };

    control.pageRect = rtRectToQDRect(readRect(in));
    for (std::int32_t* field : {&control.margins.left, &control.margins.right, &control.margins.top,
                                &control.margins.bottom, &control.columnCount, &control.columnGap})
        *field = shortNumber();
    control.options = static_cast<std::uint32_t>(in.number());
    control.maxTextLength = in.number();
    // Braces evaluate from left to right, so the two numbers are taken in stream order.
    control.scrollSlop = {shortNumber(), shortNumber()};
    for (RtPenSpec* pen : {&control.viewBorderPen, &control.pageBorderPen, &control.separatorPen})
        *pen = static_cast<RtPenSpec>(in.number());
    if (doc.version > kLastVersionWithoutHotSpots) readHotSpots(doc, in);
    return true;
}

/// The place of the control's attached data among the extension records.
constexpr std::int32_t kAttachedDataElement = -16;

bool writeAttachedData(RtDocument& doc, RtWriteRecord& record) {
    record.element = kAttachedDataElement;
    if (doc.control && !doc.control->attachedData.empty()) record.packer.data(doc.control->attachedData);
    return true;
}

// Extension records are told apart by their element, so one with another element is passed over.
// Old data is replaced, not added to.
bool readAttachedData(RtDocument& doc, RtReadRecord& record) {
    if (!doc.control || record.element != kAttachedDataElement || record.payload.empty()) return true;
    RtUnpacker in(record.payload);
    doc.control->attachedData.clear();
    doc.control->attachedData.append(in.data());
    return true;
}

} // namespace

void rtStartup(std::u16string_view defaultFont, std::optional<RtColor> backColor) {
    RtGlobals& globals = rtGetGlobals();
    if (startCount == 0) {
        rtStartupMemory();
        rtInitEngineGlobals(globals);
        rtInstallControlHooks(globals);
        if (backColor) globals.backColor = *backColor;
        rtRegisterKeyHandler(RtKey::ControlState, readControlState, [](RtDocument&, RtWriteRecord&) { return true; });
        rtRegisterKeyHandler(RtKey::Extension, readAttachedData, writeAttachedData);
    }
    // This stands outside the first-start block so that a later start can still change the font.
    // An empty name keeps the current one.
    if (!defaultFont.empty()) globals.defaultFont = {.name = std::u16string(defaultFont.substr(0, kRtMaxNameLength))};
    ++startCount;
}

void rtShutdown() {
    // After two starts, the first call only lowers the count to 1 and the second tears down. A
    // call without a start is ignored, so the count cannot go negative.
    if (startCount == 0 || --startCount > 0) return;
    rtSetNotifyHook({});
    rtSetPicturePasteHook({});
    rtSetScrapTranslators({});
    rtDisposeEngineGlobals(rtGetGlobals());
    rtShutdownMemory();
}

} // namespace quillet
