/*
 * Connects the rich-text engine with the kit's event loop and with the program's stored texts. One
 * static state records whether the engine runs and whether the hooks are in, and it keeps the
 * hooks found beforehand so that shutdown can hand them back. A kit message goes to the focused
 * text first and then to the earlier hook. Notifications from the engine travel the other way: the
 * document leads to its owning text, which is marked dirty or passed on to the measuring and
 * drawing code.
 */
#include "model/text/TextEngine.h"

#include "calc/expression/ExpressionHook.h"
#include "embed/EmbedTree.h"
#include "embed/TemplateCode.h"
#include "embed/equations/TemplateLayout.h"
#include "embed/graphics/MonochromeFormats.h"
#include "model/graphics/EmbedDisplay.h"
#include "model/graphics/PlotVariables.h"
#include "model/text/MFormattedText.h"
#include "objectstore/MemoryShortage.h"
#include "platform/kit/EventLoop.h"
#include "platform/os/Failure.h"
#include "richtext/control/Engine.h"
#include "richtext/control/Events.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/stream/KeyTable.h"

namespace quillet {
namespace {

// The two flags are separate because `installTextEventHooks` can also be called on its own, and
// shutdown undoes each half only if it was done.
struct EngineState {
    bool started = false;
    bool hooked = false;
    bool routing = true;
    bool blinkSuppressed = false;
    kit::EventHook previousEventHook;
    kit::IdleHook previousIdleHook;
};
EngineState state;

bool offerToText(const kit::Message& message) {
    const std::optional<RtEvent> event = state.routing ? rtEventFromKit(message) : std::nullopt;
    if (!event) return false;
    // Handling a click may move the focus, so the old focus is noted first and compared
    // afterwards.
    const RtWindowControl* focus = rtGetFocus();
    if (rtHandleEvent(*event)) return true;
    // The text that has just taken the focus has not seen the event yet.
    if (rtGetFocus() != focus) rtHandleEvent(*event);
    return false;
}

bool textEventHook(kit::Message& message) {
    return offerToText(message) || (state.previousEventHook && state.previousEventHook(message));
}

void textIdleHook() {
    // Suppression stops only the engine's idle work; the earlier idle hook below still runs.
    if (rtGetFocus() && !state.blinkSuppressed) rtIdle();
    if (state.previousIdleHook) state.previousIdleHook();
}

void startEngine(RtNotifyProc notify) {
    rtStartup(u"Palatino");
    // Set directly after `rtStartup`, so that if a later step throws, the shutdown called by
    // `RichTextInit` also closes the engine. If `rtStartup` itself throws, the flag is still false
    // and `rtShutdown` is skipped.
    state.started = true;
    rtSetNotifyHook(std::move(notify));
    rtMemoryGlobals().alternateFreeMemoryProc = memoryShortageHandler;
    rtSetSubrefSizeProc(templateTextSize);
    setExpressionTextHook({substituteCurrentVariables, currentVariableValue});
    registerPictureFormats();
    // A stored text is shown in many places, so it keeps nothing of the last one.
    for (const RtKey key : {RtKey::Selection, RtKey::ExclusionArea, RtKey::PageArea, RtKey::VisibleArea, RtKey::Lines})
        rtRemoveKeyHandler(key);
}

} // namespace

std::int32_t embedEventHandler(RtDocument& doc, const RtNotification& notification) {
    // Called only in the cases that carry a record, since a `TextChanged` notification is not read
    // as one. It yields a reference, so measuring works on the notification's own record.
    const auto record = [&]() -> RtEmbedRecord& { return notification.as<RtNotification::Record>().record; };
    switch (notification.id) {
    case RtNotice::TextChanged:
        if (MFormattedText* text = getDocumentText(doc)) text->markDirty();
        break;
    case RtNotice::MeasureSubref: {
        // Only a graphic is measured with the text that owns the document; asking for it is a notification of its own.
        RtEmbedRecord& measured = record();
        const bool isGraphic = measured.subref && isResourceCode(getEmbedType(measured.subref));
        measureEmbed(measured, isGraphic ? getDocumentText(doc) : nullptr);
        break;
    }
    case RtNotice::DrawHotSpot: drawResourceEmbed(record(), getDocumentText(doc)); break;
    case RtNotice::DrawSubref:
        if (isResourceCode(static_cast<TemplateCode>(record().templateCode)))
            drawResourceEmbed(record(), getDocumentText(doc));
        else
            drawTemplateDecorations(record(), Guides::Hidden);
        break;
    default: break;
    }
    return 0;
}

bool RichTextInit(RtNotifyProc notify) {
    try {
        // On a repeated call `notify` is ignored and the first handler stays in place.
        if (!state.started) startEngine(std::move(notify));
        installTextEventHooks();
        return true;
    } catch (const std::exception&) {
        RichTextShutdown();
        return false;
    }
}

void RichTextShutdown() {
    if (state.started) {
        // The program's callbacks and current variant are withdrawn while the engine still runs;
        // `rtShutdown` comes last.
        setCurrentVariant(nullptr);
        setExpressionTextHook({});
        rtSetSubrefSizeProc(nullptr);
        rtShutdown();
    }
    if (state.hooked) {
        kit::setEventHook(std::move(state.previousEventHook));
        kit::setIdleHook(std::move(state.previousIdleHook));
    }
    // Clears both flags and turns routing on again, so a later `RichTextInit` starts from the
    // beginning.
    state = {};
}

void installTextEventHooks() {
    if (std::exchange(state.hooked, true)) return;
    state.previousEventHook = kit::setEventHook(textEventHook);
    state.previousIdleHook = kit::setIdleHook(textIdleHook);
}

void suspendTextEventRouting() {
    state.routing = false;
}

void resumeTextEventRouting() {
    state.routing = true;
}

bool isTextEventRoutingOn() {
    return state.routing;
}

void setCaretBlinkSuppressed(bool suppressed) {
    state.blinkSuppressed = suppressed;
}

void setEngineRelayoutOption(bool on) {
    rtGetGlobals().relayoutWholeRun = on;
}

RtOwner* getDocumentOwner(const RtDocument& doc) {
    return doc.control ? doc.control->owner : nullptr;
}

void setDocumentOwner(RtDocument& doc, RtOwner* owner) {
    rtmsg::setOwner(doc, owner);
}

MFormattedText* getDocumentText(RtDocument& doc) {
    // Null when there is no owner or when the owner is not a stored text, so callers must be ready
    // for null.
    return dynamic_cast<MFormattedText*>(rtmsg::owner(doc));
}

} // namespace quillet
