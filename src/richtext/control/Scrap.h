#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"

#include <cstdint>
#include <functional>

/// Whole documents to and from the desktop's clipboard.
namespace quillet {

/// The forms in which the clipboard holds a text, richest first.
enum class RtScrapKind : std::int16_t { None = 0, Native = 1, Rtf = 4, Text = 3, Picture = 6 };

/// The type under which the native stream is on the clipboard.
inline constexpr std::uint32_t kRtScrapType = fourCC("rtxt");

/// The program's RTF translators. Until they are installed, RTF is neither offered nor taken.
struct RtScrapTranslators {
    /// The document's control names the owner of the text that was copied.
    std::function<Bytes(RtDocument&)> exportRtf;
    std::function<void(RtDocument& empty, ByteSpan rtf)> importRtf;
};
void rtSetScrapTranslators(RtScrapTranslators translators);

/// Gets the new document and the PICT bytes of a pasted picture; answers false to have the engine insert it. Without
/// a hook pictures are not pasted.
void rtSetPicturePasteHook(std::function<bool(RtDocument&, ByteSpan picture)> hook);

/// The richest form on the clipboard that can be pasted.
[[nodiscard]] RtScrapKind rtScrapKind();
[[nodiscard]] inline bool rtCanPaste() {
    return rtScrapKind() != RtScrapKind::None;
}

/// Replaces the clipboard's contents with the document: natively, and as RTF and text or, when it is one embedded
/// object, as its picture. `only` leaves out the others of these three groups.
void rtCopyToScrap(RtDocument& doc, RtScrapKind only = RtScrapKind::None);

struct RtScrap {
    RtDocumentPtr document; ///< Null when the clipboard has nothing to paste.
    RtScrapKind kind = RtScrapKind::None;
};

/// Throws `Failure` for damaged data.
[[nodiscard]] RtScrap rtPasteFromScrap();

} // namespace quillet
