#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"
#include "richtext/stream/Medium.h"

#include <cstdint>
#include <memory>

/// Saving a document and reading it back. Each operation starts at `position`, answers the position after what it
/// wrote or read, and throws `RtFailure` when it fails. A native save or read leaves the document unchanged by its
/// change count.
namespace quillet::rtmsg {

/// Writes the native stream, objects included, without a signature or an end record.
std::int32_t saveToFile(RtDocument& doc, RtMedium& medium, std::int32_t position = 0);
std::int32_t saveAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium, std::int32_t position = 0);
std::int32_t saveToMemory(RtDocument& doc, RtBytes& bytes, std::int32_t position = 0);

/// Reads a native stream in place of what the document holds, and fits the document to its control.
std::int32_t readFromFile(RtDocument& doc, RtMedium& medium, std::int32_t position = 0);
std::int32_t readAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium, std::int32_t position = 0);
std::int32_t readFromMemory(RtDocument& doc, RtBytes& bytes, std::int32_t position = 0);

/// Write the characters alone: as 8-bit text, or as big-endian UTF-16 without a mark.
std::int32_t saveNarrowText(RtDocument& doc, RtMedium& medium, std::int32_t position = 0);
std::int32_t saveUnicodeText(RtDocument& doc, RtMedium& medium, std::int32_t position = 0);

/// Inserts the rest of the medium at the selection: as big-endian UTF-16 when it begins with a mark, else byte by byte.
std::int32_t insertTextFile(RtDocument& doc, RtMedium& medium, std::int32_t position = 0);

/// From now on, every record of the `n`-th custom key that is read is reported as `RtNotice::CustomRecord`.
void registerCustomKey(std::int32_t n);

/// Writes a record of the first custom key. Unlike the others, answers the number of bytes written.
std::int32_t writeCustomRecord(RtMedium& medium, std::int32_t position, std::int32_t element, ByteSpan data);

/// Makes the control's rectangles follow the document's areas, and hands the document's objects to the control.
void refitControl(RtDocument& doc, bool redraw);

} // namespace quillet::rtmsg
