#pragma once

#include "util/MString.h"

/// Taking paths apart and putting them together; nothing here touches the disk.
///
/// '/' separates the components and '\' is read as '/'. A ':' is an ordinary character, except in the two functions
/// for paths that come from, or go to, another system.
namespace quillet {

[[nodiscard]] constexpr char16_t getPathSeparator() {
    return u'/';
}

[[nodiscard]] MString normalizePathSeparators(MString path);
/// A path stored by an older version: without its leading "DOS:" or "\MAC\", and with '/' for every '\' and ':'.
[[nodiscard]] MString convertForeignPath(MString path);
/// The name inside an archive or a package: '/' for every '\' and ':', and no leading '/'.
[[nodiscard]] MString toRelativeUnixPath(MString path);

/// "c.tst" of "a/b/c.tst".
[[nodiscard]] MString getFileName(const MString& path);
/// "c" of "a/b/c.tst".
[[nodiscard]] MString getFileBaseName(const MString& path);
/// "tst" of "a/b/c.tst"; empty when the file name has no '.'.
[[nodiscard]] MString getExtension(const MString& path);
/// "a/b/c" of "a/b/c.tst".
[[nodiscard]] MString stripExtension(const MString& path);
/// `extension` has no dot; an empty one just strips the old.
[[nodiscard]] MString changeExtension(const MString& path, const MString& extension);

/// "a/b" of "a/b/c.tst". A path that has no separator, or ends with one, is its own folder.
[[nodiscard]] MString getFolderPath(const MString& path);
/// "b" of "a/b/" and of "a/b".
[[nodiscard]] MString getLastComponentName(const MString& path);
/// "a/" of "a/b/" and of "a/b". A path without a separator is returned whole.
[[nodiscard]] MString getParentFolderPath(const MString& path);

/// The folder, a '/' unless it ends with one, and the name.
[[nodiscard]] MString appendPathComponent(const MString& folder, const MString& name);
/// The two with exactly one '/' between them; an empty one leaves the other as it is.
[[nodiscard]] MString makeFilePath(const MString& folder, const MString& name);
/// Like `makeFilePath`, and ending with '/'.
[[nodiscard]] MString makeFolderPath(const MString& folder, const MString& subFolder);

[[nodiscard]] bool isHttpUrl(const MString& text);
/// True when the name stays inside the folder it is joined to: none of / \ : * and neither "." nor "..".
[[nodiscard]] bool isPlainFileName(const MString& name);
/// With '_' for each of ? [ ] / \ = + < > : ; , * " and for the dots of "." and "..".
[[nodiscard]] MString cleanFileName(MString name);

} // namespace quillet
