#include "translate/pictures/PictureFiles.h"

#include "embed/graphics/GifWriter.h"
#include "model/graphics/GraphicRef.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/ImagePort.h"
#include "platform/os/Folders.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "translate/ExportContext.h"
#include "translate/pictures/TextImages.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileSink.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kLongestBaseName = 31;
constexpr int kScreenResolution = 72;
/// Room for the last letter's overhang.
constexpr int kJpegMargin = 2;

/// Also when nothing says where the pictures go: a text converted outside an export is only being read, and a file
/// written there would land in whatever folder the program was started from.
bool isVerifying() {
    const MString images = getExportImagesPath();
    return images == std::u16string_view(kVerificationFolder) ||
           (images.isEmpty() && !exportContext().currentExportArchive);
}

MString extensionOf(TextFormat format) {
    return format == TextFormat::Gif ? "gif" : "jpg";
}

/// One path component, which is also its own address on a web page.
MString fileNameFrom(const MString& base, const MString& extension) {
    MString name = cleanFileName(base.isEmpty() ? "image" : base.lowered());
    for (int i = 0; i < name.length(); ++i)
        if (name[i] < u' ' || name[i] == u'#' || name[i] == u'%') name.setCharAt(i, u'_');
    return name + u'.' + extension;
}

MString nextBaseName() {
    const MString name = nextPictureFileName();
    return name.substring(0, name.findLast(u'.'));
}

bool isTaken(const MString& name) {
    const MString path = getExportImagesPath(name);
    const FileSink* archive = exportContext().currentExportArchive;
    return (archive && archive->hasName(path)) || os::exists(path.toUtf8());
}

/// What is left of the images folder without the folders that it shares with the export's.
MString relativeImagesFolder() {
    const MString from = appendPathComponent(getExportFolderPath(), {});
    const MString images = appendPathComponent(getExportImagesPath(), {});
    int shared = 0;
    for (int i = 0; i < images.length() && images[i] == from[i]; ++i)
        if (images[i] == u'/') shared = i + 1;
    MString up;
    for (const char16_t unit : from.substring(shared))
        if (unit == u'/') up += "../";
    return up + images.substring(shared);
}

MString referenceTo(const MString& name) {
    return exportContext().options.relativeReferences && !isVerifying() ? relativeImagesFolder() + name : name;
}

/// `makeBytes` may throw, or answer none.
template <class MakeBytes>
std::optional<MString> store(const MString& name, MakeBytes makeBytes) {
    if (isVerifying()) return referenceTo(name);
    const ExportContext& context = exportContext();
    const MString path = getExportImagesPath(name);
    DiskFileSink disk{getExportImagesPath()};
    FileSink& sink = context.currentExportArchive ? *context.currentExportArchive : disk;
    // A graphic that keeps its name comes again under it, and an archive cannot overwrite.
    if (sink.hasName(path)) return referenceTo(name);

    const Bytes bytes = rtOrNothing(makeBytes);
    if (!bytes.empty() && sink.writeData(bytes, path)) {
        sink.reserveName(path);
        return referenceTo(name);
    }
    const MString message = "Could not write the picture " + path;
    if (context.reportError)
        context.reportError(message);
    else
        appendErrorLogText(message);
    return std::nullopt;
}

Bytes encode(const gfx::Image& image, TextFormat format) {
    if (image.isEmpty()) return {};
    return format == TextFormat::Gif ? encodeGif(image.indexed()) : gfx::writeImage(image, gfx::ImageEncoding::Jpeg);
}

Bytes encodeGraphic(const GraphicRef& graphic, gfx::Size size, TextFormat format) {
    if (format == TextFormat::Jpeg && graphic.hasImageFormat("JPG")) return graphic.getImageData();
    const gfx::Picture picture = graphic.getPicture(true);
    if (picture.isEmpty()) return {};
    gfx::ImagePort port{size};
    port.drawPicture(picture, gfx::Rect::at({}, size));
    return encode(port.image(), format);
}

/// "namea.ext", "nameb.ext" ... "nameaa.ext" ... for the attempts 1, 2 ... 27.
MString withLetterSuffix(const MString& name, int attempt) {
    constexpr int kLetters = 26;
    MString suffix;
    for (int rest = attempt; rest > 0; rest = (rest - 1) / kLetters)
        suffix.insert(0, MString(static_cast<char16_t>(u'a' + (rest - 1) % kLetters)));
    return getFileBaseName(name) + suffix + u'.' + getExtension(name);
}

