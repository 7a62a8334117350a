#include "richtext/control/Scrap.h"

#include "platform/gfx/Clipboard.h"
#include "platform/gfx/Picture.h"
#include "platform/os/Fixed.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Edit.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/stream/Medium.h"
#include "richtext/stream/Stream.h"

#include <array>

namespace quillet {
namespace {

namespace clipboard = gfx::clipboard;

/// The text with its formats, without the areas and lines of the place it came from.
constexpr std::array kScrapKeys = {RtKey::Header,  RtKey::TextBlocks, RtKey::Text,       RtKey::StyleRuns,
                                   RtKey::ParRuns, RtKey::Styles,     RtKey::Paragraphs, RtKey::Fonts};

RtScrapTranslators translators;
std::function<bool(RtDocument&, ByteSpan)> picturePasteHook;

RtBytes nativeStream(RtDocument& doc) {
    RtBytes bytes;
    RtMemoryMedium medium(bytes);
    rtWriteEndRecord(medium, rtWriteEmbeds(doc, medium, rtSaveDocument(doc, medium, 0, kScrapKeys)));
    return bytes;
}

RtEmbedRef onlyObject(RtDocument& doc) {
    const RtRange all{0, doc.textSize};
    return all.length() == 2 && rtCountEmbedRefs(doc, all) == 1 ? rtGetNthEmbedRef(doc, all, 1)->embed : nullptr;
}

void readNative(RtDocument& doc) {
    RtBytes bytes;
    bytes.append(clipboard::privateData(kRtScrapType));
    RtMemoryMedium medium(bytes);
    rtRegisterEmbedReaders(rtControlEmbedProc);
    rtReadDocument(doc, medium);
}

/// Plain text has neither terminators nor anchors.
std::u16string withoutControlUnits(std::u16string text) {
    std::erase_if(text, [](char16_t unit) { return unit == 0 || unit == kRtSubrefChar; });
    return text;
}

void readPicture(RtDocument& doc) {
    const Bytes picture = clipboard::picture().pictBytes();
    if (picturePasteHook(doc, picture)) return;
    const RtEmbedSettings settings{.vertical = toFixed(-rtGetDefaultStyle(doc).descent)};
    rtInsertEmbedRef(doc, rtNewEmbedRef(RtEmbedType::Picture, ByteSpan(picture), settings), 0,
                     {.proc = rtControlEmbedProc});
}

} // namespace

void rtSetScrapTranslators(RtScrapTranslators newTranslators) {
    translators = std::move(newTranslators);
}

void rtSetPicturePasteHook(std::function<bool(RtDocument&, ByteSpan)> hook) {
    picturePasteHook = std::move(hook);
}

RtScrapKind rtScrapKind() {
    if (clipboard::hasPrivate(kRtScrapType)) return RtScrapKind::Native;
    if (translators.importRtf && clipboard::hasRtf()) return RtScrapKind::Rtf;
    if (clipboard::hasText()) return RtScrapKind::Text;
    if (picturePasteHook && clipboard::hasPicture()) return RtScrapKind::Picture;
    return RtScrapKind::None;
}

void rtCopyToScrap(RtDocument& doc, RtScrapKind only) {
    const auto wanted = [only](RtScrapKind group) { return only == RtScrapKind::None || only == group; };
    const RtEmbedRef object = onlyObject(doc);
    const bool asText = !object && (wanted(RtScrapKind::Text) || wanted(RtScrapKind::Rtf));

    // Made before the clipboard is touched, which a failure must leave as it was.
    const RtBytes native = wanted(RtScrapKind::Native) ? nativeStream(doc) : RtBytes{};
    const Bytes rtf = asText && translators.exportRtf ? translators.exportRtf(doc) : Bytes{};

    clipboard::clear();
    if (!native.empty()) clipboard::putPrivate(kRtScrapType, native);
    if (!rtf.empty()) clipboard::putRtf(rtf);
    if (asText) clipboard::putText(withoutControlUnits(rtGetText(doc)));
    if (object && object->type == RtEmbedType::Picture && wanted(RtScrapKind::Picture))
        clipboard::putPicture(gfx::Picture::fromPict(object->data));
}

RtScrap rtPasteFromScrap() {
    const RtScrapKind kind = rtScrapKind();
    if (kind == RtScrapKind::None) return {};
    RtDocumentPtr doc = rtNewDocument();
    if (!doc) rtFailure(RtError::OutOfMemory);
    rtSetUserValue(*doc, -static_cast<std::int32_t>(kind));
    switch (kind) {
    case RtScrapKind::Native: readNative(*doc); break;
    case RtScrapKind::Rtf: translators.importRtf(*doc, clipboard::rtf()); break;
    case RtScrapKind::Text: rtInsertText(*doc, withoutControlUnits(clipboard::text()), 0); break;
    case RtScrapKind::Picture: readPicture(*doc); break;
    case RtScrapKind::None: break;
    }
    return {std::move(doc), kind};
}

} // namespace quillet
