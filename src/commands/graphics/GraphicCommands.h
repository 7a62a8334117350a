#pragma once

#include "model/graphics/GraphicEmbeds.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "shell/CCommand.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillet {

class CRichTextWidget;
class MDocument;

/// Reads a picture file of less than 1 MiB, chosen by the user unless it is given, into a new graphic of a resource
/// manager, or into the high-resolution image of the graphic named as the target. What becomes of the new graphic is
/// up to the subclass.
class CImportGraphic : public CCommand {
public:
    static constexpr std::uint64_t kLargestFile = 1 << 20;

    /// True files the new graphic under "Miscellaneous" by its file name; false lets the user name and file it.
    [[nodiscard]] virtual bool skipsImportDialog() const = 0;
    [[nodiscard]] const MRefPtr<MGraphicResource>& getGraphic() const { return graphic_; }

protected:
    CImportGraphic(MRefPtr<MResourceManager> manager, MString target = {}, std::string path = {});

    bool prepare() override;
    bool undoIt() override { return true; }
    void recoverFromFailure() override { discardGraphic(); }
    /// Takes the new graphic out of its file again.
    void discardGraphic();

    MRefPtr<MGraphicResource> graphic_;
    MRefPtr<MResourceManager> manager_;
    MString target_;
    std::string path_;

private:
    bool choosePath();
    bool readGraphic();
    /// False when the user cancelled.
    bool nameGraphic();

    bool isNew_ = false;
};

/// Inserts the graphic at the selection of a text being edited, in the line or over the text as the preferences say.
class CImportGraphicIntoText final : public CImportGraphic {
public:
    explicit CImportGraphicIntoText(CRichTextWidget& area, std::string path = {});
    [[nodiscard]] bool skipsImportDialog() const override { return true; }

private:
    bool doIt() override;

    CRichTextWidget& area_;
};

/// What the test and testbank windows run for "Graphic from File" and for a file dropped on the text they edit.
using CImportGraphicCommand = CImportGraphicIntoText;

/// Adds the graphic to the graphics library, named and filed by the user.
class CImportGraphicIntoLibrary final : public CImportGraphic {
public:
    explicit CImportGraphicIntoLibrary(MRefPtr<MResourceManager> manager, MString target = {});
    [[nodiscard]] bool skipsImportDialog() const override { return false; }

private:
    bool doIt() override { return true; }
};

/// For importers: files the picture at `path` in the document and hands the new graphic to `result`.
class CImportGraphicFile final : public CImportGraphic {
public:
    CImportGraphicFile(MDocument& document, MRefPtr<MGraphicResource>& result, std::string path);
    [[nodiscard]] bool skipsImportDialog() const override { return true; }

private:
    bool doIt() override;

    MRefPtr<MGraphicResource>& result_;
};

/// How a graphic goes into a text: in the line or over it, as the preference says, or as the user answers. Nothing
/// when the user cancelled.
[[nodiscard]] std::optional<GraphicPlacement> askGraphicPlacement();

/// Graphic from File, Graphics Library and editing the graphic at the caret, in every window that edits a text; and
/// the library's own Add buttons.
void registerGraphicCommands();

} // namespace quillet
