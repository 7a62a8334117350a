#include "export/scripts/ImageSources.h"

#include "export/CExportCommand.h"
#include "export/scripts/XmlText.h"
#include "model/outline/MNode.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

constexpr const char* kImageStart = "<img";
constexpr const char* kImageEnd = "/>";
constexpr const char* kSource = "src=";
/// The images folder of a DVML package, which the learning system files under the chapter instead.
constexpr const char* kDvmlImagesFolder = "medialib/";
constexpr const char* kDvmlMedia = "media/";
constexpr const char* kVistaResources = "/webct/RelativeResourceManager/Template/Imported_Resources/";
/// The folder of a picture whose text belongs to no node.
constexpr ObjectID kNoNodeFolder = 99;
/// A chapter deeper than this holds parts, and the part names the folder when the hierarchy keeps them.
constexpr int kLevelsBelowAChapterOfSections = 2;

/// The node whose object number names the DVML folder of the current node's pictures.
ObjectID dvmlFolderNumber(const CExportCommand& command) {
    const MRefPtr<MNode>& node = command.getCurrentNode();
    if (!node) return kNoNodeFolder;
    const MRefPtr<MNode> chapter = node->getChapterNode();
    if (!chapter) return node->getID();
    if (command.getSettings().partsLevel && chapter->getLevelsBelow() > kLevelsBelowAChapterOfSections) {
        MRefPtr<MNode> below = node;
        while (below && below->getParent() != chapter) below = below->getParent();
        if (below) return below->getID();
    }
    return chapter->getID();
}

/// The path at which the target finds the picture; nothing where the target keeps it as it stands.
std::optional<MString> targetPath(const CExportCommand& command, const MString& path) {
    const ExportSettings& settings = command.getSettings();
    if (settings.format == ExportFormat::Vrs && settings.variant == 1) {
        const int folderLength = MString{kDvmlImagesFolder}.length();
        return MString::concat(kDvmlMedia, MString{static_cast<unsigned long>(dvmlFolderNumber(command))}, "/",
                               path.substring(std::min(folderLength, path.length())));
    }
    if (settings.format == ExportFormat::WebCTVista)
        return MString::concat(kVistaResources, command.getRunState().packageName, "/", path);
    return std::nullopt;
}

} // namespace

MString rewriteImageSources(const CExportCommand& command, MString text) {
    const MString start{kImageStart};
    const MString end{kImageEnd};
    const MString source{kSource};
    for (int at = text.find(start); at >= 0; at = text.find(start, at + start.length())) {
        const int close = text.find(end, at);
        if (close < 0) break;
        const int attribute = text.find(source, at);
        if (attribute < 0 || attribute > close) continue;
        const MString path = quotedValueAfter(text, attribute);
        if (path.isEmpty()) continue;
        const std::optional<MString> rewritten = targetPath(command, path);
        if (!rewritten) return text;
        text.replaceFirst(path, *rewritten, attribute);
    }
    return text;
}

} // namespace quillet
