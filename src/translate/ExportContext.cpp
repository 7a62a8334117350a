/*
 * Keeps the one export context of the process, and lets nested scopes each put back what they
 * found.
 */
#include "translate/ExportContext.h"

#include "util/files/AppFolders.h"

namespace quillet {

ExportContext& exportContext() {
    static ExportContext context;
    return context;
}

ExportScope::ExportScope()
    : saved_(exportContext()), exportFolder_(getExportFolderPath()), imagesFolder_(getExportImagesPath()) {}

// The delegated constructor runs first, so the old folders are saved before these calls replace
// them.
ExportScope::ExportScope(const MString& exportFolder, const MString& imagesFolder) : ExportScope() {
    setExportFolder(exportFolder);
    setExportImagesFolder(imagesFolder);
}

ExportScope::~ExportScope() {
    exportContext() = std::move(saved_);
    setExportFolder(exportFolder_);
    setExportImagesFolder(imagesFolder_);
}

} // namespace quillet
