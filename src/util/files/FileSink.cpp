/*
 * Carries out an export's file operations on disk, reporting failure as false, and makes line
 * files that are bound to the sink they came from.
 */
#include "util/files/FileSink.h"

#include "platform/os/FileSystem.h"
#include "util/files/FileChecks.h"
#include "util/files/LineFile.h"

namespace quillet {

std::unique_ptr<LineFile> FileSink::newLineFile(const MString& path) {
    return std::make_unique<LineFile>(*this, path);
}

bool DiskFileSink::createFolder(const MString& path) {
    return createDirectoryPath(path);
}

bool DiskFileSink::copyFile(const MString& source, const MString& destination) {
    return succeeds([&] { os::copyFile(toSystemPath(source), toSystemPath(destination)); });
}

bool DiskFileSink::writeData(ByteSpan bytes, const MString& path) {
    return succeeds([&] { os::writeFile(toSystemPath(path), bytes); });
}

bool DiskFileSink::writeLineFile(const LineFile& file, const MString& path) {
    return succeeds([&] {
        // The bytes go to a replacement that takes effect at commit. If an append throws, commit
        // is never reached and the file already at the path stays.
        os::FileReplacement out(toSystemPath(path));
        file.writeTo([&](ByteSpan bytes) { out.append(bytes); });
        out.commit();
    });
}

} // namespace quillet