/// The file of a graphic that keeps its name: the one it was given before, else `name` or the first variant of it
/// that no other graphic has. Names that differ only where a file name cannot, and empty names, stay apart so.
MString keptFileName(const GraphicRef& graphic, const MString& name) {
    auto& kept = exportContext().keptPictureFiles;
    // The same graphic may be written in another form or size, under another name.
    const MString identity = graphic.getName() + u'\t' + name;
    const auto own = std::ranges::find(kept, identity, &std::pair<MString, MString>::second);
    if (own != kept.end()) return own->first;
    const auto claimed = [&](const MString& file) {
        return std::ranges::find(kept, file, &std::pair<MString, MString>::first) != kept.end();
    };
    MString candidate = name;
    for (int attempt = 1; claimed(candidate); ++attempt) candidate = withLetterSuffix(name, attempt);
    kept.emplace_back(candidate, identity);
    return candidate;
}

std::optional<PictureFile> fileOf(const std::optional<MString>& reference, gfx::Size size) {
    return reference ? std::optional(PictureFile{*reference, size}) : std::nullopt;
}

} // namespace

void setPictureBaseName(const MString& name, bool restartCounter) {
    exportContext().pictureBaseName = name.substring(0, kLongestBaseName);
    if (restartCounter) exportContext().pictureCounter = 1;
}

MString nextPictureFileName() {
    if (isVerifying()) return "verify.jpg";
    ExportContext& context = exportContext();
    MString name = context.pictureBaseName + ".gif";
    if (name.replace("\\#\\", MString(context.pictureCounter)) > 0) ++context.pictureCounter;
    return name;
}

MString makeUniqueFileName(const MString& name) {
    MString candidate = name;
    for (int attempt = 1; isTaken(candidate); ++attempt) candidate = withLetterSuffix(name, attempt);
    return candidate;
}

std::optional<MString> writeExportFile(ByteSpan bytes, const MString& extension) {
    return store(makeUniqueFileName(fileNameFrom(nextBaseName(), extension)),
                 [&] { return Bytes(bytes.begin(), bytes.end()); });
}

std::optional<PictureFile> writeGraphicPicture(const GraphicRef& graphic, TextFormat format) {
    const ExportOptions& options = exportContext().options;
    const gfx::Size size = options.screenResolution ? graphic.getSize() : graphic.getPixelSize();
    if (size.width <= 0 || size.height <= 0) return PictureFile{};

    const bool keepsName = options.keepGraphicNames && graphic.isKind(GraphicKind::Image);
    MString base = keepsName ? graphic.getFileSafeName() : nextBaseName();
    const int resolution = options.screenResolution ? kScreenResolution : graphic.getResolution();
    if (resolution != kScreenResolution) base += "_" + MString(resolution);
    const MString name = fileNameFrom(base, extensionOf(format));
    const auto makeBytes = [&] { return encodeGraphic(graphic, size, format); };
    return fileOf(store(keepsName ? keptFileName(graphic, name) : makeUniqueFileName(name), makeBytes), size);
}

std::optional<PictureFile> writeTextPicture(RtDocument& doc, RtOptionalRange range, TextFormat format) {
    ExportContext& context = exportContext();
    const RtRange drawn = range.value_or(RtRange{0, doc.textSize});
    if (drawn.empty()) return PictureFile{};

    gfx::Image image;
    if (!isVerifying()) {
        const gfx::Size area = context.pictureMaxSize;
        const bool fillsArea = !range && !doc.currentSubref && area.width > 0 && area.height > 0;
        image = fillsArea ? renderTextToOffscreen(doc, area)
                          : renderRange(doc, drawn, 1, format == TextFormat::Jpeg ? kJpegMargin : 0);
        if (image.isEmpty()) return PictureFile{};
    }
    context.pictureSize = image.size();
    const MString name = makeUniqueFileName(fileNameFrom(nextBaseName(), extensionOf(format)));
    return fileOf(store(name, [&] { return encode(image, format); }), image.size());
}

} // namespace quillet
