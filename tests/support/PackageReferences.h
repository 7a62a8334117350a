#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// What a package's texts and manifests name, read as a learning system reads them, and whether the package holds it.
namespace quillet::test {

/// What a package holds, by its relative paths, and the contents of its text files.
struct Package {
    std::string path; ///< Of the archive or folder.
    std::vector<std::string> files;
    std::function<std::string(const std::string&)> read;
};

/// The contents of the package's first file whose name ends so; a failure of the test when there is none.
std::string fileEndingIn(const Package& package, std::string_view tail);

/// The files of a zip archive.
Package zipPackage(const std::string& archive);
/// The files under a folder, by their paths relative to it.
Package folderPackage(const std::filesystem::path& folder);

/// Every reference of the package that names no file of it, how many pictures its texts show, and how many of those
/// the package holds where their references lead.
struct Contents {
    std::vector<std::string> missing;
    int pictures = 0;
    int picturesFound = 0;
};

/// Every picture that an XML, HTML or text file of the package shows (an image element's "src", a QTI "matimage"'s
/// "uri"), resolved as a URL is from the file that shows it or, for a pool that a manifest lists with a "baseurl",
/// from the folder that the base names from the package's root (the root itself when the base is empty); and every
/// file that a content-package manifest lists in its resources, looked for beside the manifest and at the package's
/// root.
Contents contentsOf(const Package& package);

} // namespace quillet::test
