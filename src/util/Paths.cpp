#include "util/Paths.h"

#include <algorithm>

namespace quillet {
namespace {

MString replaceEach(MString text, std::u16string_view set, char16_t replacement) {
    for (int i = 0; i < text.length(); ++i) {
        if (set.find(text[i]) != set.npos) text.setCharAt(i, replacement);
    }
    return text;
}

MString withoutTrailingSeparator(MString path) {
    while (path.endsWith("/")) path.remove(path.length() - 1);
    return path;
}

int fileNameStart(const MString& path) {
    return std::max(path.findLast(u'/'), path.findLast(u'\\')) + 1;
}

/// The index of the file name's last '.', or the length of the path.
int extensionDot(const MString& path) {
    const int dot = path.findLast(u'.');
    return dot >= fileNameStart(path) ? dot : path.length();
}

bool isDotName(const MString& name) {
    return name == u"." || name == u"..";
}

} // namespace

MString normalizePathSeparators(MString path) {
    return replaceEach(std::move(path), u"\\", u'/');
}

MString convertForeignPath(MString path) {
    for (const MString prefix : {"DOS:", "\\MAC\\"}) {
        if (path.startsWith(prefix)) {
            path.remove(0, prefix.length());
            break;
        }
    }
    return replaceEach(std::move(path), u"\\:", u'/');
}

MString toRelativeUnixPath(MString path) {
    path = replaceEach(std::move(path), u"\\:", u'/');
    while (path.startsWith("/")) path.remove(0, 1);
    return path;
}

MString getFileName(const MString& path) {
    return path.substring(fileNameStart(path));
}

MString getFileBaseName(const MString& path) {
    return stripExtension(getFileName(path));
}

MString getExtension(const MString& path) {
    return path.substring(extensionDot(path) + 1);
}

MString stripExtension(const MString& path) {
    return path.substring(0, extensionDot(path));
}

MString changeExtension(const MString& path, const MString& extension) {
    return extension.isEmpty() ? stripExtension(path) : stripExtension(path) + u'.' + extension;
}

MString getFolderPath(const MString& path) {
    const int nameStart = fileNameStart(path);
    if (nameStart == 0 || nameStart == path.length()) return normalizePathSeparators(path);
    return normalizePathSeparators(path.substring(0, std::max(nameStart - 1, 1))); // The root keeps its '/'.
}

MString getLastComponentName(const MString& path) {
    return getFileName(withoutTrailingSeparator(normalizePathSeparators(path)));
}

MString getParentFolderPath(const MString& path) {
    const int nameStart = fileNameStart(withoutTrailingSeparator(normalizePathSeparators(path)));
    return nameStart == 0 ? path : path.substring(0, nameStart);
}

MString appendPathComponent(const MString& folder, const MString& name) {
    const MString start = normalizePathSeparators(folder);
    return start.endsWith("/") ? start + name : start + u'/' + name;
}

MString makeFilePath(const MString& folder, const MString& name) {
    if (folder.isEmpty() || name.isEmpty()) return folder + name;
    MString rest = normalizePathSeparators(name);
    while (rest.startsWith("/")) rest.remove(0, 1);
    return appendPathComponent(folder, rest);
}

MString makeFolderPath(const MString& folder, const MString& subFolder) {
    const MString path = makeFilePath(folder, subFolder);
    return path.isEmpty() ? path : appendPathComponent(path, {});
}

bool isHttpUrl(const MString& text) {
    return text.startsWith("http://", Case::Ignore);
}

bool isPlainFileName(const MString& name) {
    return name.view().find_first_of(u"/\\:*") == std::u16string_view::npos && !isDotName(name);
}

MString cleanFileName(MString name) {
    const std::u16string_view unwanted = isDotName(name) ? u"." : u"?[]/\\=+<>:;,*\"";
    return replaceEach(std::move(name), unwanted, u'_');
}

} // namespace quillet
