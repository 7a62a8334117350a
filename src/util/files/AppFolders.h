#pragma once

#include "util/MString.h"

#include <cstdint>
#include <functional>

/// The folders the program works in. Each getter joins `name` to its folder, or gives the folder for no name.
namespace quillet {

/// In the preferences folder: the full paths of testbanks to add to the library, one a line. The installation's own,
/// beside its resources, starts each new user's.
inline constexpr const char* kInstallationList = "tbinstall.cfg";

/// Finds the folders, creating the program's own, and forgets those that were set since. One that cannot be used is
/// reported and replaced by the working folder. Called at start-up; a getter that comes earlier calls it itself.
void createAppFolders();

[[nodiscard]] MString getWorkingFolderPath(const MString& name = {});
[[nodiscard]] MString getAppFolderPath(const MString& name = {});
[[nodiscard]] MString getPrefsFolderPath(const MString& name = {});
[[nodiscard]] MString getTempFolderPath(const MString& name = {});
[[nodiscard]] MString getDocumentsFolderPath(const MString& name = {});
[[nodiscard]] MString getBackupFolderPath(const MString& name = {});
[[nodiscard]] MString getHtmlExportPath(const MString& name = {});

/// What ships with the program; read-only.
[[nodiscard]] MString getResourceFilePath(const MString& name = {});
[[nodiscard]] MString getHtmlSourcePath(const MString& name = {});

[[nodiscard]] MString getUserFontsPath(const MString& name = {});
[[nodiscard]] MString getLocalFontsPath(const MString& name = {});
/// Reports a Trash folder that is missing, and gives the path all the same.
[[nodiscard]] MString getTrashPath(const MString& name = {});

[[nodiscard]] MString getRecordsFolderPath(const MString& name = {});
[[nodiscard]] MString getExportFolderPath(const MString& name = {});
[[nodiscard]] MString getExportImagesPath(const MString& name = {});
void setRecordsFolder(const MString& folder);
void setExportFolder(const MString& folder);
void setExportImagesFolder(const MString& folder);

/// Where the next open or save starts: the folder last used, else the one in the preferences, else "Testbanks" or
/// "Tests" in the documents folder.
[[nodiscard]] MString getTestbanksFolderPath(const MString& name = {});
[[nodiscard]] MString getTestsFolderPath(const MString& name = {});
/// Both take the path of a file and remember its folder.
void setTestbanksFolder(const MString& filePath);
void setTestsFolder(const MString& filePath);

/// The numbers of the two preferences that name a folder.
enum class FolderPreference : std::int32_t { Tests = 1800, Testbanks = 1801 };
/// Installed by the preference store.
void setFolderPreferenceReader(std::function<MString(FolderPreference)> reader);

} // namespace quillet
