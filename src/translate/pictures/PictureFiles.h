#pragma once

#include "model/text/TextFormat.h"
#include "platform/gfx/Geometry.h"
#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"
#include "util/MString.h"

#include <optional>

/// The files that an export writes beside its text. They go to the export's images folder, on disk or in its archive,
/// under lower-case names that never lead out of it. A file that cannot be written is reported to the export context,
/// and the answer is then nothing. Without an images folder or an archive (a text converted outside an export),
/// pictures are named as in verification and nothing is drawn or written.
namespace quillet {

class GraphicRef;

/// Its first 31 characters begin the next file names, with a running number for every "\#\" in them.
void setPictureBaseName(const MString& name, bool restartCounter = false);
/// Ends in ".gif".
[[nodiscard]] MString nextPictureFileName();
/// `name`, or the first of "namea.ext", "nameb.ext" ... "nameaa.ext" ... that the images folder does not hold.
[[nodiscard]] MString makeUniqueFileName(const MString& name);

/// Writes under the next name, with that extension. Answers how the exported text refers to the file.
[[nodiscard]] std::optional<MString> writeExportFile(ByteSpan bytes, const MString& extension);

struct PictureFile {
    MString reference; ///< Empty when there was nothing to draw.
    gfx::Size size{};  ///< In pixels.
};

/// `format` is `Gif` or `Jpeg`. A graphic that is stored as JPEG is copied byte for byte.
[[nodiscard]] std::optional<PictureFile> writeGraphicPicture(const GraphicRef& graphic, TextFormat format);

/// Draws a range of the current text as large as it is. Without one, draws the whole text in the context's
/// `pictureMaxSize`, if that is set. The context's `pictureSize` is the size too.
[[nodiscard]] std::optional<PictureFile> writeTextPicture(RtDocument& doc, RtOptionalRange range, TextFormat format);

} // namespace quillet
