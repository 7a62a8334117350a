#pragma once

#include "richtext/embeds/Embed.h"
#include "richtext/stream/KeyTable.h"
#include "richtext/stream/Medium.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

/// The native stream, in which all question text is stored (docs/text-stream.md). Every operation starts at
/// `position`, answers the position after its last record, and throws `RtFailure` when it fails.
namespace quillet {

/// Writes the given keys, or all keys of the table. Embedded objects follow with `rtWriteEmbeds`.
std::int32_t rtSaveDocument(RtDocument& doc, RtMedium& medium, std::int32_t position = 0,
                            std::span<const RtKey> keys = {}, std::int32_t headerElement = 0);

/// As `rtSaveDocument`, and the medium becomes the one that the document may reload its text from.
std::int32_t rtSaveDocumentAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium,
                                     std::int32_t position = 0, std::span<const RtKey> keys = {});

/// Writes the records of the document's embedded objects.
std::int32_t rtWriteEmbeds(RtDocument& doc, RtMedium& medium, std::int32_t position);

/// Adds the keys of embedded objects to the table; without them a text is read as if it had none. Objects that are
/// read get `proc` (null: the default procedure), and `readHook` sees each of them.
void rtRegisterEmbedReaders(RtEmbedProc proc = nullptr, std::function<void(RtDocument&, RtEmbed&)> readHook = {});

std::int32_t rtWriteEndRecord(RtMedium& medium, std::int32_t position);

/// Reads records up to the end record or the end of the medium. The document is consistent afterwards, even after a
/// failure; data that cannot be a stream fails with code 769.
std::int32_t rtReadDocument(RtDocument& doc, RtMedium& medium, std::int32_t position = 0,
                            std::span<const RtKey> keys = {});

/// As `rtReadDocument`, but the text stays in the medium until it is needed.
std::int32_t rtReadDocumentAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium,
                                     std::int32_t position = 0, std::span<const RtKey> keys = {});

/// Whether a signature record stands at `position`.
[[nodiscard]] bool rtTestSignature(RtMedium& medium, std::int32_t position = 0);

} // namespace quillet
