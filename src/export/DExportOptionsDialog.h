#pragma once

#include "util/MString.h"
#include "widgets/DModalDialog.h"

namespace quillet {

/// Asks for the names that a learning system's package needs. OK is enabled only while the required ones are there.
class DExportOptionsDialog final : public DModalDialog {
public:
    enum class Mode {
        Pool,        ///< Blackboard: a name, and perhaps a description.
        Folder,      ///< WebCT: a folder and a category.
        VistaFolder, ///< The same under the title of WebCT Vista.
    };

    explicit DExportOptionsDialog(Mode mode);

    /// Those of the other mode are empty.
    MString getPoolName() const { return textOf("CSTEdPoolName"); }
    MString getPoolDescription() const { return textOf("CSTEdPoolDesc"); }
    MString getFolderName() const { return textOf("CSTEdDir"); }
    MString getCategoryName() const { return textOf("CSTEdCatName"); }

private:
    MString textOf(std::string_view name) const;
    void updateOk();
};

} // namespace quillet
