#pragma once

#include "model/text/TextFormat.h"
#include "platform/gfx/Geometry.h"
#include "util/MString.h"

#include <functional>
#include <utility>
#include <vector>

namespace quillet {

class FileSink;
class MCalcVariant;

/// How HTML holds a character above 255.
enum class ExportCharMode : std::int16_t { References = 1, Pictures = 2, AsTheyAre = 3 };

struct ExportOptions {
    bool relativeReferences = false; ///< Pictures are named from the export folder, not by their bare file names.
    bool screenResolution = true;    ///< Graphics are written at a pixel to the point, not at their own resolution.
    bool keepGraphicNames = false;   ///< A graphic's file is named after it.
    bool containersAsFields = false; ///< RTF holds a container without graphics as text, not as a picture.
    bool smallRtfGraphics = false;   ///< RTF too holds graphics at a pixel to the point.
    bool nameEveryFont = false;      ///< See `RtFilterFlag::NameEveryFont`.
};

/// Bits of `ExportContext::exportMarkupFlags`, which shape MathML.
namespace ExportMarkup {
inline constexpr std::uint32_t SourceAndResult = 0x1000; ///< Each equation comes with a picture of it.
inline constexpr std::uint32_t Variables = 0x2000;       ///< Variables are written as markup, not as their values.
} // namespace ExportMarkup

/// As the images folder: pictures get names, but none is drawn or written. No images folder at all means the same.
inline constexpr const char16_t* kVerificationFolder = u"<**verify**>";

/// How the RTF translator sets its pictures on the line. Word processors differ in what they make of a lowered picture:
/// some set every picture's bottom on the baseline whatever it asks. Raised text, and pictures standing on the line
/// with white below them, read the same in all of them.
struct RtfPictureLine {
    /// 0: each picture that reaches below the baseline is lowered by its descent. Otherwise, in half-points, how far
    /// the text is raised: each picture stands on the line with as much white below its drawing as its descent falls
    /// short of that.
    std::int32_t raise = 0;
    /// Pictures are written with their sizes and without their data, for a text that is only measured.
    bool sizesOnly = false;
};

/// What an export run tells the translators. The folders are those of util/files/AppFolders.h.
struct ExportContext {
    ExportCharMode exportCharMode = ExportCharMode::Pictures;
    /// `Gif` or `Jpeg`, for pictures of characters and equations.
    TextFormat exportGraphicsFormat = TextFormat::Jpeg;
    ExportOptions options;
    /// Takes the picture files in place of the disk. Not owned.
    FileSink* currentExportArchive = nullptr;
    std::uint32_t exportMarkupFlags = ExportMarkup::SourceAndResult;
    /// Those of the question being written. Not owned.
    MCalcVariant* currentExportVariables = nullptr;
    RtfPictureLine rtfPictureLine;
    /// Hears of every picture that could not be written; the translation goes on. By default the error log does.
    std::function<void(const MString& message)> reportError;

    /// See `setPictureBaseName`.
    MString pictureBaseName;
    std::int32_t pictureCounter = 1;
    /// The file of each graphic written under its own name, with the graphic's name and the file name it asked for:
    /// another graphic never takes it.
    std::vector<std::pair<MString, MString>> keptPictureFiles;
    /// The area in which `Gif` and `Jpeg` draw a whole text, and the size of the last picture drawn.
    gfx::Size pictureMaxSize{};
    gfx::Size pictureSize{};
};

[[nodiscard]] ExportContext& exportContext();

/// The span of an export run: at its end the context and the two export folders are again what they were.
class ExportScope {
public:
    ExportScope();
    /// Also sets the folders.
    ExportScope(const MString& exportFolder, const MString& imagesFolder);
    ~ExportScope();
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

    ExportContext* operator->() const { return &exportContext(); }

private:
    ExportContext saved_;
    MString exportFolder_;
    MString imagesFolder_;
};

} // namespace quillet
